// scene/file.cpp - the scene file: reading and writing a document as JSON.
//
// Reading goes through nlohmann's SAX parser, which is iterative, into a flat
// table of nodes; the scene is then checked and built from that table with
// explicit stacks.  Nothing recurses per level, so a hierarchy 100,000
// objects deep loads and saves.  Errors name the line and column of the
// offending value: values are numbered in document order as the parser
// meets them, and a small scanner finds the n-th value's byte offset again
// when an error needs it.  The document is touched only once the whole file
// has been checked.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>

#include "host/scene.h"

namespace host {
namespace {

using json = nlohmann::json;

// Deeper nesting is refused.  A hierarchy of n objects nests 2n + 4 levels
// ("children" arrays and the objects in them), so this admits hierarchies of
// about 250,000 levels; it only bounds the memory a hostile file can claim.
constexpr std::size_t kMaxNesting = 500000;

constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

// ---- positions ---------------------------------------------------------------
struct LineColumn {
  std::size_t line = 1;
  std::size_t column = 1;
};

bool has_bom(std::string_view text) { return text.substr(0, 3) == "\xEF\xBB\xBF"; }

// Line and column (both from 1, columns in bytes) of a byte offset.
LineColumn line_column(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  LineColumn at;
  std::size_t line_start = has_bom(text) ? 3 : 0;
  for (std::size_t i = 0; i < offset; ++i) {
    if (text[i] != '\n') continue;
    ++at.line;
    line_start = i + 1;
  }
  at.column = offset >= line_start ? offset - line_start + 1 : 1;
  return at;
}

std::size_t skip_string(std::string_view text, std::size_t i) {
  for (++i; i < text.size(); ++i) {
    if (text[i] == '\\')
      ++i;
    else if (text[i] == '"')
      return i + 1;
  }
  return text.size();
}

// The byte offset where value number `ordinal` (0 for the first value, in
// document order, keys not counted) begins; the end of the text when there
// are fewer values.  The parser numbers values in the same order.
std::size_t value_offset(std::string_view text, std::size_t ordinal) {
  std::vector<char> open;  // '{' or '['
  bool expect_key = false;
  std::size_t count = 0;
  std::size_t i = has_bom(text) ? 3 : 0;
  while (i < text.size()) {
    const char c = text[i];
    switch (c) {
      case ' ': case '\t': case '\r': case '\n':
        ++i;
        break;
      case ',':
        expect_key = !open.empty() && open.back() == '{';
        ++i;
        break;
      case ':':
        expect_key = false;
        ++i;
        break;
      case '}': case ']':
        if (!open.empty()) open.pop_back();
        ++i;
        break;
      case '"':
        if (!expect_key && count++ == ordinal) return i;
        i = skip_string(text, i);
        break;
      case '{': case '[':
        if (count++ == ordinal) return i;
        open.push_back(c);
        expect_key = c == '{';
        ++i;
        break;
      default:  // a number or a literal
        if (count++ == ordinal) return i;
        while (i < text.size() && std::strchr(",]}: \t\r\n", text[i]) == nullptr) ++i;
        break;
    }
  }
  return text.size();
}

SceneError error_at(std::string_view text, std::size_t offset, const std::string& what) {
  const LineColumn at = line_column(text, offset);
  return {std::to_string(at.line) + ":" + std::to_string(at.column) + ": " + what};
}

// ---- the node table ----------------------------------------------------------
enum class Kind : std::uint8_t { Null, Bool, Integer, Huge, Float, String, Object, Array };

// One JSON value.  Its index in the table is its number in document order.
struct Node {
  Kind kind = Kind::Null;
  bool boolean = false;
  std::int64_t integer = 0;
  double number = 0.0;  // Float, and Huge (an integer beyond int64)
  std::uint32_t text_at = 0, text_length = 0;  // String
  std::uint32_t key_at = 0, key_length = 0;    // member name, inside an object
  std::uint32_t first = kNone, last = kNone, next = kNone;  // Object, Array
};

// nlohmann's SAX events into the node table.
class TableBuilder {
 public:
  std::vector<Node> nodes;
  std::string strings;  // the text of keys and string values
  // Set when the parse stopped: a byte offset, or the number of a value.
  std::optional<std::size_t> error_offset;
  std::optional<std::size_t> error_value;
  std::string error;

