// scene/tree.cpp - the document's tree of objects: the type registry, exact
// comparison of states, insertion and removal, cloning, the selection and
// the comparison of whole scenes.  Every walk over objects is a loop that
// follows the links (no recursion), so hierarchies of any width or depth are
// safe.
#include <algorithm>
#include <bit>
#include <string>
#include <unordered_set>

#include "scene/internal.h"

namespace host {

// ---- the type registry -----------------------------------------------------
namespace {

// One row of the registry. Names and ids are both looked up by a linear scan in which the first
// match wins, so each must stay unique in the table.
struct TypeEntry {
  std::int32_t id;
  const char* name;
  std::int32_t base;  // 0 when the type derives from nothing registered
  std::uint32_t info;
};

constexpr std::int32_t kPoint = type_id::kPointObject;

constexpr TypeEntry kTypes[] = {
    {TAVISK_OBJECT_POLYGON, "polygon", kPoint, 0},
    {TAVISK_OBJECT_SPLINE, "spline", kPoint, kInfoSpline},
    {TAVISK_OBJECT_LIGHT, "light", 0, 0},
    {TAVISK_OBJECT_CAMERA, "camera", 0, 0},
    {TAVISK_OBJECT_FFD, "ffd", kPoint, 0},
    {TAVISK_OBJECT_EMITTER, "emitter", 0, 0},
    {TAVISK_OBJECT_ATTRACTOR, "attractor", 0, 0},
    {TAVISK_OBJECT_DEFLECTOR, "deflector", 0, 0},
    {TAVISK_OBJECT_DESTRUCTOR, "destructor", 0, 0},
    {TAVISK_OBJECT_FRICTION, "friction", 0, 0},
    {TAVISK_OBJECT_GRAVITY, "gravity", 0, 0},
    {TAVISK_OBJECT_EXTRUDE, "extrude", 0, 0},
    {TAVISK_OBJECT_LATHE, "lathe", 0, 0},
    {TAVISK_OBJECT_SWEEP, "sweep", 0, 0},
    {TAVISK_OBJECT_WIND, "wind", 0, 0},
    {TAVISK_OBJECT_BEND, "bend", 0, 0},
    {TAVISK_OBJECT_SHEAR, "shear", 0, 0},
    {TAVISK_OBJECT_TAPER, "taper", 0, 0},
    {TAVISK_OBJECT_TWIST, "twist", 0, 0},
    {TAVISK_OBJECT_NULL, "null", 0, 0},
    {TAVISK_OBJECT_WRAP, "wrap", 0, 0},
    {TAVISK_OBJECT_EXPLOSION, "explosion", 0, 0},
    {TAVISK_OBJECT_SHATTER, "shatter", 0, 0},
    {TAVISK_OBJECT_MELT, "melt", 0, 0},
    {TAVISK_OBJECT_SPHERIFY, "spherify", 0, 0},
    {TAVISK_OBJECT_WIND_DEFORMER, "winddeformer", 0, 0},
    {TAVISK_OBJECT_ARRAY, "array", 0, 0},
    {TAVISK_OBJECT_POINT, "point", 0, 0},
    {TAVISK_OBJECT_CUBE, "cube", 0, 0},
    {TAVISK_OBJECT_SPHERE, "sphere", 0, 0},
    {TAVISK_OBJECT_PLATONIC, "platonic", 0, 0},
    {TAVISK_OBJECT_CONE, "cone", 0, 0},
    {TAVISK_OBJECT_TORUS, "torus", 0, 0},
    {TAVISK_OBJECT_DISC, "disc", 0, 0},
    {TAVISK_OBJECT_TUBE, "tube", 0, 0},
    {TAVISK_OBJECT_FIGURE, "figure", 0, 0},
    {TAVISK_OBJECT_PYRAMID, "pyramid", 0, 0},
    {TAVISK_OBJECT_PLANE, "plane", 0, 0},
    {TAVISK_OBJECT_LANDSCAPE, "landscape", 0, 0},
    {TAVISK_OBJECT_CYLINDER, "cylinder", 0, 0},
    {TAVISK_OBJECT_CAPSULE, "capsule", 0, 0},
    {TAVISK_OBJECT_OIL_TANK, "oiltank", 0, 0},
    {TAVISK_OBJECT_RELIEF, "relief", 0, 0},
    {TAVISK_OBJECT_SINGLE_POLYGON, "singlepolygon", 0, 0},
    {TAVISK_OBJECT_SPLINE_PROFILE, "profile", 0, kInfoSpline},
    {TAVISK_OBJECT_SPLINE_FLOWER, "flower", 0, kInfoSpline},
    {TAVISK_OBJECT_SPLINE_FORMULA, "formula", 0, kInfoSpline},
    {TAVISK_OBJECT_SPLINE_TEXT, "text", 0, kInfoSpline},
    {TAVISK_OBJECT_SPLINE_NSIDE, "nside", 0, kInfoSpline},
    {TAVISK_OBJECT_SPLINE_4SIDE, "4side", 0, kInfoSpline},
    {TAVISK_OBJECT_SPLINE_CIRCLE, "circle", 0, kInfoSpline},
    {TAVISK_OBJECT_SPLINE_ARC, "arc", 0, kInfoSpline},
    {TAVISK_OBJECT_SPLINE_CISSOID, "cissoid", 0, kInfoSpline},
    {TAVISK_OBJECT_SPLINE_CYCLOID, "cycloid", 0, kInfoSpline},
    {TAVISK_OBJECT_SPLINE_HELIX, "helix", 0, kInfoSpline},
    {TAVISK_OBJECT_SPLINE_RECTANGLE, "rectangle", 0, kInfoSpline},
    {TAVISK_OBJECT_SPLINE_STAR, "star", 0, kInfoSpline},
    {TAVISK_OBJECT_SPLINE_COGWHEEL, "cogwheel", 0, kInfoSpline},
    {TAVISK_OBJECT_SPLINE_CONTOUR, "contour", 0, kInfoSpline},
};

// Returns null for an id that has no row; callers choose their own fallback for that.
const TypeEntry* find_type(std::int32_t id) {
  for (const TypeEntry& entry : kTypes)
    if (entry.id == id) return &entry;
  return nullptr;
}

// Comparing bit patterns makes equality exact: 0.0 and -0.0 differ, while a NaN equals a NaN with
// the same bits, which == would deny.
std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }

bool same_vector(const TaviskVector& a, const TaviskVector& b) {
  return bits(a.x) == bits(b.x) && bits(a.y) == bits(b.y) && bits(a.z) == bits(b.z);
}

bool same_spline(const SplineData& a, const SplineData& b) {
  // The sizes must agree before the loop, which indexes b by the length of a.
  if (a.knots.size() != b.knots.size()) return false;
  for (std::size_t i = 0; i < a.knots.size(); ++i)
    if (bits(a.knots[i].position) != bits(b.knots[i].position) ||
        bits(a.knots[i].value) != bits(b.knots[i].value))
      return false;
  return true;
}

template <class T, class Same>
bool same_list(const std::vector<T>& a, const std::vector<T>& b, Same same) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!same(a[i], b[i])) return false;
  return true;
}

