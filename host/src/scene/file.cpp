// scene/file.cpp - reading the scene file.
//
// One pass over the text builds the scene as it goes: a small JSON lexer
// (numbers through std::from_chars) hands each value, with its byte offset,
// to a builder that keeps a stack of what each open container is (the
// scene, a list of objects, an object, its points, a parameter, ...) and
// writes straight into the object states.  No table of values is kept, and
// nothing recurses per level, so a hierarchy 250,000 objects deep loads.
//
// Every error names the line and column of the offending value.  An error
// in the JSON itself wins over an error in what the JSON says: after the
// first scene error the builder stops and the lexer checks the rest of the
// text, so that a broken file is reported as broken.  The document is
// touched only once the whole file has been checked.
//
// The text may arrive a piece at a time (a pipe): the lexer asks for more
// when it needs the next byte, so garbage is refused at its first byte and
// an endless stream of it is not read to the end.
#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <limits>
#include <memory>
#include <unordered_map>

#include "host/scene.h"
#include "scene/text.h"

namespace host {
namespace {

// Loads a scene in two stages: Parser walks the text and calls key, value and close on Builder,
// which collects Proto records, and read then resolves names and creates the objects in the
// Document. Parser's bracket stack and Builder's levels_ move in step until the first scene error,
// after which Builder ignores its calls. Both share one Input, which may fetch more text whenever
// has is called, so a byte is asked for before it is indexed. The load functions differ in where
// the text comes from; load_scene_file also checks the file and puts its path before the message.
std::string quote(std::string_view s) { return scene_text::quoted(s); }

// Deeper nesting is refused.  A hierarchy of n objects nests 2n + 2 levels
// (the scene, "objects", then each object and its "children"), so this
// admits hierarchies of 299,999 levels; it bounds the memory a hostile file
// can claim (some 50 bytes a level).
constexpr std::size_t kMaxNesting = 600000;

// Stands for "no index": an object without a parent, polygons that need no later check, or no
// active object.
constexpr std::size_t kTop = static_cast<std::size_t>(-1);

// ---- the text ------------------------------------------------------------------
// The text read so far.  Offsets stay valid as it grows: pieces are only
// ever appended.
class Input {
 public:
  explicit Input(std::string_view whole) : text_(whole) {}
  // Keeps pointers to both arguments, so the buffer and the source must outlive the Input.
  Input(std::string& buffer, const SceneSource& more) : buffer_(&buffer), more_(&more) {
    text_ = buffer;
  }

  std::string_view text() const { return text_; }
  char operator[](std::size_t i) const { return text_[i]; }
  // Whether byte i exists, reading more of the file as needed.
  bool has(std::size_t i) { return i < text_.size() || refill(i); }

 private:
  // Calls the source until byte i is there or the source answers false, which marks its last
  // piece. Text given whole has no source, so this answers false at once.
  bool refill(std::size_t i) {
    while (more_ != nullptr && !done_) {
      if (!(*more_)(*buffer_)) done_ = true;
      // Taken again after each call, the last one included: appending may have moved the buffer,
      // and a final piece can still bring bytes.
      text_ = *buffer_;
      if (i < text_.size()) return true;
    }
    return false;
  }