  bool null() { return add(Node{}); }
  bool boolean(bool v) {
    Node n;
    n.kind = Kind::Bool;
    n.boolean = v;
    return add(n);
  }
  bool number_integer(json::number_integer_t v) {
    Node n;
    n.kind = Kind::Integer;
    n.integer = v;
    return add(n);
  }
  bool number_unsigned(json::number_unsigned_t v) {
    Node n;
    if (v <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      n.kind = Kind::Integer;
      n.integer = static_cast<std::int64_t>(v);
    } else {
      n.kind = Kind::Huge;
      n.number = static_cast<double>(v);
    }
    return add(n);
  }
  bool number_float(json::number_float_t v, const json::string_t&) {
    if (!std::isfinite(v)) return stop_at_value("number out of range");
    Node n;
    n.kind = Kind::Float;
    n.number = v;
    return add(n);
  }
  bool string(json::string_t& v) {
    Node n;
    n.kind = Kind::String;
    if (!keep(v, n.text_at, n.text_length)) return false;
    return add(n);
  }
  bool binary(json::binary_t&) { return stop_at_value("binary values are not allowed"); }
  bool start_object(std::size_t) { return open_container(Kind::Object); }
  bool start_array(std::size_t) { return open_container(Kind::Array); }
  bool end_object() { return close_container(); }
  bool end_array() { return close_container(); }
  bool key(json::string_t& k) { return keep(k, key_at_, key_length_); }
  bool parse_error(std::size_t position, const std::string& last_token, const json::exception& ex) {
    error_offset = position > 0 ? position - 1 : 0;
    // A number too large for a double is reported after its last digit;
    // point at its first instead.
    constexpr int kNumberOverflow = 406;
    if (ex.id == kNumberOverflow && position >= last_token.size())
      error_offset = position - last_token.size();
    error = parse_message(ex.what());
    return false;
  }

 private:
  std::vector<std::uint32_t> open_;
  std::uint32_t key_at_ = 0, key_length_ = 0;

  // nlohmann's message without its prefix and its own position.
  static std::string parse_message(std::string what) {
    const std::size_t column = what.find("column ");
    const std::size_t colon = column == std::string::npos ? std::string::npos : what.find(": ", column);
    if (colon != std::string::npos) return what.substr(colon + 2);
    const std::size_t bracket = what.find("] ");
    return bracket == std::string::npos ? what : what.substr(bracket + 2);
  }

  bool stop_at_value(std::string what) {
    error_value = nodes.size();
    error = std::move(what);
    return false;
  }

  bool keep(const std::string& s, std::uint32_t& at, std::uint32_t& length) {
    if (strings.size() + s.size() >= kNone) return stop_at_value("scene file too large");
    at = static_cast<std::uint32_t>(strings.size());
    length = static_cast<std::uint32_t>(s.size());
    strings += s;
    return true;
  }

  bool add(Node n) {
    if (nodes.size() >= kNone - 1) return stop_at_value("scene file too large");
    const auto index = static_cast<std::uint32_t>(nodes.size());
    if (!open_.empty()) {
      Node& parent = nodes[open_.back()];
      if (parent.kind == Kind::Object) {
        n.key_at = key_at_;
        n.key_length = key_length_;
      }
      if (parent.last == kNone)
        parent.first = index;
      else
        nodes[parent.last].next = index;
      parent.last = index;
    }
    nodes.push_back(n);
    return true;
  }