// Positions of the objects of a document's tree in depth-first order.
std::unordered_map<const Object*, std::size_t> positions(const Document& doc) {
  std::unordered_map<const Object*, std::size_t> out;
  std::size_t n = 0;
  for (const Object* op = doc.first(); op != nullptr; op = walk_next(op, nullptr)) out[op] = n++;
  return out;
}

// An object outside the index, null included, gets the largest size_t, which no real position
// reaches. Two absent objects therefore compare as equal positions.
std::size_t position_of(const std::unordered_map<const Object*, std::size_t>& index,
                        const Object* op) {
  const auto it = index.find(op);
  return it == index.end() ? static_cast<std::size_t>(-1) : it->second;
}

}  // namespace

// The match is exact, case included. A number written by type_name for an unregistered id is not
// parsed back here.
std::optional<std::int32_t> type_from_name(std::string_view name) {
  for (const TypeEntry& entry : kTypes)
    if (name == entry.name) return entry.id;
  return std::nullopt;
}

// An id without a row is shown as its decimal number, so the result is never empty for an unknown
// type.
std::string type_name(std::int32_t type) {
  const TypeEntry* entry = find_type(type);
  return entry != nullptr ? std::string(entry->name) : std::to_string(type);
}

bool type_is_instance_of(std::int32_t type, std::int32_t base) {
  // The registry's chains are at most two long; the bound guards a table edit
  // that would make a cycle.
  for (int hops = 0; hops < 8 && type != 0; ++hops) {
    // Equality is tested before the lookup, so an unregistered type still counts as an instance of
    // itself. For a spline asked about kPoint, the first pass fails and moves to the row's base,
    // and the second pass matches.
    if (type == base) return true;
    const TypeEntry* entry = find_type(type);
    if (entry == nullptr) return false;
    type = entry->base;
  }
  return false;
}

