// scene.h - the host's scene model: documents that own a tree of objects,
// the selection, the active object and the undo stack; objects with their
// matrix, parameters, tag data and display colour; and the scene file format
// that tavisk-host reads and writes.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "sdk/host_abi.h"

namespace host {

class Host;
class Document;

struct SplineKnot {
  double position = 0.0;
  double value = 0.0;
  friend bool operator==(const SplineKnot&, const SplineKnot&) = default;
};
// The value of custom data type 1009060.
struct SplineData {
  std::vector<SplineKnot> knots;
  friend bool operator==(const SplineData&, const SplineData&) = default;
};

// One parameter value.  Int32, Float, Bool, Vector, String, spline data.
using Value = std::variant<std::int32_t, double, bool, TaviskVector, std::string, SplineData>;

struct Container {
  std::map<std::int32_t, Value> values;
  friend bool operator==(const Container&, const Container&) = default;
};

struct Tangent {
  TaviskVector a{0, 0, 0};
  TaviskVector b{0, 0, 0};
};
struct Polygon {
  std::int32_t a = 0, b = 0, c = 0, d = 0;  // d == c for a triangle
};

// The state of one object without its place in the tree: what an undo
// snapshot keeps and what a comparison of scenes compares.
struct ObjectState {
  std::int32_t type = 5140;  // null object
  std::string name;
  TaviskMatrix ml{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  Container params;
  std::vector<TaviskVector> points;
  std::vector<Polygon> polygons;
  std::vector<Tangent> tangents;
  TaviskColorProperties color{0, {0, 0, 0}, 0};
};

class Object {
 public:
  ObjectState state;

  Object* up() const { return parent_; }
  Object* down() const { return first_child_; }
  Object* next() const { return next_; }
  Object* pred() const { return pred_; }
  Document* document() const { return document_; }

  // The information word: 0x80 for splines and spline primitives.
  std::uint32_t info() const;
  bool is_instance_of(std::int32_t type) const;

 private:
  friend class Document;
  friend class ObjectTree;
  Object* parent_ = nullptr;
  Object* first_child_ = nullptr;
  Object* next_ = nullptr;
  Object* pred_ = nullptr;
  Document* document_ = nullptr;
};

// Type names that the scene file accepts beside numbers.
std::optional<std::int32_t> type_from_name(std::string_view name);
std::string type_name(std::int32_t type);  // the name, or the number as text

class Document {
 public:
  Document();
  ~Document();
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  Object* first() const;
  // Every object, depth first, parents before children.
  std::vector<Object*> all() const;
  // The first object of that name, depth first.
  Object* find(std::string_view name) const;

  // A new object owned by the document: inserted below parent (at the top
  // level when null) after pred (first when null).
  Object* create(ObjectState state, Object* parent = nullptr, Object* pred = nullptr);
  // Inserts a detached object (a clone) with its subtree; with check_names a
  // name taken at its level gets ".1", ".2", ... appended.
  void insert(std::unique_ptr<Object> op, Object* parent, Object* pred, bool check_names);
  // A detached deep or shallow copy.
  static std::unique_ptr<Object> clone(const Object& op, bool with_children);

  std::vector<Object*>& selection() { return selection_; }
  const std::vector<Object*>& selection() const { return selection_; }
  Object* active() const { return active_; }
  void set_active(Object* op);

  // Undo: a group is one step.
  void start_undo();
  void end_undo();
  // A record of type 40 (change) or 44 (new object) in the open group.
  void add_undo(std::int32_t type, Object* op);
  bool undo();  // false when there is nothing to undo
  bool redo();
  std::size_t undo_steps() const;
  std::size_t redo_steps() const;
  bool undo_group_open() const;

  // Equality of two documents: same tree shape, same states, same selection
  // and active object by position.
  bool same_as(const Document& other) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::vector<Object*> selection_;
  Object* active_ = nullptr;
};

// ---- the scene file --------------------------------------------------------
// JSON: { "objects": [ { "name", "type", "matrix", "points", "polygons",
// "tangents", "params", "color", "children" } ], "selection": [...],
// "active": "..." }.  Errors come back as "LINE:COL: what is wrong".
struct SceneError {
  std::string message;
};
// Replaces doc's content with the scene in text; on error doc is unchanged.
std::optional<SceneError> load_scene(std::string_view text, Document& doc);
// The document as scene text; doubles print so that they read back exactly.
std::string save_scene(const Document& doc);

}  // namespace host