  bool open_container(Kind kind) {
    if (open_.size() >= kMaxNesting)
      return stop_at_value("nesting deeper than " + std::to_string(kMaxNesting) + " levels");
    Node n;
    n.kind = kind;
    const auto index = static_cast<std::uint32_t>(nodes.size());
    if (!add(n)) return false;
    open_.push_back(index);
    return true;
  }

  bool close_container() {
    if (!open_.empty()) open_.pop_back();
    return true;
  }
};

// ---- checking and building the scene ---------------------------------------
constexpr std::size_t kTop = static_cast<std::size_t>(-1);

// An object as the file describes it, in depth-first order.
struct Proto {
  ObjectState state;
  std::size_t parent = kTop;  // index of the parent's Proto
  std::uint32_t node = kNone;
};

struct SceneProto {
  std::vector<Proto> objects;
  std::vector<std::size_t> selection;
  std::size_t active = kTop;
};

class SceneReader {
 public:
  SceneReader(std::string_view text, const TableBuilder& table) : text_(text), t_(table) {}

  std::optional<SceneError> read(SceneProto& scene) {
    if (!read_scene(scene)) return error_;
    return std::nullopt;
  }

 private:
  std::string_view text_;
  const TableBuilder& t_;
  std::optional<SceneError> error_;

  const Node& node(std::uint32_t i) const { return t_.nodes[i]; }
  std::string_view key(std::uint32_t i) const {
    return std::string_view(t_.strings).substr(node(i).key_at, node(i).key_length);
  }
  std::string_view str(std::uint32_t i) const {
    return std::string_view(t_.strings).substr(node(i).text_at, node(i).text_length);
  }
  std::size_t count(std::uint32_t i) const {
    std::size_t n = 0;
    for (std::uint32_t c = node(i).first; c != kNone; c = node(c).next) ++n;
    return n;
  }

  bool fail(std::uint32_t at, const std::string& what) {
    error_ = error_at(text_, value_offset(text_, at), what);
    return false;
  }

  static std::string quoted(std::string_view s) {
    return json(std::string(s)).dump(-1, ' ', false, json::error_handler_t::replace);
  }

  // The members of an object, each found under its name in `names`; an
  // unknown or repeated member is an error.
  template <std::size_t N>
  bool members(std::uint32_t obj, const char* what, const std::array<const char*, N>& names,
               std::array<std::uint32_t, N>& found) {
    found.fill(kNone);
    if (node(obj).kind != Kind::Object) return fail(obj, std::string(what) + " must be an object");
    for (std::uint32_t c = node(obj).first; c != kNone; c = node(c).next) {
      std::size_t i = 0;
      while (i < N && key(c) != names[i]) ++i;
      if (i == N) return fail(c, "unknown member " + quoted(key(c)) + " in " + what);
      if (found[i] != kNone) return fail(c, "duplicate member " + quoted(key(c)) + " in " + what);
      found[i] = c;
    }
    return true;
  }

  bool number(std::uint32_t i, const char* what, double& out) {
    switch (node(i).kind) {
      case Kind::Integer: out = static_cast<double>(node(i).integer); return true;
      case Kind::Float: case Kind::Huge: out = node(i).number; return true;
      default: return fail(i, std::string(what) + " must be a number");
    }
  }

  bool int32(std::uint32_t i, const char* what, std::int32_t& out) {
    const Node& n = node(i);
    if (n.kind == Kind::Huge ||
        (n.kind == Kind::Integer && (n.integer < std::numeric_limits<std::int32_t>::min() ||
                                     n.integer > std::numeric_limits<std::int32_t>::max())))
      return fail(i, std::string(what) + " is out of the 32-bit range");
    if (n.kind != Kind::Integer) return fail(i, std::string(what) + " must be an integer");
    out = static_cast<std::int32_t>(n.integer);
    return true;
  }

  bool boolean(std::uint32_t i, const char* what, bool& out) {
    if (node(i).kind != Kind::Bool) return fail(i, std::string(what) + " must be true or false");
    out = node(i).boolean;
    return true;
  }