std::uint32_t type_info(std::int32_t type) {
  const TypeEntry* entry = find_type(type);
  return entry != nullptr ? entry->info : 0;
}

// ---- exact comparison --------------------------------------------------------
bool identical(const TaviskVector& a, const TaviskVector& b) { return same_vector(a, b); }

bool identical(const TaviskMatrix& a, const TaviskMatrix& b) {
  return same_vector(a.off, b.off) && same_vector(a.v1, b.v1) && same_vector(a.v2, b.v2) &&
         same_vector(a.v3, b.v3);
}

bool identical(const TaviskColorProperties& a, const TaviskColorProperties& b) {
  return a.use_color == b.use_color && same_vector(a.color, b.color) && a.xray == b.xray;
}

bool identical(const Value& a, const Value& b) {
  // Both values must hold the same alternative; this is what lets each std::get on b below succeed
  // without throwing.
  if (a.index() != b.index()) return false;
  if (const auto* x = std::get_if<double>(&a)) return bits(*x) == bits(std::get<double>(b));
  if (const auto* x = std::get_if<TaviskVector>(&a)) return same_vector(*x, std::get<TaviskVector>(b));
  if (const auto* x = std::get_if<SplineData>(&a)) return same_spline(*x, std::get<SplineData>(b));
  if (const auto* x = std::get_if<std::int32_t>(&a)) return *x == std::get<std::int32_t>(b);
  if (const auto* x = std::get_if<bool>(&a)) return *x == std::get<bool>(b);
  // Reached only when no branch above matched, so it assumes a string. A new alternative in Value
  // needs its own branch before this line, or std::get throws here.
  return std::get<std::string>(a) == std::get<std::string>(b);
}

bool identical(const Container& a, const Container& b) {
  if (a.values.size() != b.values.size()) return false;
  // Equal sizes let y advance without an end test of its own. Entries are compared pairwise in
  // iteration order, keys as well as values.
  for (auto x = a.values.begin(), y = b.values.begin(); x != a.values.end(); ++x, ++y)
    if (x->first != y->first || !identical(x->second, y->second)) return false;
  return true;
}

bool identical(const ObjectState& a, const ObjectState& b) {
  const auto same_polygon = [](const Polygon& p, const Polygon& q) {
    return p.a == q.a && p.b == q.b && p.c == q.c && p.d == q.d;
  };
  const auto same_tangent = [](const Tangent& p, const Tangent& q) {
    return same_vector(p.a, q.a) && same_vector(p.b, q.b);
  };
  // The type, name and other small parts come first, so && usually settles a difference before the
  // long point and polygon lists are walked.
  return a.type == b.type && a.name == b.name && identical(a.ml, b.ml) &&
         identical(a.params, b.params) && same_list(a.points, b.points, same_vector) &&
         same_list(a.polygons, b.polygons, same_polygon) &&
         same_list(a.tangents, b.tangents, same_tangent) && identical(a.color, b.color);
}

