// scene.h - the host's scene model: documents that own a tree of objects,
// the selection, the active object and the undo stack; objects with their
// matrix, parameters, tag data and display colour; and the scene file format
// that tavisk-host reads and writes.
//
// Hierarchies may be 100,000 objects wide or deep: nothing in the model
// recurses per object (destruction, cloning, comparison, the scene file and
// all() walk with explicit stacks and sibling loops).
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "sdk/host_abi.h"

namespace host {

class Document;

struct SplineKnot {
  double position = 0.0;
  double value = 0.0;
};
// The value of custom data type TAVISK_SPLINE_DATA_TYPE.
struct SplineData {
  std::vector<SplineKnot> knots;
};

// One parameter value.  Int32, Float, Bool, Vector, String, spline data.
using Value = std::variant<std::int32_t, double, bool, TaviskVector, std::string, SplineData>;

struct Container {
  std::map<std::int32_t, Value> values;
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
  std::int32_t type = TAVISK_OBJECT_NULL;
  std::string name;
  TaviskMatrix ml{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  Container params;
  std::vector<TaviskVector> points;
  std::vector<Polygon> polygons;
  std::vector<Tangent> tangents;
  TaviskColorProperties color{0, {0, 0, 0}, 0};
};

// Exact equality: doubles compare by their bits, so -0.0 differs from 0.0
// and a NaN equals the same NaN.  "Undo restores exactly" means this.
bool identical(const TaviskVector& a, const TaviskVector& b);
bool identical(const TaviskMatrix& a, const TaviskMatrix& b);
bool identical(const TaviskColorProperties& a, const TaviskColorProperties& b);
bool identical(const Value& a, const Value& b);
bool identical(const Container& a, const Container& b);
bool identical(const ObjectState& a, const ObjectState& b);

// ---- the type registry -----------------------------------------------------
namespace type_id {
constexpr std::int32_t kPolygon = TAVISK_OBJECT_POLYGON;
constexpr std::int32_t kSpline = TAVISK_OBJECT_SPLINE;
constexpr std::int32_t kLight = TAVISK_OBJECT_LIGHT;
constexpr std::int32_t kCamera = TAVISK_OBJECT_CAMERA;
constexpr std::int32_t kFfd = TAVISK_OBJECT_FFD;
constexpr std::int32_t kEmitter = TAVISK_OBJECT_EMITTER;
constexpr std::int32_t kExtrude = TAVISK_OBJECT_EXTRUDE;
constexpr std::int32_t kLathe = TAVISK_OBJECT_LATHE;
constexpr std::int32_t kSweep = TAVISK_OBJECT_SWEEP;
constexpr std::int32_t kNull = TAVISK_OBJECT_NULL;
constexpr std::int32_t kArray = TAVISK_OBJECT_ARRAY;
constexpr std::int32_t kPointObject = TAVISK_OBJECT_POINT;
}  // namespace type_id

// Type names that the scene file accepts beside numbers.
std::optional<std::int32_t> type_from_name(std::string_view name);
std::string type_name(std::int32_t type);  // the name, or the number as text
// Whether an object of this type is an instance of base: every type is an
// instance of itself; polygons, splines and free-form deformation objects
// are point objects.
bool type_is_instance_of(std::int32_t type, std::int32_t base);
// The information word of a type: 0x80 for splines and spline primitives.
std::uint32_t type_info(std::int32_t type);

constexpr std::uint32_t kInfoSpline = TAVISK_OBJECT_INFO_SPLINE;

// ---- objects -----------------------------------------------------------------
// An object always belongs to the document that made it; it is either in
// that document's tree or detached (a clone not yet inserted, an object that
// an undo removed, or part of such a subtree).
class Object {
 public:
  // Only a document makes objects.
  class Key {
    friend class Document;
    Key() = default;
  };
  Object(Key, Document* doc) : document_(doc) {}

  ObjectState state;

  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  ~Object() = default;  // the document frees every object; links own nothing

  Object* up() const { return parent_; }
  Object* down() const { return first_child_; }
  Object* next() const { return next_; }
  Object* pred() const { return pred_; }
  Document* document() const { return document_; }
  bool in_tree() const { return in_tree_; }

  std::uint32_t info() const { return type_info(state.type); }
  bool is_instance_of(std::int32_t type) const { return type_is_instance_of(state.type, type); }

 private:
  friend class Document;

  Object* parent_ = nullptr;
  Object* first_child_ = nullptr;
  Object* next_ = nullptr;
  Object* pred_ = nullptr;
  Document* document_ = nullptr;
  bool in_tree_ = false;
  std::uint32_t undo_refs_ = 0;  // undo steps that name this object
  // The serial of the open undo step that last snapshotted this object: a
  // further change record in that step costs this one comparison.
  std::uint64_t snapshot_step_ = 0;
};

// State that a layer above the model keeps with a document (the host keeps
// its handle tables here); it dies with the document.
struct DocumentExtension {
  virtual ~DocumentExtension() = default;
};

class Document {
 public:
  Document();
  ~Document();
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  Object* first() const;
  // Every object in the tree, depth first, parents before children.
  std::vector<Object*> all() const;
  // The first object of that name in the tree, depth first.
  Object* find(std::string_view name) const;
  // Whether op is an object of this document (in the tree or detached).
  bool owns(const Object* op) const;