  bool text(std::uint32_t i, const char* what, std::string& out) {
    if (node(i).kind != Kind::String) return fail(i, std::string(what) + " must be a string");
    out = str(i);
    return true;
  }

  // An array of exactly n numbers.
  bool numbers(std::uint32_t i, const char* what, std::size_t n, double* out) {
    if (node(i).kind != Kind::Array || count(i) != n)
      return fail(i, std::string(what) + " must be an array of " + std::to_string(n) + " numbers");
    std::uint32_t c = node(i).first;
    for (std::size_t k = 0; k < n; ++k, c = node(c).next)
      if (!number(c, what, out[k])) return false;
    return true;
  }

  bool vector(std::uint32_t i, const char* what, TaviskVector& out) {
    double v[3];
    if (!numbers(i, what, 3, v)) return false;
    out = {v[0], v[1], v[2]};
    return true;
  }

  bool array(std::uint32_t i, const char* what) {
    if (node(i).kind == Kind::Array) return true;
    return fail(i, std::string(what) + " must be an array");
  }

  bool read_matrix(std::uint32_t i, TaviskMatrix& m) {
    static constexpr std::array<const char*, 4> kNames{"off", "v1", "v2", "v3"};
    std::array<std::uint32_t, 4> f;
    if (!members(i, "\"matrix\"", kNames, f)) return false;
    TaviskVector* parts[4] = {&m.off, &m.v1, &m.v2, &m.v3};
    for (std::size_t k = 0; k < 4; ++k)
      if (f[k] != kNone && !vector(f[k], "a matrix vector", *parts[k])) return false;
    return true;
  }

  bool read_points(std::uint32_t i, std::vector<TaviskVector>& points) {
    if (!array(i, "\"points\"")) return false;
    points.reserve(count(i));
    for (std::uint32_t c = node(i).first; c != kNone; c = node(c).next) {
      TaviskVector v;
      if (!vector(c, "a point", v)) return false;
      points.push_back(v);
    }
    return true;
  }

  bool read_polygons(std::uint32_t i, std::size_t point_count, std::vector<Polygon>& polygons) {
    if (!array(i, "\"polygons\"")) return false;
    polygons.reserve(count(i));
    for (std::uint32_t c = node(i).first; c != kNone; c = node(c).next) {
      const std::size_t n = node(c).kind == Kind::Array ? count(c) : 0;
      if (n != 3 && n != 4) return fail(c, "a polygon must be an array of 3 or 4 point indices");
      std::int32_t v[4] = {0, 0, 0, 0};
      std::uint32_t e = node(c).first;
      for (std::size_t k = 0; k < n; ++k, e = node(e).next) {
        if (!int32(e, "a polygon index", v[k])) return false;
        if (v[k] < 0 || static_cast<std::size_t>(v[k]) >= point_count)
          return fail(e, "polygon index " + std::to_string(v[k]) + " names no point (the object has " +
                             std::to_string(point_count) + " points)");
      }
      if (n == 3) v[3] = v[2];
      polygons.push_back({v[0], v[1], v[2], v[3]});
    }
    return true;
  }

  bool read_tangents(std::uint32_t i, std::vector<Tangent>& tangents) {
    if (!array(i, "\"tangents\"")) return false;
    tangents.reserve(count(i));
    for (std::uint32_t c = node(i).first; c != kNone; c = node(c).next) {
      double v[6];
      if (!numbers(c, "a tangent", 6, v)) return false;
      tangents.push_back({{v[0], v[1], v[2]}, {v[3], v[4], v[5]}});
    }
    return true;
  }

  bool read_spline(std::uint32_t i, SplineData& spline) {
    if (!array(i, "spline data")) return false;
    for (std::uint32_t c = node(i).first; c != kNone; c = node(c).next) {
      double v[2];
      if (!numbers(c, "a spline knot", 2, v)) return false;
      spline.knots.push_back({v[0], v[1]});
    }
    return true;
  }