// ---- the document --------------------------------------------------------------
Document::Document() : impl_(std::make_unique<Impl>()) {}
// Defined here rather than in the header because destroying Impl needs its full definition, which
// internal.h supplies.
Document::~Document() = default;

Object* Document::first() const { return impl_->first; }

// The vector is a copy of the links at this moment, parents before children, so a caller may
// relink objects while looping over it.
std::vector<Object*> Document::all() const {
  std::vector<Object*> out;
  for (Object* op = impl_->first; op != nullptr; op = walk_next(op, nullptr)) out.push_back(op);
  return out;
}

// When several objects share the name, the first in depth-first order is returned.
Object* Document::find(std::string_view name) const {
  for (Object* op = impl_->first; op != nullptr; op = walk_next(op, nullptr))
    if (op->state.name == name) return op;
  return nullptr;
}

// Looks the address up without reading through op, so it can be asked about a pointer that may
// belong to another document or to nothing. Detached objects count as owned too.
bool Document::owns(const Object* op) const {
  if (op == nullptr) return false;
  if (op == impl_->owned_hit) return true;
  if (impl_->pool.count(op) == 0) return false;
  // Remembered for the shortcut above and for add_undo, which relies on it to skip the lookup.
  // Whatever erases from the pool must reset it first.
  impl_->owned_hit = op;
  return true;
}

// The pool takes ownership, and the returned pointer is valid until reclaim or clear erases the
// entry. The object is not linked anywhere yet.
Object* Document::make(ObjectState state) {
  auto owned = std::make_unique<Object>(Object::Key{}, this);
  owned->state = std::move(state);
  Object* op = owned.get();
  impl_->pool.emplace(op, std::move(owned));
  return op;
}

// op is a detached root; parent and pred say where it goes (pred after which,
// else first below parent, else first at the top level).
void Document::link(Object* op, Object* parent, Object* pred) {
  // A reference to the head pointer itself, so the same assignment below updates either a parent's
  // first child or the document's first root. Nothing here checks that pred is a child of parent;
  // fits settles that beforehand.
  Object*& head = parent != nullptr ? parent->first_child_ : impl_->first;
  Object* next = pred != nullptr ? pred->next_ : head;
  if (pred != nullptr)
    pred->next_ = op;
  else
    head = op;
  if (next != nullptr) next->pred_ = op;
  op->parent_ = parent;
  op->pred_ = pred;
  op->next_ = next;
}

// Closes the gap between the neighbours and clears op's outward links, but leaves its children
// attached, so the whole subtree comes out in one piece. The in_tree_ flags stay as they were; the
// callers follow up with mark_tree.
void Document::unlink(Object* op) {
  if (op->pred_ != nullptr)
    op->pred_->next_ = op->next_;
  else if (op->parent_ != nullptr)
    op->parent_->first_child_ = op->next_;
  else if (impl_->first == op)
    impl_->first = op->next_;
  // Must run before the next line clears the links it reads.
  if (op->next_ != nullptr) op->next_->pred_ = op->pred_;
  op->parent_ = op->pred_ = op->next_ = nullptr;
}

// The walk stops at root, so root's siblings keep their flags.
void Document::mark_tree(Object* root, bool in_tree) {
  for (Object* op = root; op != nullptr; op = walk_next(op, root)) op->in_tree_ = in_tree;
}