  std::string_view text_;
  std::string* buffer_ = nullptr;
  const SceneSource* more_ = nullptr;
  bool done_ = false;
};

struct LineColumn {
  std::size_t line = 1;
  std::size_t column = 1;
};

bool has_bom(std::string_view text) { return text.substr(0, 3) == "\xEF\xBB\xBF"; }

// Line and column (both from 1, columns in bytes) of a byte offset.
LineColumn line_column(std::string_view text, std::size_t offset) {
  // An error at the end of input lies at or past the last byte, so the offset is brought back to
  // the text's length.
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

// ---- values as the lexer hands them on --------------------------------------------
enum class Kind : std::uint8_t { Null, True, False, Number, String, Object, Array };

// For example, 1.0 is not an integer here, while 9223372036854775808 is one that does not fit, and
// its value is then found in real alone.
struct Number {
  double real = 0.0;         // the nearest double; -0 keeps its sign
  std::int64_t integer = 0;  // when fits
  bool is_integer = false;   // written without a fraction or an exponent
  bool fits = false;         // an integer within 64 bits
};

// ---- the builder ---------------------------------------------------------------
// An object as the file describes it, in depth-first order.
struct Proto {
  ObjectState state;
  // Smaller than the object's own index, because an object is added when it opens and its children
  // open later.
  std::size_t parent = kTop;  // index of the parent's Proto
  bool points_read = false;
  // Where "polygons" began when it came before "points": its indices are
  // checked against the points once the object ends.
  std::size_t polygons_unchecked = kTop;
};

struct NameAt {
  std::string name;
  std::size_t at = 0;
};

enum class Frame : std::uint8_t {
  Top, Scene, Objects, Object, Matrix, Numbers, Points, Polygons, Polygon, Tangents, Params, Param,
  Spline, Color, Selection
};

// Where the numbers of a Numbers frame go when it closes.
enum class Use : std::uint8_t { Point, Off, V1, V2, V3, Tangent, Knot, Color, Vector };

// One open container.
struct Level {
  Frame frame = Frame::Top;
  std::uint8_t member = 0;  // an object's member whose value comes next
  // Bit i stands for entry i of the matching name list: after "name" and "matrix" an object has
  // bits 0 and 2 set, the value 5.
  std::uint16_t seen = 0;   // an object's members met so far, a bit each
  std::uint8_t need = 0;    // Numbers: how many
  Use use = Use::Point;     // Numbers: where they go
  std::uint32_t count = 0;  // elements or members so far
  std::size_t at = 0;       // where the container begins
  std::size_t index = 0;    // Object: its proto; Objects: the parent's; Param: its id
  const char* what = "";    // Numbers: what they are, for messages
};

template <std::size_t N>
using Names = std::array<const char*, N>;

// The position in each name list is the member number, so a list and the enum after it must keep
// the same order. With 16 bits in seen, a list can hold at most 16 names.
constexpr Names<3> kSceneMembers{"objects", "selection", "active"};
enum SceneMember { kObjects, kSelection, kActive };
constexpr Names<9> kObjectMembers{"name",     "type",   "matrix", "points",  "polygons",
                                  "tangents", "params", "color",  "children"};
enum ObjectMember { kName, kType, kMatrix, kPoints, kPolygons, kTangents, kParams, kColor, kChildren };
// In the same order as Off, V1, V2 and V3 in Use, since the member number is added to Use::Off to
// find where a vector goes.
constexpr Names<4> kMatrixMembers{"off", "v1", "v2", "v3"};
constexpr Names<6> kParamMembers{"int", "float", "bool", "vector", "string", "spline"};
enum ParamMember { kInt, kFloat, kBool, kVectorValue, kStringValue, kSplineValue };
constexpr Names<3> kColorMembers{"mode", "color", "xray"};
enum ColorMember { kMode, kColorVector, kXray };

class Builder {
 public:
  // The Top level stays beneath the scene, so there is an innermost level even for the first
  // value.
  explicit Builder(Input& in) : in_(in) { levels_.push_back(Level{}); }

  bool failed() const { return failed_; }
  std::size_t error_at() const { return error_at_; }
  const std::string& error() const { return error_; }

  std::deque<Proto> objects;
  std::vector<NameAt> selection;
  std::optional<NameAt> active;

  // A value begins at `at`: a scalar (its content in str or num) or a
  // container.
  void value(Kind kind, std::size_t at, std::string_view str, const Number& num) {
    if (failed_) return;
    // key found something wrong with the member's name; the error is reported here because its
    // place is the value, whose offset is known only now.
    if (!pending_.empty()) return fail(at, pending_);
    Level& level = levels_.back();
    // Counted before the value is handled, so the first element sees a count of 1 and is stored at
    // count - 1.
    ++level.count;
    switch (level.frame) {
      case Frame::Top: return kind == Kind::Object ? push(Frame::Scene, at) : fail(at, "the scene must be an object");
      case Frame::Scene: return scene_member(level.member, kind, at, str);
      case Frame::Objects: return object_entry(kind, at, level.index);
      case Frame::Object: return object_member(level, kind, at, str, num);
      case Frame::Matrix:
        if (kind != Kind::Array) return fail(at, "a matrix vector must be an array of 3 numbers");
        return push_numbers(at, 3, "a matrix vector", static_cast<Use>(static_cast<int>(Use::Off) + level.member));
      case Frame::Numbers: return number_element(level, kind, num, at);
      case Frame::Points:
        if (kind != Kind::Array) return fail(at, "a point must be an array of 3 numbers");
        return push_numbers(at, 3, "a point", Use::Point);
      case Frame::Polygons:
        if (kind != Kind::Array) return fail(at, "a polygon must be an array of 3 or 4 point indices");
        return push(Frame::Polygon, at, level.index);
      case Frame::Polygon: return polygon_index(level, kind, num, at);
      case Frame::Tangents:
        if (kind != Kind::Array) return fail(at, "a tangent must be an array of 6 numbers");
        return push_numbers(at, 6, "a tangent", Use::Tangent);
      case Frame::Params:
        if (kind != Kind::Object) return fail(at, "a parameter must be an object");
        push(Frame::Param, at);
        // The push may have moved the stack, so the new level is fetched again instead of going
        // through the reference above. A negative id survives the trip: -1 becomes the largest
        // size_t here and turns back into -1 in end_param.
        levels_.back().index = static_cast<std::size_t>(param_id_);
        return;
      case Frame::Param: return param_member(level.member, kind, at, str, num);
      case Frame::Spline:
        if (kind != Kind::Array) return fail(at, "a spline knot must be an array of 2 numbers");
        return push_numbers(at, 2, "a spline knot", Use::Knot);
      case Frame::Color: return color_member(level.member, kind, at, num);
      case Frame::Selection:
        if (kind != Kind::String) return fail(at, "\"selection\" must name an object");
        selection.push_back({std::string(str), at});
        return;
    }
  }

  // A member name inside the innermost object.
  void key(std::string_view name, std::size_t at) {
    if (failed_) return;
    Level& level = levels_.back();
    switch (level.frame) {
      case Frame::Scene: member(level, name, kSceneMembers, "the scene");
        return;
      case Frame::Object: member(level, name, kObjectMembers, "an object");
        return;
      case Frame::Matrix: member(level, name, kMatrixMembers, "\"matrix\"");
        return;
      case Frame::Color: member(level, name, kColorMembers, "\"color\"");
        return;
      case Frame::Param:
        if (!member(level, name, kParamMembers, "a parameter")) return;
        // With one member met, seen has just that member's bit. A second, different one adds
        // another bit, and the error points at the start of the parameter. An empty parameter is
        // caught in end_param.
        if (level.seen != (1u << level.member)) return fail(level.at, kExactlyOne);
        return;
      case Frame::Params: {
        const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), param_id_);
        // The whole name must be used up: "12" is accepted, while "12a", "+5", an empty name and a
        // number beyond 32 bits are not.
        if (ec != std::errc() || end != name.data() + name.size() || name.empty())
          pending_ = "parameter " + quote(name) + " is not a 32-bit number";
        return;
      }
      default:
        (void)at;
        return;
    }
  }

