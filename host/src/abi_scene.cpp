// abi_scene.cpp - the scene's share of the host table: documents, objects,
// parameter containers, object arrays, link translators, and the host
// commands, events, modelling commands and host libraries that act on the
// scene.  Each entry finds the live host, checks the handles it was given
// (a stale or foreign handle is answered with failure, never dereferenced),
// does the work on the scene model and journals the effect.
//
// Handles: a TaviskDocument* is the host's Document, a TaviskObject* one of
// its Objects; containers, object arrays and link translators are small
// host objects kept with the document, so that they go when the host goes.
#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>
#include <unordered_map>

#include "host/host.h"
#include "host_impl.h"
#include "scene_abi.h"

namespace host {
namespace {

struct ObjectArray {
  std::vector<Object*> objects;
};

struct Translator {
  Document* doc = nullptr;  // set by init
};

// The handles the scene's entries have given out and not yet taken back.
struct SceneHandles final : DocumentExtension {
  std::unordered_map<const void*, std::unique_ptr<Container>> containers;
  std::unordered_map<const void*, std::unique_ptr<ObjectArray>> arrays;
  std::unordered_map<const void*, std::unique_ptr<Translator>> translators;
};

SceneHandles& handles(Host& h) {
  Document& doc = h.document();
  if (auto* mine = dynamic_cast<SceneHandles*>(doc.extension())) return *mine;
  auto fresh = std::make_unique<SceneHandles>();
  SceneHandles& out = *fresh;
  doc.set_extension(std::move(fresh));
  return out;
}

template <class T>
T* lookup(const std::unordered_map<const void*, std::unique_ptr<T>>& map, const void* handle) {
  const auto it = map.find(handle);
  return it == map.end() ? nullptr : it->second.get();
}

// Journals an entry whose text is built only when the journal keeps it, so
// that a disabled journal costs a counter and no formatting.
template <class MakeText>
void note(Host& h, std::string_view kind, MakeText make_text) {
  Journal& journal = h.journal();
  if (journal.enabled())
    journal.add(kind, std::string(make_text()));
  else
    journal.tally(kind);
}

// ---- handles ---------------------------------------------------------------
TaviskDocument* to_handle(Document* doc) { return reinterpret_cast<TaviskDocument*>(doc); }
TaviskObject* to_handle(Object* op) { return reinterpret_cast<TaviskObject*>(op); }
TaviskContainer* to_handle(Container* bc) { return reinterpret_cast<TaviskContainer*>(bc); }
TaviskObjectArray* to_handle(ObjectArray* a) { return reinterpret_cast<TaviskObjectArray*>(a); }
TaviskLinkTranslator* to_handle(Translator* t) { return reinterpret_cast<TaviskLinkTranslator*>(t); }

// The function of the entry that called a helper, for misuse lines (the
// default argument __builtin_FUNCTION() names the calling function).
using Where = const char*;

// The table an entry of this file belongs to, by its function's prefix.
struct EntryPrefix {
  std::string_view prefix;
  std::string_view table;
};
constexpr EntryPrefix kEntryPrefixes[] = {{"doc_", "documents"},      {"obj_", "objects"},
                                          {"bc_", "containers"},      {"array_", "object_arrays"},
                                          {"trans_", "link_translators"}};

// A handle that is not live as the kind the entry takes: misuse (core.h).
void misuse(Host& h, std::string_view kind, const void* handle, Where where) {
  std::string_view name = function_name(where);
  std::string entry = "commands." + std::string(name);
  for (const EntryPrefix& e : kEntryPrefixes)
    if (name.substr(0, e.prefix.size()) == e.prefix)
      entry = std::string(e.table) + "." + std::string(name.substr(e.prefix.size()));
  report_misuse(h.journal(), h.accounting(), entry, kind, handle);
}

// Each lookup answers null for a null handle, and for any other handle that
// is not live as its kind, which it reports as misuse of the calling entry.
Document* doc_of(Host& h, const TaviskDocument* handle, Where where = __builtin_FUNCTION()) {
  Document& doc = h.document();
  if (handle == to_handle(&doc)) return &doc;
  if (handle != nullptr) misuse(h, "document", handle, where);
  return nullptr;
}

Object* object_of(Host& h, const TaviskObject* handle, Where where = __builtin_FUNCTION()) {
  auto* op = reinterpret_cast<Object*>(const_cast<TaviskObject*>(handle));
  if (h.document().owns(op)) return op;
  if (handle != nullptr) misuse(h, "object", handle, where);
  return nullptr;
}

template <class T>
T* checked(Host& h, const std::unordered_map<const void*, std::unique_ptr<T>>& map,
           const void* handle, std::string_view kind, Where where) {
  T* found = lookup(map, handle);
  if (found == nullptr && handle != nullptr) misuse(h, kind, handle, where);
  return found;
}

Container* container_of(Host& h, const TaviskContainer* handle, Where where = __builtin_FUNCTION()) {
  return checked(h, handles(h).containers, handle, "container", where);
}

ObjectArray* array_of(Host& h, const TaviskObjectArray* handle, Where where = __builtin_FUNCTION()) {
  return checked(h, handles(h).arrays, handle, "objectarray", where);
}

Translator* translator_of(Host& h, const TaviskLinkTranslator* handle,
                          Where where = __builtin_FUNCTION()) {
  return checked(h, handles(h).translators, handle, "translator", where);
}

// The live host with a valid object, for the many entries that need both.
struct Target {
  Host* host = nullptr;
  Object* op = nullptr;
  explicit operator bool() const { return op != nullptr; }
};

Target target(TaviskObject* handle, Where where = __builtin_FUNCTION()) {
  Host* h = Host::current();
  if (h == nullptr) return {};
  return {h, object_of(*h, handle, where)};
}

const std::string& name_of(const Object* op) { return op->state.name; }

Container* new_container(Host& h, Container content) {
  auto owned = std::make_unique<Container>(std::move(content));
  Container* bc = owned.get();
  handles(h).containers.emplace(bc, std::move(owned));
  h.accounting().acquire("container", bc);
  return bc;
}

ObjectArray* new_array(Host& h) {
  auto owned = std::make_unique<ObjectArray>();
  ObjectArray* array = owned.get();
  handles(h).arrays.emplace(array, std::move(owned));
  h.accounting().acquire("objectarray", array);
  return array;
}

// ---- documents ----------------------------------------------------------------
TaviskDocument* doc_active() {
  Host* h = Host::current();
  if (h == nullptr || h->active_document_missing()) return nullptr;
  return to_handle(&h->document());
}

int32_t doc_get_active_objects(TaviskDocument* d, TaviskObjectArray* a, int32_t /*flags*/) {
  Host* h = Host::current();
  if (h == nullptr) return 0;
  Document* doc = doc_of(*h, d);
  ObjectArray* array = array_of(*h, a);
  if (doc == nullptr || array == nullptr) return 0;
  array->objects = doc->selection();
  return 1;
}

TaviskObject* doc_get_first_object(TaviskDocument* d) {
  Host* h = Host::current();
  Document* doc = h != nullptr ? doc_of(*h, d) : nullptr;
  return doc != nullptr ? to_handle(doc->first()) : nullptr;
}

int32_t doc_insert_object(TaviskDocument* d, TaviskObject* o, TaviskObject* p, TaviskObject* q,
                          int32_t check_names) {
  Host* h = Host::current();
  if (h == nullptr) return 0;
  Document* doc = doc_of(*h, d);
  Object* op = object_of(*h, o);
  Object* parent = object_of(*h, p);
  Object* pred = object_of(*h, q);
  if (doc == nullptr || op == nullptr) return 0;
  if ((p != nullptr && parent == nullptr) || (q != nullptr && pred == nullptr)) return 0;
  if (!doc->insert(op, parent, pred, check_names != 0)) return 0;
  h->accounting().release("object", op);  // the document owns it now
  note(*h, "set", [&] { return "insert " + name_of(op) + (check_names != 0 ? " 1" : " 0"); });
  return 1;
}

int32_t doc_set_active_object(TaviskDocument* d, TaviskObject* o, int32_t mode) {
  Host* h = Host::current();
  if (h == nullptr) return 0;
  Document* doc = doc_of(*h, d);
  Object* op = object_of(*h, o);
  if (doc == nullptr || (o != nullptr && op == nullptr)) return 0;
  if (!doc->set_active(op, mode)) return 0;
  note(*h, "set", [&] { return "active " + (op != nullptr ? name_of(op) : std::string("-")); });
  return 1;
}

int32_t doc_start_undo(TaviskDocument* d) {
  Host* h = Host::current();
  Document* doc = h != nullptr ? doc_of(*h, d) : nullptr;
  if (doc == nullptr) return 0;
  doc->start_undo();
  note(*h, "undo", [] { return "start"; });
  return 1;
}

int32_t doc_end_undo(TaviskDocument* d) {
  Host* h = Host::current();
  Document* doc = h != nullptr ? doc_of(*h, d) : nullptr;
  if (doc == nullptr || !doc->end_undo()) return 0;
  note(*h, "undo", [] { return "end"; });
  return 1;
}

// Kept apart from doc_add_undo, which a mirror run calls millions of times,
// so that building the text costs that path nothing while the journal is off.
void note_undo(Host& h, int32_t type, Object* op) {
  note(h, "undo", [&] { return (type == TAVISK_UNDO_CHANGE ? "CHANGE " : "NEWOBJ ") + name_of(op); });
}

int32_t doc_add_undo(TaviskDocument* d, int32_t type, TaviskObject* o) {
  Host* h = Host::current();
  if (h == nullptr) return 0;
  Document* doc = doc_of(*h, d);
  // add_undo refuses an object the document does not own, so the handle
  // needs no test of its own here.
  auto* op = reinterpret_cast<Object*>(o);
  if (doc == nullptr) return 0;
  if (!doc->add_undo(type, op)) {
    if (op != nullptr && !doc->owns(op)) misuse(*h, "object", op, __builtin_FUNCTION());
    return 0;
  }
  Journal& journal = h->journal();
  if (journal.enabled())
    note_undo(*h, type, op);
  else
    journal.tally("undo");
  return 1;
}

const TaviskDocumentTable kDocuments = {
    doc_active,         doc_get_active_objects, doc_get_first_object, doc_insert_object,
    doc_set_active_object, doc_start_undo,      doc_end_undo,         doc_add_undo,
};

// ---- objects -------------------------------------------------------------------
int32_t obj_get_type(TaviskObject* o) {
  const Target t = target(o);
  return t ? t.op->state.type : 0;
}

int32_t obj_is_instance_of(TaviskObject* o, int32_t type) {
  const Target t = target(o);
  return t && t.op->is_instance_of(type) ? 1 : 0;
}

uint32_t obj_get_info(TaviskObject* o) {
  const Target t = target(o);
  return t ? t.op->info() : 0;
}

int32_t obj_get_name(TaviskObject* o, TaviskTextSink sink) {
  const Target t = target(o);
  return t && write_text(sink, name_of(t.op)) ? 1 : 0;
}

int32_t obj_set_name(TaviskObject* o, const char* text, size_t length) {
  const Target t = target(o);
  if (!t) return 0;
  std::string name = text_of(text, length);
  note(*t.host, "set", [&] { return "name " + name_of(t.op) + " -> " + name; });
  t.op->state.name = std::move(name);
  return 1;
}

// An object read, for the read log (core.h).
void note_read(Host& h, std::string_view what, const Object* op) {
  if (h.journal().reads()) h.journal().add("read", std::string(what) + " " + name_of(op));
}

int32_t obj_get_matrix(TaviskObject* o, TaviskMatrix* out) {
  const Target t = target(o);
  if (!t || out == nullptr) return 0;
  note_read(*t.host, "matrix", t.op);
  *out = t.op->state.ml;
  return 1;
}

int32_t obj_set_matrix(TaviskObject* o, const TaviskMatrix* m) {
  const Target t = target(o);
  if (!t || m == nullptr) return 0;
  t.op->state.ml = *m;
  note(*t.host, "set", [&] { return "matrix " + name_of(t.op); });
  return 1;
}

int32_t obj_get_position(TaviskObject* o, TaviskVector* out) {
  const Target t = target(o);
  if (!t || out == nullptr) return 0;
  note_read(*t.host, "position", t.op);
  *out = t.op->state.ml.off;
  return 1;
}

int32_t obj_set_position(TaviskObject* o, const TaviskVector* v) {
  const Target t = target(o);
  if (!t || v == nullptr) return 0;
  t.op->state.ml.off = *v;
  note(*t.host, "set", [&] { return "position " + name_of(t.op); });
  return 1;
}

TaviskObject* obj_get_up(TaviskObject* o) {
  const Target t = target(o);
  return t ? to_handle(t.op->up()) : nullptr;
}
TaviskObject* obj_get_down(TaviskObject* o) {
  const Target t = target(o);
  return t ? to_handle(t.op->down()) : nullptr;
}
TaviskObject* obj_get_next(TaviskObject* o) {
  const Target t = target(o);
  return t ? to_handle(t.op->next()) : nullptr;
}
TaviskObject* obj_get_pred(TaviskObject* o) {
  const Target t = target(o);
  return t ? to_handle(t.op->pred()) : nullptr;
}

TaviskContainer* obj_get_data(TaviskObject* o) {
  const Target t = target(o);
  if (!t || t.host->faults().should_fail(Fault::ContainerCreate)) return nullptr;
  note_read(*t.host, "data", t.op);
  return to_handle(new_container(*t.host, t.op->state.params));
}

int32_t obj_set_data(TaviskObject* o, const TaviskContainer* b, int32_t add) {
  const Target t = target(o);
  if (!t) return 0;
  const Container* bc = container_of(*t.host, b);
  if (bc == nullptr) return 0;
  Container& params = t.op->state.params;
  if (add == 0) {
    params = *bc;
  } else {
    for (const auto& [id, value] : bc->values) params.values.insert_or_assign(id, value);
  }
  note(*t.host, "set", [&] { return "data " + name_of(t.op); });
  return 1;
}

int32_t clamp_count(std::size_t n) {
  return static_cast<int32_t>(std::min<std::size_t>(n, std::numeric_limits<int32_t>::max()));
}

int32_t obj_tag_data_count(TaviskObject* o, int32_t tag_type) {
  const Target t = target(o);
  if (!t) return 0;
  const ObjectState& s = t.op->state;
  switch (tag_type) {
    case TAVISK_TAG_POINTS: return clamp_count(s.points.size());
    case TAVISK_TAG_TANGENTS: return clamp_count(s.tangents.size());
    case TAVISK_TAG_POLYGONS: return clamp_count(s.polygons.size());
    default: return 0;
  }
}

// The first entry of the object's only tag of that type, in the layout the
// table promises: points as TaviskVector, tangents as two, polygons as four
// int32.
void* tag_data(ObjectState& s, int32_t tag_type) {
  static_assert(sizeof(Tangent) == 2 * sizeof(TaviskVector));
  static_assert(sizeof(Polygon) == 4 * sizeof(int32_t));
  switch (tag_type) {
    case TAVISK_TAG_POINTS: return s.points.empty() ? nullptr : s.points.data();
    case TAVISK_TAG_TANGENTS: return s.tangents.empty() ? nullptr : s.tangents.data();
    case TAVISK_TAG_POLYGONS: return s.polygons.empty() ? nullptr : s.polygons.data();
    default: return nullptr;
  }
}

void* obj_tag_data_writable(TaviskObject* o, int32_t tag_type, int32_t index) {
  const Target t = target(o);
  if (!t || index != 0) return nullptr;
  void* data = tag_data(t.op->state, tag_type);
  if (data != nullptr)
    note(*t.host, "tagdata", [&] { return name_of(t.op) + " " + std::to_string(tag_type); });
  return data;
}

int32_t obj_set_color_properties(TaviskObject* o, const TaviskColorProperties* props) {
  const Target t = target(o);
  if (!t || props == nullptr) return 0;
  t.op->state.color = *props;
  note(*t.host, "set", [&] {
    return "color " + name_of(t.op) + " " + std::to_string(props->use_color) + " " +
           number(props->color.x) + " " + number(props->color.y) + " " + number(props->color.z) +
           " " + std::to_string(props->xray);
  });
  return 1;
}

int32_t obj_get_color_properties(TaviskObject* o, TaviskColorProperties* out) {
  const Target t = target(o);
  if (!t || out == nullptr) return 0;
  *out = t.op->state.color;
  return 1;
}

TaviskObject* obj_clone(TaviskObject* o, int32_t copy_flags, TaviskLinkTranslator* trans) {
  const Target t = target(o);
  if (!t) return nullptr;
  if (trans != nullptr && translator_of(*t.host, trans) == nullptr) return nullptr;
  if (t.host->faults().should_fail(Fault::Clone)) return nullptr;
  const bool with_children = (copy_flags & TAVISK_COPY_NO_HIERARCHY) == 0;
  Object* clone = t.host->document().clone(*t.op, with_children);
  // Counted until a document takes it, so that a clone nobody inserts shows.
  t.host->accounting().acquire("object", clone, name_of(clone));
  note(*t.host, "clone", [&] { return name_of(t.op) + " " + std::to_string(copy_flags); });
  return to_handle(clone);
}

int32_t obj_message(TaviskObject* o, int32_t id, void* data) {
  const Target t = target(o);
  if (!t) return 0;
  note(*t.host, "message", [&] {
    std::string text = std::to_string(id) + " " + name_of(t.op);
    if (id == 1 && data != nullptr) {
      const auto* changed = static_cast<const TaviskPointsChanged*>(data);
      text += " " + std::to_string(changed->old_count) + " " + std::to_string(changed->new_count) +
              " " + std::to_string(changed->flags);
    }
    return text;
  });
  return 1;
}

const TaviskObjectTable kObjects = {
    obj_get_type,       obj_is_instance_of,     obj_get_info,         obj_get_name,
    obj_set_name,       obj_get_matrix,         obj_set_matrix,       obj_get_position,
    obj_set_position,   obj_get_up,             obj_get_down,         obj_get_next,
    obj_get_pred,       obj_get_data,           obj_set_data,         obj_tag_data_count,
    obj_tag_data_writable, obj_set_color_properties, obj_get_color_properties, obj_clone,
    obj_message,
};

// ---- containers ------------------------------------------------------------------
// The container behind a handle, or null (no host, or not a live container).
Container* live_container(const TaviskContainer* b, Where where = __builtin_FUNCTION()) {
  Host* h = Host::current();
  return h != nullptr ? container_of(*h, b, where) : nullptr;
}

// The kind words of the read log, by value type.
template <class T>
constexpr const char* kKindWord = "";
template <> constexpr const char* kKindWord<int32_t> = "int";
template <> constexpr const char* kKindWord<double> = "float";
template <> constexpr const char* kKindWord<bool> = "bool";
template <> constexpr const char* kKindWord<TaviskVector> = "vector";
template <> constexpr const char* kKindWord<std::string> = "string";
template <> constexpr const char* kKindWord<SplineData> = "spline";

// A read or write of a container value, for the read log (core.h).
void note_access(std::string_view kind, int32_t id, const char* word) {
  Host* h = Host::current();
  if (h != nullptr && h->journal().reads()) h->journal().add(kind, std::to_string(id) + " " + word);
}

template <class T>
const T* value_in(const TaviskContainer* b, int32_t id, Where where = __builtin_FUNCTION()) {
  const Container* bc = live_container(b, where);
  if (bc == nullptr) return nullptr;
  note_access("read", id, kKindWord<T>);
  const auto it = bc->values.find(id);
  return it == bc->values.end() ? nullptr : std::get_if<T>(&it->second);
}

template <class T>
void set_value(TaviskContainer* b, int32_t id, T v, Where where = __builtin_FUNCTION()) {
  Container* bc = live_container(b, where);
  if (bc == nullptr) return;
  note_access("write", id, kKindWord<T>);
  bc->values.insert_or_assign(id, Value(std::move(v)));
}

TaviskContainer* bc_create() {
  Host* h = Host::current();
  if (h == nullptr || h->faults().should_fail(Fault::ContainerCreate)) return nullptr;
  return to_handle(new_container(*h, {}));
}

TaviskContainer* bc_copy(const TaviskContainer* b) {
  Host* h = Host::current();
  if (h == nullptr) return nullptr;
  const Container* bc = container_of(*h, b);
  if (bc == nullptr || h->faults().should_fail(Fault::ContainerCreate)) return nullptr;
  return to_handle(new_container(*h, *bc));
}

void bc_release(TaviskContainer* b) {
  Host* h = Host::current();
  if (h == nullptr || container_of(*h, b) == nullptr) return;
  h->accounting().release("container", b);
  handles(*h).containers.erase(b);
}

int32_t bc_value_kind(const TaviskContainer* b, int32_t id) {
  static constexpr int32_t kKinds[] = {TAVISK_VALUE_INT32,  TAVISK_VALUE_FLOAT,
                                       TAVISK_VALUE_BOOL,   TAVISK_VALUE_VECTOR,
                                       TAVISK_VALUE_STRING, TAVISK_VALUE_CUSTOM};
  static_assert(std::size(kKinds) == std::variant_size_v<Value>);
  const Container* bc = live_container(b);
  if (bc == nullptr) return TAVISK_VALUE_NONE;
  const auto it = bc->values.find(id);
  return it == bc->values.end() ? TAVISK_VALUE_NONE : kKinds[it->second.index()];
}

// A read answers the default unless the container holds a value of that kind.
int32_t bc_get_int32(const TaviskContainer* b, int32_t id, int32_t def) {
  const auto* v = value_in<int32_t>(b, id);
  return v != nullptr ? *v : def;
}
double bc_get_float(const TaviskContainer* b, int32_t id, double def) {
  const auto* v = value_in<double>(b, id);
  return v != nullptr ? *v : def;
}
int32_t bc_get_bool(const TaviskContainer* b, int32_t id, int32_t def) {
  const auto* v = value_in<bool>(b, id);
  return v != nullptr ? (*v ? 1 : 0) : def;
}
TaviskVector bc_get_vector(const TaviskContainer* b, int32_t id, TaviskVector def) {
  const auto* v = value_in<TaviskVector>(b, id);
  return v != nullptr ? *v : def;
}
int32_t bc_get_string(const TaviskContainer* b, int32_t id, TaviskTextSink sink) {
  const auto* v = value_in<std::string>(b, id);
  return v != nullptr && write_text(sink, *v) ? 1 : 0;
}

void bc_set_int32(TaviskContainer* b, int32_t id, int32_t v) { set_value(b, id, v); }
void bc_set_float(TaviskContainer* b, int32_t id, double v) { set_value(b, id, v); }
void bc_set_bool(TaviskContainer* b, int32_t id, int32_t v) { set_value(b, id, v != 0); }
void bc_set_vector(TaviskContainer* b, int32_t id, TaviskVector v) { set_value(b, id, v); }
void bc_set_string(TaviskContainer* b, int32_t id, const char* text, size_t length) {
  set_value(b, id, text_of(text, length));
}

TaviskCustomData* bc_get_custom_writable(TaviskContainer* b, int32_t id, int32_t data_type) {
  if (data_type != TAVISK_SPLINE_DATA_TYPE) return nullptr;
  Container* bc = live_container(b);
  if (bc == nullptr) return nullptr;
  note_access("read", id, kKindWord<SplineData>);
  const auto it = bc->values.find(id);
  if (it == bc->values.end()) return nullptr;
  return reinterpret_cast<TaviskCustomData*>(std::get_if<SplineData>(&it->second));
}

const TaviskContainerTable kContainers = {
    bc_create,     bc_copy,      bc_release,    bc_value_kind,  bc_get_int32,
    bc_get_float,  bc_get_bool,  bc_get_vector, bc_get_string,  bc_set_int32,
    bc_set_float,  bc_set_bool,  bc_set_vector, bc_set_string,  bc_get_custom_writable,
};

// ---- object arrays ---------------------------------------------------------------
TaviskObjectArray* array_allocate() {
  Host* h = Host::current();
  if (h == nullptr || h->faults().should_fail(Fault::ObjectArrayAllocate)) return nullptr;
  return to_handle(new_array(*h));
}

void array_release(TaviskObjectArray* a) {
  Host* h = Host::current();
  if (h == nullptr || array_of(*h, a) == nullptr) return;
  h->accounting().release("objectarray", a);
  handles(*h).arrays.erase(a);
}

int32_t array_count(const TaviskObjectArray* a) {
  Host* h = Host::current();
  const ObjectArray* array = h != nullptr ? array_of(*h, a) : nullptr;
  return array != nullptr ? clamp_count(array->objects.size()) : 0;
}

TaviskObject* array_get(const TaviskObjectArray* a, int32_t index) {
  Host* h = Host::current();
  const ObjectArray* array = h != nullptr ? array_of(*h, a) : nullptr;
  if (array == nullptr || index < 0 || static_cast<std::size_t>(index) >= array->objects.size())
    return nullptr;
  return to_handle(array->objects[static_cast<std::size_t>(index)]);
}

const TaviskObjectArrayTable kObjectArrays = {array_allocate, array_release, array_count, array_get};

// ---- link translators -----------------------------------------------------------
TaviskLinkTranslator* trans_allocate() {
  Host* h = Host::current();
  if (h == nullptr || h->faults().should_fail(Fault::TranslatorAllocate)) return nullptr;
  auto owned = std::make_unique<Translator>();
  Translator* trans = owned.get();
  handles(*h).translators.emplace(trans, std::move(owned));
  h->accounting().acquire("translator", trans);
  return to_handle(trans);
}

void trans_release(TaviskLinkTranslator* t) {
  Host* h = Host::current();
  if (h == nullptr || translator_of(*h, t) == nullptr) return;
  h->accounting().release("translator", t);
  handles(*h).translators.erase(t);
}

int32_t trans_init(TaviskLinkTranslator* t, TaviskDocument* d) {
  Host* h = Host::current();
  if (h == nullptr) return 0;
  Translator* trans = translator_of(*h, t);
  Document* doc = doc_of(*h, d);
  if (trans == nullptr || doc == nullptr) return 0;
  if (h->faults().should_fail(Fault::TranslatorInit)) return 0;
  trans->doc = doc;
  return 1;
}

// The scene model keeps no links between objects, so there is nothing to
// translate; the request is journaled with the clone it belongs to.
void trans_translate(TaviskLinkTranslator* t, int32_t flag) {
  Host* h = Host::current();
  if (h == nullptr || translator_of(*h, t) == nullptr) return;
  note(*h, "clone", [&] { return "translate " + std::to_string(flag); });
}

const TaviskLinkTranslatorTable kLinkTranslators = {trans_allocate, trans_release, trans_init,
                                                    trans_translate};

// ---- the spline-data library -----------------------------------------------------
// The spline data behind a custom-data handle, when it is one held by a live
// container.
SplineData* spline_of(Host& h, const TaviskCustomData* data) {
  for (auto& [handle, bc] : handles(h).containers)
    for (auto& [id, value] : bc->values)
      if (auto* spline = std::get_if<SplineData>(&value);
          spline != nullptr && reinterpret_cast<const void*>(spline) == data)
        return spline;
  return nullptr;
}

// The library's mirror entry: each knot's value negated, in place.  Under the
// Itanium C++ ABI the entry is called as a member function, whose address
// must be even (an odd one would mean a virtual function).
#if defined(__GNUC__)
__attribute__((aligned(16)))
#endif
void mirror_spline(TaviskCustomData* data) {
  Host* h = Host::current();
  if (h == nullptr) return;
  SplineData* spline = spline_of(*h, data);
  if (spline == nullptr) {
    if (data != nullptr) report_misuse(h->journal(), h->accounting(), "spline_library.mirror",
                                       "spline data", data);
    return;
  }
  for (SplineKnot& knot : spline->knots) knot.value = -knot.value;
  note(*h, "spline", [&] { return "mirror " + std::to_string(spline->knots.size()); });
}

enum class LibraryShape { Whole, Short, EmptyEntry };

constexpr std::size_t kMirrorOffset = TAVISK_SPLINE_LIBRARY_MIRROR_OFFSET;
constexpr std::size_t kEntrySize = TAVISK_SPLINE_LIBRARY_ENTRY_SIZE;

// A table as bytes: the head { library id, size in bytes }, then entries, all
// empty but the mirror entry.  The short table really ends before the mirror
// entry, so that reading it would be caught.
std::vector<unsigned char> build_library(LibraryShape shape) {
  const std::size_t size =
      shape == LibraryShape::Short ? kMirrorOffset - kEntrySize : kMirrorOffset + kEntrySize;
  std::vector<unsigned char> table(size, 0);
  const uint32_t head[2] = {TAVISK_SPLINE_LIBRARY_ID, static_cast<uint32_t>(size)};
  std::memcpy(table.data(), head, sizeof head);
  if (shape == LibraryShape::Whole) {
    void (*entry)(TaviskCustomData*) = mirror_spline;
    // { function address, this-adjustment 0 } under Itanium; the address alone on Windows.
    static_assert(sizeof entry <= kEntrySize);
    std::memcpy(table.data() + kMirrorOffset, &entry, sizeof entry);
  }
  return table;
}

// Built once and never freed: a plug-in may remember the table it found.
const unsigned char* library_table(LibraryShape shape) {
  static const std::vector<unsigned char> tables[] = {build_library(LibraryShape::Whole),
                                                      build_library(LibraryShape::Short),
                                                      build_library(LibraryShape::EmptyEntry)};
  return tables[static_cast<int>(shape)].data();
}

const void* spline_library(Host& h) {
  const FaultPlan& faults = h.faults();
  if (faults.active(Fault::SplineLibraryMissing)) return nullptr;
  if (faults.active(Fault::SplineLibraryShort)) return library_table(LibraryShape::Short);
  if (faults.active(Fault::SplineLibraryEmptyEntry)) return library_table(LibraryShape::EmptyEntry);
  return library_table(LibraryShape::Whole);
}

// ---- modelling commands ------------------------------------------------------------
constexpr int32_t kReverseNormals = 217;

// The same polygon seen from the other side: the first vertex stays, the
// others run backwards (a, b, c, d -> a, d, c, b; a triangle a, b, c -> a, c, b).
Polygon reversed(const Polygon& p) {
  if (p.c == p.d) return {p.a, p.c, p.b, p.b};
  return {p.a, p.d, p.c, p.b};
}

}  // namespace

void fill_scene_tables(TaviskHostTable& table) {
  table.documents = &kDocuments;
  table.objects = &kObjects;
  table.containers = &kContainers;
  table.object_arrays = &kObjectArrays;
  table.link_translators = &kLinkTranslators;
}

void scene_call_command(int32_t id, int32_t sub_id) {
  Host* h = Host::current();
  if (h == nullptr) return;
  note(*h, "command", [&] { return "call " + std::to_string(id) + " " + std::to_string(sub_id); });
}

void scene_event_add(int32_t event) {
  Host* h = Host::current();
  if (h == nullptr) return;
  note(*h, "event", [&] { return std::to_string(event); });
}

int32_t scene_modeling_command(int32_t command, TaviskModelingRecord* record) {
  Host* h = Host::current();
  if (h == nullptr || record == nullptr || command != kReverseNormals) return 0;
  Object* op = object_of(*h, record->op);
  if (op == nullptr || !op->is_instance_of(type_id::kPolygon)) return 0;
  for (Polygon& p : op->state.polygons) p = reversed(p);
  // The command's result array, which the SDK frees with the record.
  ObjectArray* result = array_of(*h, record->result);
  if (result == nullptr) {
    result = new_array(*h);
    record->result = to_handle(result);
  }
  result->objects.clear();
  note(*h, "modeling", [&] { return std::to_string(command) + " " + name_of(op); });
  return 1;
}

const void* scene_find_library(int32_t id) {
  Host* h = Host::current();
  if (h == nullptr) return nullptr;
  const void* table = id == TAVISK_SPLINE_LIBRARY_ID ? spline_library(*h) : nullptr;
  note(*h, "library", [&] { return std::to_string(id) + (table != nullptr ? " found" : " missing"); });
  return table;
}

}  // namespace host