  bool read_value(std::uint32_t i, Value& value) {
    static constexpr std::array<const char*, 6> kKinds{"int", "float", "bool", "vector", "string",
                                                       "spline"};
    std::array<std::uint32_t, 6> f;
    if (!members(i, "a parameter", kKinds, f)) return false;
    if (count(i) != 1)
      return fail(i, "a parameter must have exactly one of \"int\", \"float\", \"bool\", "
                     "\"vector\", \"string\", \"spline\"");
    if (f[0] != kNone) return read_as<std::int32_t>(f[0], "\"int\"", &SceneReader::int32, value);
    if (f[1] != kNone) return read_as<double>(f[1], "\"float\"", &SceneReader::number, value);
    if (f[2] != kNone) return read_as<bool>(f[2], "\"bool\"", &SceneReader::boolean, value);
    if (f[3] != kNone) return read_as<TaviskVector>(f[3], "\"vector\"", &SceneReader::vector, value);
    if (f[4] != kNone) return read_as<std::string>(f[4], "\"string\"", &SceneReader::text, value);
    SplineData spline;
    if (!read_spline(f[5], spline)) return false;
    value = std::move(spline);
    return true;
  }

  template <class T>
  bool read_as(std::uint32_t i, const char* what,
               bool (SceneReader::*reader)(std::uint32_t, const char*, T&), Value& value) {
    T v{};
    if (!(this->*reader)(i, what, v)) return false;
    value = std::move(v);
    return true;
  }

  bool read_params(std::uint32_t i, Container& params) {
    if (node(i).kind != Kind::Object) return fail(i, "\"params\" must be an object");
    for (std::uint32_t c = node(i).first; c != kNone; c = node(c).next) {
      const std::string_view k = key(c);
      std::int32_t id = 0;
      const auto [end, ec] = std::from_chars(k.data(), k.data() + k.size(), id);
      if (ec != std::errc() || end != k.data() + k.size() || k.empty())
        return fail(c, "parameter " + quoted(k) + " is not a 32-bit number");
      Value value;
      if (!read_value(c, value)) return false;
      if (!params.values.emplace(id, std::move(value)).second)
        return fail(c, "duplicate parameter " + std::to_string(id));
    }
    return true;
  }

  bool read_color(std::uint32_t i, TaviskColorProperties& color) {
    static constexpr std::array<const char*, 3> kNames{"mode", "color", "xray"};
    std::array<std::uint32_t, 3> f;
    if (!members(i, "\"color\"", kNames, f)) return false;
    bool xray = color.xray != 0;
    if (f[0] != kNone && !int32(f[0], "\"mode\"", color.use_color)) return false;
    if (f[1] != kNone && !vector(f[1], "\"color\"", color.color)) return false;
    if (f[2] != kNone && !boolean(f[2], "\"xray\"", xray)) return false;
    color.xray = xray ? 1 : 0;
    return true;
  }

  bool read_type(std::uint32_t i, std::int32_t& type) {
    if (node(i).kind == Kind::String) {
      const auto id = type_from_name(str(i));
      if (!id) return fail(i, "unknown type name " + quoted(str(i)));
      type = *id;
      return true;
    }
    if (node(i).kind == Kind::Integer || node(i).kind == Kind::Huge)
      return int32(i, "\"type\"", type);
    return fail(i, "\"type\" must be a type number or a type name");
  }

  enum Member { kName, kType, kMatrix, kPoints, kPolygons, kTangents, kParams, kColor, kChildren };