  // The innermost container ends at `at`.
  void close(std::size_t at) {
    if (failed_) return;
    (void)at;
    // A copy, since the pop below would leave a reference dangling. Popping first also makes the
    // enclosing container the innermost one for the steps that follow.
    const Level level = levels_.back();
    levels_.pop_back();
    switch (level.frame) {
      case Frame::Object: return end_object(level);
      case Frame::Numbers:
        // Catches arrays that are too short; number_element has already refused those that are too
        // long.
        if (level.count != level.need) return fail(level.at, numbers_message(level.what, level.need));
        return deliver(level.use);
      case Frame::Polygon: return end_polygon(level);
      case Frame::Param: return end_param(level);
      default: return;
    }
  }

 private:
  static constexpr const char* kExactlyOne =
      "a parameter must have exactly one of \"int\", \"float\", \"bool\", \"vector\", \"string\", "
      "\"spline\"";

  Input& in_;
  std::vector<Level> levels_;
  bool failed_ = false;
  std::size_t error_at_ = 0;
  std::string error_;
  std::string pending_;  // an error that the next value is the place of
  // One buffer serves all short number arrays, as they cannot nest. Its size is the largest need,
  // the 6 numbers of a tangent.
  double numbers_[6] = {};
  std::int32_t polygon_[4] = {};
  std::int32_t param_id_ = 0;
  // Filled by the parameter's member and moved into the object when the parameter closes.
  Value param_value_;

  // Keeps the first scene error: key, value and close return at once when failed_ is set, so
  // nothing later can replace it.
  void fail(std::size_t at, std::string what) {
    failed_ = true;
    error_at_ = at;
    error_ = std::move(what);
  }

  void push(Frame frame, std::size_t at, std::size_t index = 0) {
    Level level;
    level.frame = frame;
    level.at = at;
    level.index = index;
    levels_.push_back(level);
  }

  void push_numbers(std::size_t at, std::uint8_t need, const char* what, Use use) {
    push(Frame::Numbers, at);
    Level& level = levels_.back();
    level.need = need;
    level.what = what;
    level.use = use;
  }

  static std::string numbers_message(const char* what, std::size_t n) {
    return std::string(what) + " must be an array of " + std::to_string(n) + " numbers";
  }

  // Takes the member of that name; an unknown or repeated one is an error at
  // its value.
  template <std::size_t N>
  bool member(Level& level, std::string_view name, const Names<N>& names, const char* what) {
    std::size_t i = 0;
    while (i < N && name != names[i]) ++i;
    if (i == N) {
      pending_ = "unknown member " + quote(name) + " in " + what;
      return false;
    }
    // The repeat is refused before seen changes. For member 2 the tested bit is 1 << 2, which is
    // 4.
    if ((level.seen & (1u << i)) != 0) {
      pending_ = "duplicate member " + quote(name) + " in " + what;
      return false;
    }
    level.seen = static_cast<std::uint16_t>(level.seen | (1u << i));
    level.member = static_cast<std::uint8_t>(i);
    return true;
  }

  ObjectState& state(const Level& level) { return objects[level.index].state; }

  // Writes out only on success; otherwise the error is already recorded and the caller just
  // returns. 3000000000 is reported as out of range, 1.5 and "x" as not an integer.
  bool int32(const Number& num, Kind kind, std::size_t at, const char* what, std::int32_t& out) {
    if (kind == Kind::Number && num.is_integer && num.fits &&
        num.integer >= std::numeric_limits<std::int32_t>::min() &&
        num.integer <= std::numeric_limits<std::int32_t>::max()) {
      out = static_cast<std::int32_t>(num.integer);
      return true;
    }
    if (kind == Kind::Number && num.is_integer)
      fail(at, std::string(what) + " is out of the 32-bit range");
    else
      fail(at, std::string(what) + " must be an integer");
    return false;
  }

  void scene_member(std::uint8_t m, Kind kind, std::size_t at, std::string_view str) {
    switch (m) {
      case kObjects:
        if (kind != Kind::Array) return fail(at, "\"objects\" must be an array");
        // Top-level objects get no parent, while "children" pushes the same kind of frame with the
        // index of the object it belongs to.
        return push(Frame::Objects, at, kTop);
      case kSelection:
        if (kind != Kind::Array) return fail(at, "\"selection\" must be an array");
        return push(Frame::Selection, at);
      default:
        // A null active object is allowed and means the same as leaving the member out.
        if (kind == Kind::Null) return;
        if (kind != Kind::String) return fail(at, "\"active\" must name an object");
        active = NameAt{std::string(str), at};
        return;
    }
  }

  void object_entry(Kind kind, std::size_t at, std::size_t parent) {
    if (kind != Kind::Object)
      return fail(at, "an entry of \"objects\" or \"children\" must be an object");
    // Added when the object opens, before its members are read, which puts the objects in
    // depth-first order. Growing a deque at its end leaves references to the earlier entries
    // valid.
    objects.emplace_back().parent = parent;
    push(Frame::Object, at, objects.size() - 1);
  }