void Document::scrub_selection() {
  // The selection is open to callers: check ownership before looking inside.
  std::erase_if(selection_, [this](const Object* op) { return !owns(op) || !op->in_tree(); });
  // The order of the tests matters: in_tree() may be read only once owns has confirmed the
  // pointer.
  if (active_ != nullptr && (!owns(active_) || !active_->in_tree())) active_ = nullptr;
}

// Decides whether a place is valid and completes it: with pred given, parent is overwritten by
// pred's parent, so a caller may pass pred alone. A parent that contradicts pred is refused. With
// both null the place is the top level.
bool Document::fits(Object*& parent, Object* pred) const {
  if (pred != nullptr) {
    if (!owns(pred) || !pred->in_tree_) return false;
    if (parent != nullptr && parent != pred->parent_) return false;
    parent = pred->parent_;
    return true;
  }
  return parent == nullptr || (owns(parent) && parent->in_tree_);
}

Object* Document::create(ObjectState state, Object* parent, Object* pred) {
  // Checked before make, so a refused place leaves no stray object in the pool.
  if (!fits(parent, pred)) return nullptr;
  Object* op = make(std::move(state));
  link(op, parent, pred);
  // A fresh object has no children, so setting its own flag is enough and mark_tree is not needed.
  op->in_tree_ = true;
  return op;
}

// The copy is a detached root that this document owns; it enters the tree only through insert.
// Only states are copied, not undo records or selection.
Object* Document::clone(const Object& src, bool with_children) {
  Object* root = make(src.state);
  if (!with_children) return root;
  // Walks the source below src and builds the copy in step: d is the copy of s.
  const Object* s = &src;
  Object* d = root;
  while (true) {
    // Going down, the child is linked first below d, which has no children yet at that point.
    if (s->down() != nullptr) {
      s = s->down();
      Object* child = make(s->state);
      link(child, d, nullptr);
      d = child;
      continue;
    }
    // Climbs both trees together until a level has a next sibling. If src holds A and B, and A
    // holds A1, the walk copies A and A1, climbs from A1 to A, then links the copy of B after the
    // copy of A.
    while (s != &src && s->next() == nullptr) {
      s = s->up();
      d = d->parent_;
    }
    // Back at src the copy is complete. Leaving before next() is read keeps src's own siblings out
    // of it.
    if (s == &src) break;
    s = s->next();
    Object* sibling = make(s->state);
    link(sibling, d->parent_, d);
    d = sibling;
  }
  return root;
}

namespace {

// The name with ".1", ".2", ... appended until no object at the level (the
// chain from first) bears it.
std::string unique_name(const std::string& name, const Object* first) {
  bool taken = false;
  // A first pass without building a set, as a free name needs nothing more.
  for (const Object* op = first; op != nullptr && !taken; op = op->next())
    taken = op->state.name == name;
  if (!taken) return name;
  // The set holds views into the objects' own names, so no name at this level may change while it
  // is in use.
  std::unordered_set<std::string_view> names;
  for (const Object* op = first; op != nullptr; op = op->next()) names.insert(op->state.name);
  // With "Cube" and "Cube.1" at the level, k = 1 is taken and k = 2 gives "Cube.2". The loop ends
  // because the level holds finitely many names.
  for (std::size_t k = 1;; ++k) {
    std::string candidate = name + "." + std::to_string(k);
    if (names.count(candidate) == 0) return candidate;
  }
}

}  // namespace

bool Document::insert(Object* op, Object* parent, Object* pred, bool check_names) {
  // Only a detached root may be inserted. An object inside a removed subtree still has a parent
  // and is refused, since linking it would leave that parent pointing at it.
  if (!owns(op) || op->in_tree_ || op->parent_ != nullptr) return false;
  if (!fits(parent, pred)) return false;
  if (check_names) {
    // Relies on fits having filled in parent from pred. The name is chosen before linking, or op
    // would collide with itself; only op is renamed, not its descendants.
    const Object* level = parent != nullptr ? parent->first_child_ : impl_->first;
    op->state.name = unique_name(op->state.name, level);
  }
  link(op, parent, pred);
  mark_tree(op, true);
  return true;
}

