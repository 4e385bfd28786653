// abi/containers.cpp - the container sub-table: parameter containers the
// plug-in creates, copies, reads and writes, among them the custom-data
// value of spline data, writable in place.
#include <string>
#include <string_view>
#include <variant>

#include "abi/scene.h"
#include "abi/scene_entries.h"

namespace host {
namespace {

using namespace scene_entries;

// The container behind a handle, or null (no host, or not a live container).
Container* live_container(const TaviskContainer* b, Where where = __builtin_FUNCTION()) {
  Host* h = Host::current();
  return h != nullptr ? container_of(*h, b, where) : nullptr;
}

// The kind words of the read log, by value type.
template <class T>
constexpr const char* kKindWord = "";
// The word is chosen at compile time from the value type. A type without its own line here falls
// back to the primary template's word, so a new kind of value needs a line of its own to be told
// apart in the log.
template <> constexpr const char* kKindWord<int32_t> = "int";
template <> constexpr const char* kKindWord<double> = "float";
template <> constexpr const char* kKindWord<bool> = "bool";
template <> constexpr const char* kKindWord<TaviskVector> = "vector";
template <> constexpr const char* kKindWord<std::string> = "string";
template <> constexpr const char* kKindWord<SplineData> = "spline";

// A read or write of a container value, for the read log (core.h).
void note_access(std::string_view kind, int32_t id, const char* word) {
  // Asking reads() first means the text is built only while the read log is on. A read of an int32
  // under identifier 7 is logged as "7 int".
  Host* h = Host::current();
  if (h != nullptr && h->journal().reads()) h->journal().add(kind, std::to_string(id) + " " + word);
}

// Null covers no live container, no value under the identifier and a value of another type;
// nothing is converted, so an int32 read as double finds nothing. The access is logged before the
// lookup, so misses show up too. The pointer leads into the container's own storage and must not
// be kept across a write to the same identifier. Passing where on makes misuse name the calling
// entry rather than this helper.
template <class T>
const T* value_in(const TaviskContainer* b, int32_t id, Where where = __builtin_FUNCTION()) {
  const Container* bc = live_container(b, where);
  if (bc == nullptr) return nullptr;
  note_access("read", id, kKindWord<T>);
  const auto it = bc->values.find(id);
  return it == bc->values.end() ? nullptr : std::get_if<T>(&it->second);
}

// The type of v decides which kind is stored, and an existing value is replaced whatever its kind
// was. After a float is written over an int32, bc_get_int32 answers its default for that
// identifier.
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

// The source is checked before the fault is asked for, so a dead handle fails without consulting
// the fault. Copies share the ContainerCreate fault with bc_create.
TaviskContainer* bc_copy(const TaviskContainer* b) {
  Host* h = Host::current();
  if (h == nullptr) return nullptr;
  const Container* bc = container_of(*h, b);
  if (bc == nullptr || h->faults().should_fail(Fault::ContainerCreate)) return nullptr;
  return to_handle(new_container(*h, *bc));
}

// A handle that is not a live container returns before the accounting, so a release is booked only
// for a container that was found.
void bc_release(TaviskContainer* b) {
  Host* h = Host::current();
  if (h == nullptr || container_of(*h, b) == nullptr) return;
  h->accounting().release("container", b);
  handles(*h).containers.erase(b);
}

int32_t bc_value_kind(const TaviskContainer* b, int32_t id) {
  // Indexed by the position of the alternative held in Value, so the order must follow the
  // variant: a value held as the third alternative has index 2 and answers TAVISK_VALUE_BOOL.
  static constexpr int32_t kKinds[] = {TAVISK_VALUE_INT32,  TAVISK_VALUE_FLOAT,
                                       TAVISK_VALUE_BOOL,   TAVISK_VALUE_VECTOR,
                                       TAVISK_VALUE_STRING, TAVISK_VALUE_CUSTOM};
  // Catches an alternative added to or removed from Value, but not two that trade places.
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
// A stored value comes back as 1 or 0, while the default is passed through unchanged, so a default
// of 5 answers 5.
int32_t bc_get_bool(const TaviskContainer* b, int32_t id, int32_t def) {
  const auto* v = value_in<bool>(b, id);
  return v != nullptr ? (*v ? 1 : 0) : def;
}
TaviskVector bc_get_vector(const TaviskContainer* b, int32_t id, TaviskVector def) {
  const auto* v = value_in<TaviskVector>(b, id);
  return v != nullptr ? *v : def;
}
// There is no default here: 0 means no string under the identifier or a failed write to the sink.
int32_t bc_get_string(const TaviskContainer* b, int32_t id, TaviskTextSink sink) {
  const auto* v = value_in<std::string>(b, id);
  return v != nullptr && write_text(sink, *v) ? 1 : 0;
}

void bc_set_int32(TaviskContainer* b, int32_t id, int32_t v) { set_value(b, id, v); }
void bc_set_float(TaviskContainer* b, int32_t id, double v) { set_value(b, id, v); }
// The comparison turns the int32_t into a bool. Passing v itself would store an int32, which
// bc_get_bool would not find.
void bc_set_bool(TaviskContainer* b, int32_t id, int32_t v) { set_value(b, id, v != 0); }
void bc_set_vector(TaviskContainer* b, int32_t id, TaviskVector v) { set_value(b, id, v); }
void bc_set_string(TaviskContainer* b, int32_t id, const char* text, size_t length) {
  set_value(b, id, text_of(text, length));
}

// Finds an existing spline value only and never creates one. The caller gets the stored value
// itself, so later changes through the pointer are not logged, and a write to the same identifier
// through a setter ends its use. A value of another kind gives null, because get_if does.
TaviskCustomData* bc_get_custom_writable(TaviskContainer* b, int32_t id, int32_t data_type) {
  if (data_type != TAVISK_SPLINE_DATA_TYPE) return nullptr;
  Container* bc = live_container(b);
  if (bc == nullptr) return nullptr;
  note_access("read", id, kKindWord<SplineData>);
  const auto it = bc->values.find(id);
  if (it == bc->values.end()) return nullptr;
  return reinterpret_cast<TaviskCustomData*>(std::get_if<SplineData>(&it->second));
}

// Filled by position, so the order must match the fields of TaviskContainerTable. The compiler
// would not notice a swap of bc_get_int32 and bc_get_bool, which have the same signature.
const TaviskContainerTable kContainers = {
    sizeof(TaviskContainerTable),
    bc_create,
    bc_copy,
    bc_release,
    bc_value_kind,
    bc_get_int32,
    bc_get_float,
    bc_get_bool,
    bc_get_vector,
    bc_get_string,
    bc_set_int32,
    bc_set_float,
    bc_set_bool,
    bc_set_vector,
    bc_set_string,
    bc_get_custom_writable,
};

}  // namespace

const TaviskContainerTable* container_table() { return &kContainers; }

}  // namespace host