  void object_member(Level& level, Kind kind, std::size_t at, std::string_view str,
                     const Number& num) {
    ObjectState& s = state(level);
    Proto& proto = objects[level.index];
    switch (level.member) {
      case kName:
        if (kind != Kind::String) return fail(at, "\"name\" must be a string");
        s.name = str;
        return;
      case kType:
        // A type is either a known name or a 32-bit integer. 1.0 is refused because it was written
        // with a fraction.
        if (kind == Kind::String) {
          const auto id = type_from_name(str);
          if (!id) return fail(at, "unknown type name " + quote(str));
          s.type = *id;
          return;
        }
        if (kind != Kind::Number || !num.is_integer)
          return fail(at, "\"type\" must be a type number or a type name");
        int32(num, kind, at, "\"type\"", s.type);
        return;
      case kMatrix:
        if (kind != Kind::Object) return fail(at, "\"matrix\" must be an object");
        return push(Frame::Matrix, at);
      case kPoints:
        if (kind != Kind::Array) return fail(at, "\"points\" must be an array");
        proto.points_read = true;
        return push(Frame::Points, at, level.index);
      case kPolygons:
        if (kind != Kind::Array) return fail(at, "\"polygons\" must be an array");
        // No points to compare with yet, so the offset of the array is kept and its indices are
        // checked when the object ends.
        if (!proto.points_read) proto.polygons_unchecked = at;
        return push(Frame::Polygons, at, level.index);
      case kTangents:
        if (kind != Kind::Array) return fail(at, "\"tangents\" must be an array");
        return push(Frame::Tangents, at, level.index);
      case kParams:
        if (kind != Kind::Object) return fail(at, "\"params\" must be an object");
        return push(Frame::Params, at, level.index);
      case kColor:
        if (kind != Kind::Object) return fail(at, "\"color\" must be an object");
        return push(Frame::Color, at, level.index);
      default:
        if (kind != Kind::Array) return fail(at, "\"children\" must be an array");
        return push(Frame::Objects, at, level.index);
    }
  }

  // The object of the innermost Object frame, from inside one of its members.
  ObjectState& owner() {
    for (auto it = levels_.rbegin(); it != levels_.rend(); ++it)
      if (it->frame == Frame::Object) return objects[it->index].state;
    return objects.back().state;  // not reached: members live inside objects
  }

  void number_element(Level& level, Kind kind, const Number& num, std::size_t at) {
    if (kind != Kind::Number) return fail(at, std::string(level.what) + " must be a number");
    // Tested before the write, so an overlong array cannot run past numbers_.
    if (level.count > level.need) return fail(level.at, numbers_message(level.what, level.need));
    numbers_[level.count - 1] = num.real;
  }

  // Runs after the Numbers level was popped. Entries beyond the array's own length are left over
  // from earlier arrays, so each case uses only the ones its frame required.
  void deliver(Use use) {
    const double* v = numbers_;
    const TaviskVector vec{v[0], v[1], v[2]};
    switch (use) {
      case Use::Point: owner().points.push_back(vec); return;
      case Use::Off: owner().ml.off = vec; return;
      case Use::V1: owner().ml.v1 = vec; return;
      case Use::V2: owner().ml.v2 = vec; return;
      case Use::V3: owner().ml.v3 = vec; return;
      case Use::Tangent: owner().tangents.push_back({vec, {v[3], v[4], v[5]}}); return;
      case Use::Knot: std::get<SplineData>(param_value_).knots.push_back({v[0], v[1]}); return;
      case Use::Color: owner().color.color = vec; return;
      case Use::Vector: param_value_ = vec; return;
    }
  }

  void polygon_index(Level& level, Kind kind, const Number& num, std::size_t at) {
    // Refuses a fifth index before it could be written past the end of polygon_.
    if (level.count > 4) return fail(level.at, "a polygon must be an array of 3 or 4 point indices");
    std::int32_t v = 0;
    if (!int32(num, kind, at, "a polygon index", v)) return;
    const Proto& proto = objects[level.index];
    // Members come one after another, so once "points" has begun, all its points are there by the
    // time a polygon is read. An object with 4 points accepts the indices 0 to 3.
    if (proto.points_read && (v < 0 || static_cast<std::size_t>(v) >= proto.state.points.size()))
      return fail(at, index_message(v, proto.state.points.size()));
    polygon_[level.count - 1] = v;
  }

  static std::string index_message(std::int64_t v, std::size_t points) {
    return "polygon index " + std::to_string(v) + " names no point (the object has " +
           std::to_string(points) + " points)";
  }

  void end_polygon(const Level& level) {
    if (level.count < 3) return fail(level.at, "a polygon must be an array of 3 or 4 point indices");
    const std::int32_t* v = polygon_;
    // A triangle is stored with its third index repeated: [0,1,2] becomes 0,1,2,2, while [0,1,2,3]
    // is kept as it is.
    objects[level.index].state.polygons.push_back({v[0], v[1], v[2], level.count == 3 ? v[2] : v[3]});
  }

  void end_object(const Level& level) {
    // Members may come in any order, so what is missing can be told only when the object closes.
    // The error points at the object's opening brace.
    if ((level.seen & (1u << kName)) == 0) return fail(level.at, "an object needs a \"name\"");
    if ((level.seen & (1u << kType)) == 0) return fail(level.at, "an object needs a \"type\"");
    const Proto& proto = objects[level.index];
    // If "points" never came, the size is 0 and any index in the polygons is an error.
    if (proto.polygons_unchecked != kTop) check_polygons(proto.polygons_unchecked, proto.state.points.size());
  }

