// scene/file_write.cpp - writing the scene file.  The text goes out a piece at a
// time, so a large scene never exists twice in memory; numbers are the
// shortest text that reads back as the same double (std::to_chars).  Each
// object is checked before it is written: the file must never hold what
// reading it would refuse or change.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ostream>
#include <sstream>

#include "host/scene.h"
#include "scene/text.h"

namespace host {
namespace {

std::string quote(std::string_view s) { return scene_text::quoted(s); }

// ---- what the file cannot hold ---------------------------------------------------
std::optional<std::string> not_writable(const ObjectState& s) {
  // Takes one vector at a time so that it can serve both as a direct test and as the predicate for
  // std::all_of over the point list.
  const auto finite = [](const TaviskVector& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
  };
  const auto bad_number = [](const char* member) {
    return std::string("a number in \"") + member + "\" is not finite";
  };
  if (!scene_text::is_utf8(s.name)) return std::string("\"name\" is not UTF-8 text");
  const TaviskMatrix& m = s.ml;
  if (!finite(m.off) || !finite(m.v1) || !finite(m.v2) || !finite(m.v3)) return bad_number("matrix");
  if (!std::all_of(s.points.begin(), s.points.end(), finite)) return bad_number("points");
  if (!std::all_of(s.tangents.begin(), s.tangents.end(),
                   [&](const Tangent& t) { return finite(t.a) && finite(t.b); }))
    return bad_number("tangents");
  if (!finite(s.color.color)) return bad_number("color");
  // Integers and booleans match none of the tests below and pass as they are; only doubles,
  // vectors, spline knots and strings can hold something the file cannot.
  for (const auto& [id, value] : s.params.values) {
    const std::string where = "parameter " + std::to_string(id);
    bool ok = true;
    if (const auto* d = std::get_if<double>(&value)) ok = std::isfinite(*d);
    if (const auto* v = std::get_if<TaviskVector>(&value)) ok = finite(*v);
    if (const auto* spline = std::get_if<SplineData>(&value))
      for (const SplineKnot& k : spline->knots) ok = ok && std::isfinite(k.position) && std::isfinite(k.value);
    if (!ok) return "a number in \"params\" (" + where + ") is not finite";
    if (const auto* text = std::get_if<std::string>(&value); text != nullptr && !scene_text::is_utf8(*text))
      return "\"params\" (" + where + ") holds text that is not UTF-8";
  }
  return std::nullopt;
}

// ---- the text --------------------------------------------------------------------
// A buffer that goes to the stream whenever it holds a piece's worth.
class Out {
 public:
  explicit Out(std::ostream& stream) : stream_(stream) {}
  // A copy would carry the same pending bytes, and both objects would then send them to the
  // stream.
  Out(const Out&) = delete;
  Out& operator=(const Out&) = delete;