  // One object without its children; `children` gets the "children" array.
  bool read_object(std::uint32_t i, ObjectState& state, std::uint32_t& children) {
    static constexpr std::array<const char*, 9> kNames{
        "name", "type", "matrix", "points", "polygons", "tangents", "params", "color", "children"};
    std::array<std::uint32_t, 9> f;
    if (node(i).kind != Kind::Object)
      return fail(i, "an entry of \"objects\" or \"children\" must be an object");
    if (!members(i, "an object", kNames, f)) return false;
    if (f[kName] == kNone) return fail(i, "an object needs a \"name\"");
    if (f[kType] == kNone) return fail(i, "an object needs a \"type\"");
    if (!text(f[kName], "\"name\"", state.name) || !read_type(f[kType], state.type)) return false;
    if (f[kMatrix] != kNone && !read_matrix(f[kMatrix], state.ml)) return false;
    if (f[kPoints] != kNone && !read_points(f[kPoints], state.points)) return false;
    if (f[kPolygons] != kNone && !read_polygons(f[kPolygons], state.points.size(), state.polygons))
      return false;
    if (f[kTangents] != kNone && !read_tangents(f[kTangents], state.tangents)) return false;
    if (f[kParams] != kNone && !read_params(f[kParams], state.params)) return false;
    if (f[kColor] != kNone && !read_color(f[kColor], state.color)) return false;
    children = f[kChildren];
    return children == kNone || array(children, "\"children\"");
  }

  // Pushes the elements of an array of objects, last first, so that they
  // come off the stack in file order.
  static void push_objects(const TableBuilder& t, std::uint32_t list, std::size_t parent,
                           std::vector<std::pair<std::uint32_t, std::size_t>>& stack) {
    const std::size_t mark = stack.size();
    for (std::uint32_t c = t.nodes[list].first; c != kNone; c = t.nodes[c].next)
      stack.emplace_back(c, parent);
    std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(mark), stack.end());
  }

  bool read_objects(std::uint32_t list, std::vector<Proto>& out) {
    if (!array(list, "\"objects\"")) return false;
    std::vector<std::pair<std::uint32_t, std::size_t>> stack;
    push_objects(t_, list, kTop, stack);
    while (!stack.empty()) {
      const auto [at, parent] = stack.back();
      stack.pop_back();
      Proto proto;
      proto.parent = parent;
      proto.node = at;
      std::uint32_t children = kNone;
      if (!read_object(at, proto.state, children)) return false;
      out.push_back(std::move(proto));
      if (children != kNone) push_objects(t_, children, out.size() - 1, stack);
    }
    return true;
  }

  // The first object of that name in depth-first order, as Document::find.
  bool resolve(std::uint32_t i, const char* what, const std::vector<Proto>& objects,
               std::size_t& out) {
    if (node(i).kind != Kind::String) return fail(i, std::string(what) + " must name an object");
    for (std::size_t k = 0; k < objects.size(); ++k)
      if (objects[k].state.name == str(i)) {
        out = k;
        return true;
      }
    return fail(i, std::string(what) + " names no object: " + quoted(str(i)));
  }