  // The polygon indices read before the points: the first one that names no
  // point is the error.  The text there is already checked, an array of
  // arrays of integers, so a scan for numbers finds them in order.
  void check_polygons(std::size_t from, std::size_t points) {
    const std::string_view text = in_.text();
    // from is the offset of the outer bracket, so depth goes to 1 there, to 2 inside each polygon,
    // and returns to 0 at the end of the array. For [[0,1,2],[0,2,5]] with 4 points, the 5 is
    // reported at its own offset.
    int depth = 0;
    for (std::size_t i = from; i < text.size();) {
      const char c = text[i];
      if (c == '[') ++depth;
      if (c == ']' && --depth == 0) return;
      if (c != '-' && (c < '0' || c > '9')) {
        ++i;
        continue;
      }
      std::int64_t v = 0;
      const auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), v);
      if (v < 0 || static_cast<std::uint64_t>(v) >= points) return fail(i, index_message(v, points));
      i = static_cast<std::size_t>(end - text.data());
    }
  }

  void param_member(std::uint8_t m, Kind kind, std::size_t at, std::string_view str, const Number& num) {
    switch (m) {
      case kInt: {
        std::int32_t v = 0;
        // Stored as a 32-bit integer, whereas a whole number under "float" is stored as a double;
        // the member name decides the type, not the way the number is written.
        if (int32(num, kind, at, "\"int\"", v)) param_value_ = v;
        return;
      }
      case kFloat:
        if (kind != Kind::Number) return fail(at, "\"float\" must be a number");
        param_value_ = num.real;
        return;
      case kBool:
        if (kind != Kind::True && kind != Kind::False) return fail(at, "\"bool\" must be true or false");
        param_value_ = kind == Kind::True;
        return;
      case kVectorValue:
        if (kind != Kind::Array) return fail(at, numbers_message("\"vector\"", 3));
        return push_numbers(at, 3, "\"vector\"", Use::Vector);
      case kStringValue:
        if (kind != Kind::String) return fail(at, "\"string\" must be a string");
        param_value_ = std::string(str);
        return;
      default:
        if (kind != Kind::Array) return fail(at, "spline data must be an array");
        // Must hold SplineData before the first knot is delivered, because deliver fetches that
        // alternative with std::get. An empty array gives a spline without knots.
        param_value_ = SplineData{};
        return push(Frame::Spline, at);
    }
  }

  void end_param(const Level& level) {
    // Only an empty parameter can get here with another count, as a second member has already
    // failed in key.
    if (level.count != 1) return fail(level.at, kExactlyOne);
    const auto id = static_cast<std::int32_t>(level.index);
    // Compares the ids as numbers, so "7" and "007" in the same object count as duplicates.
    if (!owner().params.values.emplace(id, std::move(param_value_)).second)
      return fail(level.at, "duplicate parameter " + std::to_string(id));
  }

  void color_member(std::uint8_t m, Kind kind, std::size_t at, const Number& num) {
    TaviskColorProperties& color = owner().color;
    switch (m) {
      case kMode:
        int32(num, kind, at, "\"mode\"", color.use_color);
        return;
      case kColorVector:
        if (kind != Kind::Array) return fail(at, numbers_message("\"color\"", 3));
        return push_numbers(at, 3, "\"color\"", Use::Color);
      default:
        if (kind != Kind::True && kind != Kind::False) return fail(at, "\"xray\" must be true or false");
        color.xray = kind == Kind::True ? 1 : 0;
        return;
    }
  }
};

// ---- the lexer -------------------------------------------------------------------
class Parser {
 public:
  Parser(Input& in, Builder& builder) : in_(in), b_(builder) {}

  std::size_t error_at = 0;
  std::string error;

  // A loop with its own bracket stack instead of recursion. want_value tells whether a value must
  // come next or whether a comma, a closing bracket or the end of the text is due. A value clears
  // it, and a comma or an opened container that is not empty sets it again.
  bool run() {
    std::size_t i = 0;
    if (in_.has(2) && has_bom(in_.text())) i = 3;
    std::vector<char> open;  // '{' or '['
    bool want_value = true;
    while (true) {
      i = skip_blanks(i);
      if (!want_value) {
        // The outermost value is complete, so only blanks may follow; asking for byte i reads on
        // until one appears or the input ends.
        if (open.empty()) return !in_.has(i) || fail(i, "unexpected data after the scene");
        if (!in_.has(i)) return fail(i, "unexpected end of input");
        const char c = in_[i];
        if (c == ',') {
          // In an object the next name is read right here, so {"a":1,} fails for want of a name.
          // In an array want_value is set, so [1,] fails at the bracket as an invalid literal.
          i = skip_blanks(i + 1);
          if (open.back() == '{' && !member_name(i)) return false;
          want_value = true;
        } else if (c == (open.back() == '{' ? '}' : ']')) {
          open.pop_back();
          b_.close(i);
          ++i;
        } else {
          return fail(i, open.back() == '{' ? "expected ',' or '}' after a member"
                                            : "expected ',' or ']' after an element");
        }
        continue;
      }
      if (!in_.has(i)) return fail(i, "unexpected end of input");
      const char c = in_[i];
      const std::size_t at = i;
      want_value = false;
      if (c == '{' || c == '[') {
        // Tested before the container is handed on or pushed, so neither stack grows beyond the
        // limit.
        if (open.size() >= kMaxNesting)
          return fail(i, "nesting deeper than " + std::to_string(kMaxNesting) + " levels");
        // num_ still holds an earlier number here; Builder looks at the kind first and does not
        // use it for containers.
        b_.value(c == '{' ? Kind::Object : Kind::Array, at, {}, num_);
        open.push_back(c);
        i = skip_blanks(i + 1);
        // An empty container is closed here, because the next round would otherwise insist on a
        // value.
        if (in_.has(i) && in_[i] == (c == '{' ? '}' : ']')) {
          open.pop_back();
          b_.close(i);
          ++i;
        } else if (c == '{') {
          if (!member_name(i)) return false;
          want_value = true;
        } else {
          want_value = true;
        }
      } else if (c == '"') {
        if (!string(i)) return false;
        // The view leads into str_, which the next string overwrites, so Builder has to copy what
        // it keeps.
        b_.value(Kind::String, at, str_, num_);
      } else if (c == '-' || (c >= '0' && c <= '9')) {
        if (!number(i)) return false;
        b_.value(Kind::Number, at, {}, num_);
      } else {
        Kind kind = Kind::Null;
        if (!literal(i, kind)) return false;
        b_.value(kind, at, {}, num_);
      }
    }
  }