// The object stays in the pool, so pointers to it remain valid and it can be inserted again. No
// undo step is recorded here.
bool Document::remove(Object* op) {
  if (!owns(op) || !op->in_tree_) return false;
  unlink(op);
  mark_tree(op, false);
  // Runs after mark_tree, because it drops selected objects by their cleared in_tree_ flag,
  // descendants of op included.
  scrub_selection();
  return true;
}

// Frees every object, so all pointers into the document become invalid. The selection, undo steps
// and lookup shortcut go first because they hold such pointers. next_serial is not reset, so marks
// taken earlier still order correctly against later steps; the extension stays as well.
void Document::clear() {
  selection_.clear();
  active_ = nullptr;
  impl_->first = nullptr;
  impl_->undo.clear();
  impl_->redo.clear();
  impl_->open.reset();
  impl_->depth = 0;
  impl_->owned_hit = nullptr;
  impl_->pool.clear();
}

// Mode 0 makes op the whole selection, mode 1 adds it and mode 2 takes it out. A null op is
// accepted only with mode 0 and clears everything. A false return leaves the selection unchanged.
bool Document::set_active(Object* op, int mode) {
  if (op == nullptr) {
    if (mode != 0) return false;
    selection_.clear();
    active_ = nullptr;
    return true;
  }
  if (!owns(op) || !op->in_tree_) return false;
  switch (mode) {
    case 0:
      selection_.assign(1, op);
      active_ = op;
      return true;
    case 1:
      // Adding an object already selected keeps its position and only makes it active.
      if (std::find(selection_.begin(), selection_.end(), op) == selection_.end())
        selection_.push_back(op);
      active_ = op;
      return true;
    case 2:
      std::erase(selection_, op);
      // No other selected object is promoted, so a selection can exist without an active object.
      if (active_ == op) active_ = nullptr;
      return true;
    default:
      return false;
  }
}

// Takes the list in the given order, then drops entries that are not in this tree. Duplicates are
// kept, and active need not be part of the list.
void Document::set_selection(std::vector<Object*> selection, Object* active) {
  selection_ = std::move(selection);
  active_ = active;
  scrub_selection();
}

bool Document::same_as(const Document& other) const {
  const Object* a = first();
  const Object* b = other.first();
  while (a != nullptr && b != nullptr) {
    if (!identical(a->state, b->state)) return false;
    // Equal states in walk order do not prove equal shape: A with child B visits the same sequence
    // as siblings A and B. Comparing the presence of links at each object tells them apart.
    if ((a->down() == nullptr) != (b->down() == nullptr)) return false;
    if ((a->next() == nullptr) != (b->next() == nullptr)) return false;
    a = walk_next(a, nullptr);
    b = walk_next(b, nullptr);
  }
  if (a != nullptr || b != nullptr) return false;
  if (selection_.size() != other.selection_.size()) return false;
  // Skips building the two position maps when nothing is selected or active on either side.
  if (selection_.empty() && active_ == nullptr && other.active_ == nullptr) return true;
  const auto mine = positions(*this);
  const auto theirs = positions(other);
  // Pointers differ between documents, so selected objects are matched by their place in the walk.
  // The order of the selection counts: picking the same two objects in reverse makes the scenes
  // differ.
  for (std::size_t i = 0; i < selection_.size(); ++i)
    if (position_of(mine, selection_[i]) != position_of(theirs, other.selection_[i])) return false;
  return position_of(mine, active_) == position_of(theirs, other.active_);
}

// The document keeps ownership; the pointer is null while none is set and ends with the next
// set_extension.
DocumentExtension* Document::extension() const { return impl_->extension.get(); }

void Document::set_extension(std::unique_ptr<DocumentExtension> extension) {
  impl_->extension = std::move(extension);
}

}  // namespace host