  // A new object in the tree: below parent (at the top level when null),
  // after pred (first when null).  Null when parent or pred is not in the
  // tree or pred is not a child of parent.
  Object* create(ObjectState state, Object* parent = nullptr, Object* pred = nullptr);
  // A detached copy of op (of any document) owned by this document: with its
  // whole subtree, or alone.
  Object* clone(const Object& op, bool with_children);
  // Puts a detached subtree root of this document into the tree, after pred
  // when given (parent must then be null or pred's parent), else first below
  // parent.  With check_names a name taken at its level gets ".1", ".2", ...
  // appended.  False, changing nothing, when the arguments do not fit.
  bool insert(Object* op, Object* parent, Object* pred, bool check_names);
  // Takes op and its subtree out of the tree; they stay owned, detached.
  bool remove(Object* op);
  // Empties the document: every object, the selection and the undo history.
  void clear();

  // The selected objects in selection order.
  std::vector<Object*>& selection() { return selection_; }
  const std::vector<Object*>& selection() const { return selection_; }
  Object* active() const { return active_; }
  // Mode 0 makes op the active and only selected object (null clears both);
  // 1 adds op to the selection and makes it active; 2 takes it out.  False
  // for another mode or an object not in the tree.
  bool set_active(Object* op, int mode = 0);
  // Sets both as given (the active object need not be selected); objects not
  // in the tree are left out.
  void set_selection(std::vector<Object*> selection, Object* active);

  // ---- undo ------------------------------------------------------------------
  // A group is one step; groups nest and the outermost end closes the step.
  void start_undo();
  bool end_undo();  // false when no group is open
  // A record of type 40 (change) or 44 (new object).  A change snapshots the
  // object the first time the group names it; later records of the same
  // object in the group share that snapshot.  A record outside an open group
  // is a step of its own.  False for another type or a foreign object.
  bool add_undo(std::int32_t type, Object* op);
  // Closes an open group first.  Undo restores every recorded object, removes
  // the objects created in the step (kept for redo), and restores the
  // selection and active object as the step found them; redo re-applies the
  // step as undo found it.  False when there is nothing to undo or redo.
  bool undo();
  bool redo();
  std::size_t undo_steps() const;
  std::size_t redo_steps() const;
  bool undo_group_open() const;
  // The number of object snapshots the open group holds (the newest step
  // when none is open).
  std::size_t undo_snapshots() const;
  // A mark for changes_since: the serial the next undo step will take.
  std::uint64_t undo_mark() const;
  // Calls f for each object that a done undo step from mark on recorded as
  // changed, once, with its state before the first such step.  With undo
  // recording every change, this is what changed since the mark.
  void changes_since(std::uint64_t mark,
                     const std::function<void(const Object& op, const ObjectState& before)>& f) const;

  // Equality of two documents: same tree shape, identical states, same
  // selection and active object by position in the tree.
  bool same_as(const Document& other) const;

  DocumentExtension* extension() const;
  void set_extension(std::unique_ptr<DocumentExtension> extension);

 private:
  struct Impl;
  struct Step;
  Object* make(ObjectState state);
  bool fits(Object*& parent, Object* pred) const;
  void link(Object* op, Object* parent, Object* pred);
  void unlink(Object* op);
  void mark_tree(Object* root, bool in_tree);
  void scrub_selection();
  void record(Step& step, std::int32_t type, Object* op);
  // add_undo past its shortcut for repeated change records.
  bool add_first_undo(std::int32_t type, Object* op);
  void commit(Step step);
  void close_groups();
  void drop_redo();
  void reclaim(Object* root);

  std::unique_ptr<Impl> impl_;
  std::vector<Object*> selection_;
  Object* active_ = nullptr;
};

// ---- the scene file --------------------------------------------------------
// JSON: { "objects": [ { "name", "type", "matrix", "points", "polygons",
// "tangents", "params", "color", "children" } ], "selection": [...],
// "active": "..." }.  Errors come back as "LINE:COL: what is wrong", the
// place of the offending value.
struct SceneError {
  std::string message;
};
// Replaces doc's content (and its undo history) with the scene in text; on
// error doc is unchanged.
std::optional<SceneError> load_scene(std::string_view text, Document& doc);
// The same for a text that arrives a piece at a time: more appends the next
// piece to its argument and answers false at the end.  Reading stops at the
// first error, so garbage costs no more than its first piece.
using SceneSource = std::function<bool(std::string& text)>;
std::optional<SceneError> load_scene(const SceneSource& more, Document& doc);
// The scene file at path (a regular file or a pipe, read as it arrives).
// Every error names the file: "PATH:LINE:COL: what", "cannot read scene
// PATH: the system's reason", or what kind of thing PATH is instead.
// Running out of memory throws std::bad_alloc (doc may then hold part of
// the scene, when memory ran out while its objects were being made).
std::optional<SceneError> load_scene_file(const std::string& path, Document& doc);

// Writes the document as scene text, a piece at a time, doubles so that
// they read back exactly.  A value the file cannot hold (a number that is
// not finite, text that is not UTF-8) is an error naming the object and the
// member, and so is a failing stream; out then holds part of a scene.
std::optional<SceneError> write_scene(std::ostream& out, const Document& doc);
// The whole text at once; empty when write_scene refuses the document.
std::string save_scene(const Document& doc);

// The scene file's rules for text, for what checks or shows text from
// elsewhere: whether it is well-formed UTF-8 (all that the file can hold),
// and text as a message quotes it (what is not printable escaped as \xNN,
// what is long cut).
bool is_utf8_text(std::string_view text);
std::string shown_text(std::string_view text);

}  // namespace host