 private:
  Input& in_;
  Builder& b_;
  std::string str_;
  Number num_;

  bool fail(std::size_t at, std::string what) {
    error_at = at;
    error = std::move(what);
    return false;
  }

  std::size_t skip_blanks(std::size_t i) {
    while (in_.has(i)) {
      const char c = in_[i];
      if (c != ' ' && c != '\n' && c != '\r' && c != '\t') break;
      ++i;
    }
    return i;
  }

  bool digit(std::size_t i) { return in_.has(i) && in_[i] >= '0' && in_[i] <= '9'; }

  // Expects i at the opening quote with the blanks skipped, and leaves it just after the colon.
  // The name goes to Builder before the colon is checked, yet a missing colon still wins, since
  // syntax errors are reported first.
  bool member_name(std::size_t& i) {
    if (!in_.has(i)) return fail(i, "unexpected end of input");
    if (in_[i] != '"') return fail(i, "expected string literal as a member name");
    const std::size_t at = i;
    if (!string(i)) return false;
    b_.key(str_, at);
    i = skip_blanks(i);
    if (!in_.has(i)) return fail(i, "unexpected end of input");
    if (in_[i] != ':') return fail(i, "expected ':' after a member name");
    ++i;
    return true;
  }

  bool literal(std::size_t& i, Kind& kind) {
    struct Word {
      std::string_view text;
      Kind kind;
    };
    static constexpr Word kWords[] = {{"true", Kind::True}, {"false", Kind::False}, {"null", Kind::Null}};
    for (const Word& w : kWords) {
      if (in_[i] != w.text[0]) continue;
      // Compares byte by byte so that a word cut by the end of a piece is fetched as needed.
      // Something like truex passes here as true, and the x is then refused where a comma or
      // bracket is expected.
      for (std::size_t k = 1; k < w.text.size(); ++k)
        if (!in_.has(i + k) || in_[i + k] != w.text[k]) return fail(i, "invalid literal");
      i += w.text.size();
      kind = w.kind;
      return true;
    }
    return fail(i, "invalid literal");
  }

  static bool is_digit(char c) { return c >= '0' && c <= '9'; }

  // The number at i; i goes past it.  Integers of up to 18 digits are added
  // up while their grammar is checked; the rest go through std::from_chars.
  bool number(std::size_t& i) {
    const std::size_t start = i;
    std::string_view token;
    std::size_t j = 0, digits = 0;
    std::uint64_t sum = 0;
    bool negative = false, integer = true;
    // One pass over the text there is; a number cut off by the end of a
    // piece of a pipe is read again once the next piece is there.
    for (bool again = true; again;) {
      // Taken afresh in each pass, as the text may have grown or moved since the last one.
      const std::string_view text = in_.text().substr(start);
      const std::size_t n = text.size();
      // Asked when k stands at the end of the text there is. It answers true if the input is
      // finished; otherwise it sets again, and the continue at the call starts the number over. If
      // one piece ends in 12 and the next begins with 34, the second pass reads 1234.
      const auto ended = [&](std::size_t k) { return k == n && !(again = in_.has(start + n)); };
      again = false;
      j = digits = sum = 0;
      integer = true;
      negative = text[0] == '-';
      if (negative) ++j;
      if (j == n && !ended(j)) continue;
      if (j == n || !is_digit(text[j])) return fail(start, "invalid number: a digit must follow '-'");
      // A leading zero stands alone, so in 01 the scan stops at the 1, which the last check
      // refuses. digits stays 0 here, which keeps a plain 0 on the short path below.
      if (text[j] == '0') {
        ++j;
      } else {
        // With many digits the sum wraps around, which does no harm: it is used only when there
        // were at most 18.
        for (; j < n && is_digit(text[j]); ++j, ++digits) sum = sum * 10 + static_cast<std::uint64_t>(text[j] - '0');
      }
      if (j == n && !ended(j)) continue;
      if (j < n && text[j] == '.') {
        integer = false;
        if (++j == n && !ended(j)) continue;
        if (j == n || !is_digit(text[j])) return fail(start + j, "invalid number: a digit must follow '.'");
        while (j < n && is_digit(text[j])) ++j;
        if (j == n && !ended(j)) continue;
      }
      if (j < n && (text[j] == 'e' || text[j] == 'E')) {
        integer = false;
        if (++j == n && !ended(j)) continue;
        if (j < n && (text[j] == '+' || text[j] == '-')) ++j;
        if (j == n && !ended(j)) continue;
        if (j == n || !is_digit(text[j])) return fail(start + j, "invalid number: a digit must follow the exponent");
        while (j < n && is_digit(text[j])) ++j;
        if (j == n && !ended(j)) continue;
      }
      if (j < n && (is_digit(text[j]) || text[j] == '.' || text[j] == '-' || text[j] == '+'))
        return fail(start + j, "invalid number");
      token = text.substr(0, j);
    }
    const std::size_t n = token.size();
    const std::size_t end = start + n;
    num_.is_integer = integer;
    // The largest number of 18 digits is just below 10^18 and so well inside 64 signed bits; with
    // 19 digits that is no longer certain, and from_chars decides.
    num_.fits = integer && digits <= 18;
    if (num_.fits) {
      num_.integer = negative ? -static_cast<std::int64_t>(sum) : static_cast<std::int64_t>(sum);
      // An integer has no negative zero, so for -0 the sign is put into the double by hand.
      num_.real = sum == 0 ? (negative ? -0.0 : 0.0) : static_cast<double>(num_.integer);
      i = end;
      return true;
    }
    const char* first = token.data();
    const char* last = first + n;
    // An integer beyond 64 bits is not an error here; fits stays false, and the number can still
    // serve where a double is wanted.
    if (integer) num_.fits = std::from_chars(first, last, num_.integer).ec == std::errc();
    // from_chars reports the same error for both ends of the range, so strtod is asked which it
    // was: 1e400 reads as infinity, 1e-400 does not.
    if (std::from_chars(first, last, num_.real).ec != std::errc()) {
      // Out of range: too large, or so small that it would read as zero.
      const bool huge = std::isinf(std::strtod(std::string(token).c_str(), nullptr));
      return fail(start, std::string(huge ? "number overflow" : "number underflow") + " parsing '" +
                             scene_text::shown(token) + "'" +
                             (huge ? ": too large for a double" : ": too small for a double, it is not 0"));
    }
    i = end;
    return true;
  }