  bool read_scene(SceneProto& scene) {
    static constexpr std::array<const char*, 3> kNames{"objects", "selection", "active"};
    std::array<std::uint32_t, 3> f;
    if (!members(0, "the scene", kNames, f)) return false;
    if (f[0] != kNone && !read_objects(f[0], scene.objects)) return false;
    if (f[1] != kNone) {
      if (!array(f[1], "\"selection\"")) return false;
      for (std::uint32_t c = node(f[1]).first; c != kNone; c = node(c).next) {
        std::size_t k = 0;
        if (!resolve(c, "\"selection\"", scene.objects, k)) return false;
        scene.selection.push_back(k);
      }
    }
    if (f[2] != kNone && node(f[2]).kind != Kind::Null &&
        !resolve(f[2], "\"active\"", scene.objects, scene.active))
      return false;
    return true;
  }
};

void build(SceneProto& scene, Document& doc) {
  doc.clear();
  std::vector<Object*> made(scene.objects.size(), nullptr);
  std::vector<Object*> last_child(scene.objects.size(), nullptr);
  Object* last_top = nullptr;
  for (std::size_t k = 0; k < scene.objects.size(); ++k) {
    Proto& p = scene.objects[k];
    Object* parent = p.parent == kTop ? nullptr : made[p.parent];
    Object*& pred = p.parent == kTop ? last_top : last_child[p.parent];
    made[k] = doc.create(std::move(p.state), parent, pred);
    pred = made[k];
  }
  std::vector<Object*> selection;
  for (const std::size_t k : scene.selection) selection.push_back(made[k]);
  doc.set_selection(std::move(selection), scene.active == kTop ? nullptr : made[scene.active]);
}

// ---- writing -------------------------------------------------------------------
// Shortest text that reads back as the same double; always with a point or
// an exponent, so that it reads back as a float (and -0.0 keeps its sign).
void put_number(std::string& out, double v) {
  if (!std::isfinite(v)) {
    out += "null";  // JSON has no such number; loading refuses it
    return;
  }
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
  const std::string_view digits(buffer, static_cast<std::size_t>(result.ptr - buffer));
  out += digits;
  if (digits.find_first_of(".e") == std::string_view::npos) out += ".0";
}

void put_string(std::string& out, const std::string& s) {
  out += json(s).dump(-1, ' ', false, json::error_handler_t::replace);
}

void put_vector(std::string& out, const TaviskVector& v) {
  out += '[';
  put_number(out, v.x);
  out += ", ";
  put_number(out, v.y);
  out += ", ";
  put_number(out, v.z);
  out += ']';
}

void put_value(std::string& out, const Value& value) {
  if (const auto* v = std::get_if<std::int32_t>(&value)) {
    out += "{\"int\": " + std::to_string(*v) + "}";
  } else if (const auto* d = std::get_if<double>(&value)) {
    out += "{\"float\": ";
    put_number(out, *d);
    out += '}';
  } else if (const auto* b = std::get_if<bool>(&value)) {
    out += *b ? "{\"bool\": true}" : "{\"bool\": false}";
  } else if (const auto* vec = std::get_if<TaviskVector>(&value)) {
    out += "{\"vector\": ";
    put_vector(out, *vec);
    out += '}';
  } else if (const auto* s = std::get_if<std::string>(&value)) {
    out += "{\"string\": ";
    put_string(out, *s);
    out += '}';
  } else {
    out += "{\"spline\": [";
    const SplineData& spline = std::get<SplineData>(value);
    for (std::size_t k = 0; k < spline.knots.size(); ++k) {
      out += k == 0 ? "[" : ", [";
      put_number(out, spline.knots[k].position);
      out += ", ";
      put_number(out, spline.knots[k].value);
      out += ']';
    }
    out += "]}";
  }
}

// Indentation grows with depth up to a point, so that a very deep hierarchy
// does not make the file quadratic in size.
std::string indent(std::size_t depth) {
  return std::string(4 + 4 * std::min<std::size_t>(depth, 8), ' ');
}

template <class T, class Put>
void put_list(std::string& out, const std::string& pad, const char* name, const std::vector<T>& list,
              Put put) {
  if (list.empty()) return;
  out += ",\n" + pad + "  \"" + name + "\": [";
  for (std::size_t k = 0; k < list.size(); ++k) {
    if (k > 0) out += ", ";
    put(out, list[k]);
  }
  out += ']';
}

// The object's members, from "{" up to where "children" or "}" follows.
void put_object(std::string& out, const ObjectState& s, const std::string& pad) {
  out += pad + "{ \"name\": ";
  put_string(out, s.name);
  out += ", \"type\": ";
  if (type_from_name(type_name(s.type)))
    put_string(out, type_name(s.type));
  else
    out += std::to_string(s.type);
  if (!identical(s.ml, ObjectState{}.ml)) {
    out += ",\n" + pad + "  \"matrix\": { \"off\": ";
    put_vector(out, s.ml.off);
    out += ", \"v1\": ";
    put_vector(out, s.ml.v1);
    out += ", \"v2\": ";
    put_vector(out, s.ml.v2);
    out += ", \"v3\": ";
    put_vector(out, s.ml.v3);
    out += " }";
  }
  put_list(out, pad, "points", s.points, put_vector);
  put_list(out, pad, "polygons", s.polygons, [](std::string& o, const Polygon& p) {
    o += "[" + std::to_string(p.a) + ", " + std::to_string(p.b) + ", " + std::to_string(p.c);
    if (p.d != p.c) o += ", " + std::to_string(p.d);
    o += ']';
  });
  put_list(out, pad, "tangents", s.tangents, [](std::string& o, const Tangent& t) {
    const double v[6] = {t.a.x, t.a.y, t.a.z, t.b.x, t.b.y, t.b.z};
    o += '[';
    for (int k = 0; k < 6; ++k) {
      if (k > 0) o += ", ";
      put_number(o, v[k]);
    }
    o += ']';
  });
  if (!s.params.values.empty()) {
    out += ",\n" + pad + "  \"params\": {";
    bool first = true;
    for (const auto& [id, value] : s.params.values) {
      out += first ? " \"" : ", \"";
      first = false;
      out += std::to_string(id) + "\": ";
      put_value(out, value);
    }
    out += " }";
  }
  if (!identical(s.color, ObjectState{}.color)) {
    out += ",\n" + pad + "  \"color\": { \"mode\": " + std::to_string(s.color.use_color) +
           ", \"color\": ";
    put_vector(out, s.color.color);
    out += s.color.xray != 0 ? ", \"xray\": true }" : ", \"xray\": false }";
  }
}

}  // namespace