  Out& operator<<(std::string_view s) {
    // used_ never exceeds kRoom, so the subtraction cannot wrap. Pending bytes must leave first to
    // keep the order: with 65000 used and 1000 to add, only 536 are free, so the buffer is flushed
    // and the piece lands at its start. A piece larger than the whole buffer goes straight to the
    // stream.
    if (s.size() > kRoom - used_) {
      flush();
      if (s.size() > kRoom) {
        stream_.write(s.data(), static_cast<std::streamsize>(s.size()));
        return *this;
      }
    }
    std::memcpy(buffer_ + used_, s.data(), s.size());
    used_ += s.size();
    return *this;
  }
  Out& operator<<(char c) {
    room(1);
    buffer_[used_++] = c;
    return *this;
  }
  void integer(std::int64_t v) {
    // The longest 64-bit value, -9223372036854775808, takes 20 characters. The error code of
    // to_chars is not looked at, so the room must be reserved beforehand.
    room(24);
    used_ = static_cast<std::size_t>(std::to_chars(buffer_ + used_, buffer_ + kRoom, v).ptr - buffer_);
  }
  // Shortest text that reads back as the same double; always with a point
  // or an exponent, so that it reads back as a float (and -0.0 keeps its
  // sign).  Only finite numbers get here.
  void number(double v) {
    room(40);
    char* const first = buffer_ + used_;
    char* const last = std::to_chars(first, buffer_ + kRoom, v).ptr;
    bool plain = true;
    // 1.0 comes out of to_chars as "1" and gets ".0" added; 0.5 and 1e+30 already show that they
    // are floats and stay as they are.
    for (const char* p = first; p != last && plain; ++p) plain = *p != '.' && *p != 'e';
    // Must come before the append below, which writes at used_ and may flush.
    used_ = static_cast<std::size_t>(last - buffer_);
    if (plain) *this << std::string_view(".0");
  }
  void string(std::string_view s) {
    static const char kHex[] = "0123456789abcdef";
    *this << '"';
    std::size_t plain = 0;  // bytes since the last escape, written in one go
    // For a"b the loop stops at k = 1, writes a, then the escaped quote, and sets plain to 2; the
    // tail b goes out after the loop.
    for (std::size_t k = 0; k < s.size(); ++k) {
      // Where char is signed, UTF-8 bytes from 0x80 up would be negative and look like control
      // characters; as unsigned they pass through unescaped.
      const auto c = static_cast<unsigned char>(s[k]);
      if (c >= 0x20 && c != '"' && c != '\\') continue;
      *this << s.substr(plain, k - plain);
      plain = k + 1;
      switch (c) {
        case '"': *this << "\\\""; break;
        case '\\': *this << "\\\\"; break;
        case '\n': *this << "\\n"; break;
        case '\t': *this << "\\t"; break;
        case '\r': *this << "\\r"; break;
        case '\b': *this << "\\b"; break;
        case '\f': *this << "\\f"; break;
        default: {
          const char escape[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
          *this << std::string_view(escape, sizeof escape);
        }
      }
    }
    *this << s.substr(plain) << '"';
  }
  void vector(const TaviskVector& v) {
    *this << '[';
    number(v.x);
    *this << ", ";
    number(v.y);
    *this << ", ";
    number(v.z);
    *this << ']';
  }
  // There is no flushing destructor, so the last piece is lost unless this is called at the end. A
  // failed stream stays failed, so the final result also reports a failure in an earlier flush.
  bool flush() {
    stream_.write(buffer_, static_cast<std::streamsize>(used_));
    used_ = 0;
    return static_cast<bool>(stream_);
  }

 private:
  static constexpr std::size_t kRoom = 1 << 16;
  // n must not exceed kRoom, since a flush cannot free more than that.
  void room(std::size_t n) {
    if (kRoom - used_ < n) flush();
  }

  std::ostream& stream_;
  char buffer_[kRoom];
  std::size_t used_ = 0;
};

// Each value is wrapped in an object naming its type, so an integer 1, {"int": 1}, stays distinct
// from a double 1, {"float": 1.0}.
void put_value(Out& out, const Value& value) {
  if (const auto* v = std::get_if<std::int32_t>(&value)) {
    out << "{\"int\": ";
    out.integer(*v);
    out << '}';
  } else if (const auto* d = std::get_if<double>(&value)) {
    out << "{\"float\": ";
    out.number(*d);
    out << '}';
  } else if (const auto* b = std::get_if<bool>(&value)) {
    out << (*b ? "{\"bool\": true}" : "{\"bool\": false}");
  } else if (const auto* vec = std::get_if<TaviskVector>(&value)) {
    out << "{\"vector\": ";
    out.vector(*vec);
    out << '}';
  } else if (const auto* s = std::get_if<std::string>(&value)) {
    out << "{\"string\": ";
    out.string(*s);
    out << '}';
  } else {
    out << "{\"spline\": [";
    // The last branch takes whatever is left; std::get throws if a new alternative is added to
    // Value without its own branch above.
    const SplineData& spline = std::get<SplineData>(value);
    for (std::size_t k = 0; k < spline.knots.size(); ++k) {
      out << (k == 0 ? "[" : ", [");
      out.number(spline.knots[k].position);
      out << ", ";
      out.number(spline.knots[k].value);
      out << ']';
    }
    out << "]}";
  }
}

// Indentation grows with depth up to a point, so that a very deep hierarchy
// does not make the file quadratic in size.
std::string_view indent(std::size_t depth) {
  // Static, because the returned views point into it. Depth 0 gives 4 spaces, depth 3 gives 16,
  // and depth 8 or more gives all 36.
  static const std::string kSpaces(4 + 4 * 8, ' ');
  return std::string_view(kSpaces).substr(0, 4 + 4 * std::min<std::size_t>(depth, 8));
}

template <class T, class Put>
void put_list(Out& out, std::string_view pad, const char* name, const std::vector<T>& list, Put put) {
  // An empty list leaves no member at all. The comma can lead because "name" and "type" always
  // come before.
  if (list.empty()) return;
  out << ",\n" << pad << "  \"" << name << "\": [";
  for (std::size_t k = 0; k < list.size(); ++k) {
    if (k > 0) out << ", ";
    put(out, list[k]);
  }
  out << ']';
}

// The object's members, from "{" up to where "children" or "}" follows.
void put_object(Out& out, const ObjectState& s, std::string_view pad) {
  out << pad << "{ \"name\": ";
  out.string(s.name);
  out << ", \"type\": ";
  // The name is written only if type_from_name accepts it; any other type goes out as its number.
  if (type_from_name(type_name(s.type)))
    out.string(type_name(s.type));
  else
    out.integer(s.type);
  // A matrix equal to that of a fresh ObjectState is left out, as is the color further down.
  if (!identical(s.ml, ObjectState{}.ml)) {
    out << ",\n" << pad << "  \"matrix\": { \"off\": ";
    out.vector(s.ml.off);
    out << ", \"v1\": ";
    out.vector(s.ml.v1);
    out << ", \"v2\": ";
    out.vector(s.ml.v2);
    out << ", \"v3\": ";
    out.vector(s.ml.v3);
    out << " }";
  }
  put_list(out, pad, "points", s.points, [](Out& o, const TaviskVector& v) { o.vector(v); });
  put_list(out, pad, "polygons", s.polygons, [](Out& o, const Polygon& p) {
    o << '[';
    o.integer(p.a);
    o << ", ";
    o.integer(p.b);
    o << ", ";
    o.integer(p.c);
    // A triangle repeats its third index: 0, 1, 2, 2 is written as [0, 1, 2], while 0, 1, 2, 3
    // keeps all four.
    if (p.d != p.c) {
      o << ", ";
      o.integer(p.d);
    }
    o << ']';
  });
  put_list(out, pad, "tangents", s.tangents, [](Out& o, const Tangent& t) {
    const double v[6] = {t.a.x, t.a.y, t.a.z, t.b.x, t.b.y, t.b.z};
    o << '[';
    for (int k = 0; k < 6; ++k) {
      if (k > 0) o << ", ";
      o.number(v[k]);
    }
    o << ']';
  });
  if (!s.params.values.empty()) {
    out << ",\n" << pad << "  \"params\": {";
    bool first = true;
    for (const auto& [id, value] : s.params.values) {
      out << (first ? " \"" : ", \"");
      first = false;
      out.integer(id);
      out << "\": ";
      put_value(out, value);
    }
    out << " }";
  }
  if (!identical(s.color, ObjectState{}.color)) {
    out << ",\n" << pad << "  \"color\": { \"mode\": ";
    out.integer(s.color.use_color);
    out << ", \"color\": ";
    out.vector(s.color.color);
    out << (s.color.xray != 0 ? ", \"xray\": true }" : ", \"xray\": false }");
  }
}

}  // namespace

// Walks the hierarchy through down, next and up instead of recursing, so depth costs no stack. On
// an error the stream may already hold earlier pieces, and the caller must not keep them as a
// scene.
std::optional<SceneError> write_scene(std::ostream& stream, const Document& doc) {
  Out out(stream);
  out << "{\n  \"objects\": [";
  const Object* op = doc.first();
  std::size_t depth = 0;
  if (op != nullptr) out << '\n';
  while (op != nullptr) {
    if (const auto why = not_writable(op->state))
      return SceneError{"object " + quote(op->state.name) + ": " + *why + ", so the scene file cannot hold it"};
    const std::string_view pad = indent(depth);
    put_object(out, op->state, pad);
    // The object's brace stays open here; the climb below closes it once its last child is
    // written.
    if (op->down() != nullptr) {
      out << ",\n" << pad << "  \"children\": [\n";
      op = op->down();
      ++depth;
      continue;
    }
    out << " }";
    // Closes every parent whose last child is done. If B is the only child of A, B ends with " }",
    // then the climb to A writes "] }"; if A has a next sibling the loop stops there, otherwise it
    // goes on up until there is no parent.
    while (op != nullptr && op->next() == nullptr) {
      op = op->up();
      if (op == nullptr) break;
      // Lowered before indent is called, so that the closing bracket lines up with the parent's
      // own members.
      --depth;
      out << "\n" << indent(depth) << "  ] }";
    }
    if (op == nullptr) break;
    out << ",\n";
    op = op->next();
  }
  out << (doc.first() != nullptr ? "\n  ]" : "]");

  // Objects are named by the first object of the name, as loading finds them.
  if (!doc.selection().empty()) {
    out << ",\n  \"selection\": [";
    for (std::size_t k = 0; k < doc.selection().size(); ++k) {
      if (k > 0) out << ", ";
      out.string(doc.selection()[k]->state.name);
    }
    out << ']';
  }
  if (doc.active() != nullptr) {
    out << ",\n  \"active\": ";
    out.string(doc.active()->state.name);
  }
  out << "\n}\n";
  if (!out.flush()) return SceneError{"the output stream failed"};
  return std::nullopt;
}

// An empty result means failure, since even an empty document yields some text. The reason is
// dropped; call write_scene to get it.
std::string save_scene(const Document& doc) {
  std::ostringstream text;
  if (write_scene(text, doc)) return {};
  return std::move(text).str();
}

}  // namespace host