  // Reads exactly four digits in either case, building the value from the left: 00e9 gives 0xE9.
  // Answers false at the end of input as well, and the caller words the error.
  bool hex4(std::size_t i, std::uint32_t& out) {
    out = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      if (!in_.has(i + k)) return false;
      const char c = in_[i + k];
      std::uint32_t d = 0;
      if (c >= '0' && c <= '9')
        d = static_cast<std::uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f')
        d = static_cast<std::uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F')
        d = static_cast<std::uint32_t>(c - 'A' + 10);
      else
        return false;
      out = out * 16 + d;
    }
    return true;
  }

  void put_code_point(std::uint32_t cp) {
    // Writes UTF-8 with 1 to 4 bytes depending on the size of the value. U+20AC takes the third
    // branch: 0xE0 | 2, 0x80 | 0x02 and 0x80 | 0x2C give E2 82 AC.
    if (cp < 0x80) {
      str_ += static_cast<char>(cp);
    } else if (cp < 0x800) {
      str_ += static_cast<char>(0xC0 | (cp >> 6));
      str_ += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      str_ += static_cast<char>(0xE0 | (cp >> 12));
      str_ += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      str_ += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      str_ += static_cast<char>(0xF0 | (cp >> 18));
      str_ += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      str_ += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      str_ += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  // The escape at i (a backslash); j goes past it.
  bool escape(std::size_t& j) {
    const std::size_t at = j;
    if (!in_.has(j + 1)) return fail(j + 1, "unexpected end of input");
    const char e = in_[j + 1];
    static constexpr std::string_view kFrom = "\"\\/bfnrt", kTo = "\"\\/\b\f\n\r\t";
    // The two strings are parallel: the letter at position k of kFrom stands for the character at
    // position k of kTo.
    if (const std::size_t k = kFrom.find(e); k != std::string_view::npos) {
      str_ += kTo[k];
      j += 2;
      return true;
    }
    if (e != 'u') return fail(at, "invalid string: unknown escape '\\" + scene_text::shown(std::string_view(&e, 1)) + "'");
    std::uint32_t cp = 0;
    if (!hex4(j + 2, cp)) return fail(at, "invalid string: '\\u' must be followed by 4 hex digits");
    j += 6;
    // A low surrogate is taken only as the second half of a pair, below; on its own it stands for
    // no character.
    if (cp >= 0xDC00 && cp <= 0xDFFF) return fail(at, "invalid string: a lone low surrogate");
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      std::uint32_t low = 0;
      if (!in_.has(j + 1) || in_[j] != '\\' || in_[j + 1] != 'u' || !hex4(j + 2, low) || low < 0xDC00 ||
          low > 0xDFFF)
        return fail(at, "invalid string: a high surrogate must be followed by a low one");
      cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
      j += 6;
    }
    put_code_point(cp);
    return true;
  }

  // The string at i (its opening quote), decoded into str_; i goes past it.
  bool string(std::size_t& i) {
    str_.clear();
    std::size_t j = i + 1;
    while (true) {
      if (!in_.has(j)) return fail(j, "unexpected end of input in a string");
      const std::string_view text = in_.text();
      std::size_t k = j;
      // Runs of plain ASCII are found first and appended in one go; a quote, a backslash, a
      // control character or a byte of 0x80 and above stops the scan and is handled below.
      while (k < text.size()) {
        const auto c = static_cast<unsigned char>(text[k]);
        if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
        ++k;
      }
      str_.append(text.data() + j, k - j);
      j = k;
      // The scan reached the end of the input; the check at the top of the loop then reports the
      // unfinished string.
      if (!in_.has(j)) continue;
      const auto c = static_cast<unsigned char>(in_[j]);
      if (c == '"') {
        i = j + 1;
        return true;
      }
      if (c == '\\') {
        if (!escape(j)) return false;
        continue;
      }
      if (c < 0x20) {
        const char control = static_cast<char>(c);
        return fail(j, "invalid string: control character " + scene_text::shown(std::string_view(&control, 1)) +
                           " must be escaped");
      }
      in_.has(j + 3);  // a whole sequence, where the file has one
      // The text is fetched again because the line above may have moved it. A length of 0 marks an
      // ill-formed sequence, and a good one is copied over unchanged.
      const std::size_t n = scene_text::utf8_length(in_.text(), j);
      if (n == 0) return fail(j, "invalid string: ill-formed UTF-8 byte");
      str_.append(in_.text().data() + j, n);
      j += n;
    }
  }
};