std::optional<SceneError> load_scene(std::string_view text, Document& doc) {
  if (text.size() >= kNone) return error_at(text, 0, "scene file too large");
  TableBuilder table;
  bool parsed = false;
  try {
    parsed = json::sax_parse(text.begin(), text.end(), &table, json::input_format_t::json, true);
  } catch (const json::exception& e) {
    return error_at(text, text.size(), e.what());
  }
  if (!parsed) {
    const std::size_t offset = table.error_value ? value_offset(text, *table.error_value)
                                                 : table.error_offset.value_or(text.size());
    return error_at(text, offset, table.error);
  }
  SceneProto scene;
  if (auto error = SceneReader(text, table).read(scene)) return error;
  build(scene, doc);
  return std::nullopt;
}

std::string save_scene(const Document& doc) {
  std::string out = "{\n  \"objects\": [";
  const Object* op = doc.first();
  std::size_t depth = 0;
  if (op != nullptr) out += '\n';
  while (op != nullptr) {
    const std::string pad = indent(depth);
    put_object(out, op->state, pad);
    if (op->down() != nullptr) {
      out += ",\n" + pad + "  \"children\": [\n";
      op = op->down();
      ++depth;
      continue;
    }
    out += " }";
    while (op != nullptr && op->next() == nullptr) {
      op = op->up();
      if (op == nullptr) break;
      --depth;
      out += "\n" + indent(depth) + "  ] }";
    }
    if (op == nullptr) break;
    out += ",\n";
    op = op->next();
  }
  out += doc.first() != nullptr ? "\n  ]" : "]";

  // Objects are named by the first object of the name, as loading finds them.
  const auto name_of = [](const Object* o) { return o->state.name; };
  if (!doc.selection().empty()) {
    out += ",\n  \"selection\": [";
    for (std::size_t k = 0; k < doc.selection().size(); ++k) {
      if (k > 0) out += ", ";
      put_string(out, name_of(doc.selection()[k]));
    }
    out += ']';
  }
  if (doc.active() != nullptr) {
    out += ",\n  \"active\": ";
    put_string(out, name_of(doc.active()));
  }
  out += "\n}\n";
  return out;
}

}  // namespace host