SceneError error_at(std::string_view text, std::size_t offset, const std::string& what) {
  const LineColumn at = line_column(text, offset);
  return {std::to_string(at.line) + ":" + std::to_string(at.column) + ": " + what};
}

std::optional<SceneError> read(Input& in, Document& doc) {
  Builder builder(in);
  Parser parser(in, builder);
  // The parser's error is looked at first, which is what lets broken JSON win over a scene error
  // found earlier in the text.
  if (!parser.run()) return error_at(in.text(), parser.error_at, parser.error);
  if (builder.failed()) return error_at(in.text(), builder.error_at(), builder.error());

  // Names go to the first object of the name in depth-first order, as
  // Document::find finds them.
  std::unordered_map<std::string_view, std::size_t> by_name;
  // The index is built only when a name has to be looked up; try_emplace keeps the entry that came
  // first when names repeat.
  if (!builder.selection.empty() || builder.active) {
    by_name.reserve(builder.objects.size());
    for (std::size_t k = 0; k < builder.objects.size(); ++k)
      by_name.try_emplace(builder.objects[k].state.name, k);
  }
  std::vector<std::size_t> selection;
  selection.reserve(builder.selection.size());
  // Names are turned into indices for now, since the objects do not exist yet. A name listed twice
  // gives two entries.
  for (const NameAt& n : builder.selection) {
    const auto it = by_name.find(n.name);
    if (it == by_name.end())
      return error_at(in.text(), n.at, "\"selection\" names no object: " + quote(n.name));
    selection.push_back(it->second);
  }
  std::size_t active = kTop;
  if (builder.active) {
    const auto it = by_name.find(builder.active->name);
    if (it == by_name.end())
      return error_at(in.text(), builder.active->at, "\"active\" names no object: " + quote(builder.active->name));
    active = it->second;
  }
  // The keys are views of the names inside the Protos, and those are moved away below, so the
  // index is emptied first.
  by_name.clear();

  // From here on the document changes; each error return in this function lies above.
  doc.clear();
  std::deque<Proto>& objects = builder.objects;
  std::vector<Object*> made(objects.size(), nullptr);
  std::vector<Object*> last_child(objects.size(), nullptr);
  Object* last_top = nullptr;
  for (std::size_t k = 0; k < objects.size(); ++k) {
    Proto& p = objects[k];
    // A parent has a smaller index than its children, so it has already been created when a child
    // asks for it.
    Object* parent = p.parent == kTop ? nullptr : made[p.parent];
    // A reference to the slot with the last sibling made so far, null for the first. Updating it
    // through pred places the next sibling after this object and so keeps the file's order.
    Object*& pred = p.parent == kTop ? last_top : last_child[p.parent];
    made[k] = doc.create(std::move(p.state), parent, pred);
    pred = made[k];
  }
  std::vector<Object*> selected;
  selected.reserve(selection.size());
  for (const std::size_t k : selection) selected.push_back(made[k]);
  doc.set_selection(std::move(selected), active == kTop ? nullptr : made[active]);
  return std::nullopt;
}

}  // namespace

std::optional<SceneError> load_scene(std::string_view text, Document& doc) {
  Input in(text);
  return read(in, doc);
}

std::optional<SceneError> load_scene(const SceneSource& more, Document& doc) {
  std::string buffer;
  Input in(buffer, more);
  return read(in, doc);
}

std::optional<SceneError> load_scene_file(const std::string& path, Document& doc) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // When the status cannot be had, the checks are skipped and fopen below gives the reason.
  const fs::file_status status = fs::status(fs::path(path), ec);
  if (!ec) {
    if (fs::is_directory(status)) return SceneError{path + " is a directory, not a scene file"};
    if (!fs::is_regular_file(status) && !fs::is_fifo(status))
      return SceneError{path + " is not a regular file or a pipe, so it holds no scene"};
  }
  // Cleared so that a value left by an earlier call is not taken for the reason of a failure here.
  errno = 0;
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (file == nullptr) return SceneError{"cannot read scene " + path + ": " + std::strerror(errno)};

  // A regular file is read into room made for it at once; a pipe grows.
  constexpr std::size_t kPiece = std::size_t{1} << 20;
  std::string buffer;
  if (fs::is_regular_file(status)) {
    const std::uintmax_t size = fs::file_size(fs::path(path), ec);
    // The extra piece is needed because each read first enlarges the buffer by a whole piece. A
    // file of 2.5 MiB grows to 3 MiB for its third read, inside the 3.5 MiB reserved, so nothing
    // is moved.
    if (!ec) buffer.reserve(static_cast<std::size_t>(size) + kPiece);
  }
  int read_error = 0;
  const SceneSource more = [&](std::string& text) {
    const std::size_t had = text.size();
    // The buffer is enlarged so that fread can write straight into it, then cut back to what
    // arrived.
    text.resize(had + kPiece);
    const std::size_t got = std::fread(text.data() + had, 1, kPiece, file.get());
    text.resize(had + got);
    // A short read means the end or an error. A file of exactly one piece answers true here, and
    // the next call, which gets nothing, answers false.
    if (got == kPiece) return true;
    if (std::ferror(file.get()) != 0) read_error = errno != 0 ? errno : EIO;
    return false;
  };
  Input in(buffer, more);
  auto error = read(in, doc);
  // Looked at before the scene error: a failed read cuts the text short, and the parser's
  // complaint about the missing rest would hide the real cause.
  if (read_error != 0) return SceneError{"cannot read scene " + path + ": " + std::strerror(read_error)};
  // The message already starts with line and column, so the result has the form path:3:7: followed
  // by the reason.
  if (error) error->message = path + ":" + error->message;
  return error;
}

}  // namespace host
