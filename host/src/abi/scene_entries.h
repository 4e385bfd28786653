// abi/scene_entries.h - what the scene's sub-tables share: the handles they
// give out and take back, and the checks that turn a handle into the scene
// model's object.  A TaviskDocument* is the host's Document, a TaviskObject*
// one of its Objects; containers, object arrays and link translators are
// small host objects kept with the document, so that they go when the host
// goes.  A stale or foreign handle is answered with failure, never
// dereferenced.  These run on every entry, so they stay inline.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/host.h"
#include "host_impl.h"

namespace host::scene_entries {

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

inline SceneHandles& handles(Host& h) {
  Document& doc = h.document();
  if (auto* mine = dynamic_cast<SceneHandles*>(doc.extension())) return *mine;
  auto fresh = std::make_unique<SceneHandles>();
  SceneHandles& out = *fresh;
  doc.set_extension(std::move(fresh));
  return out;
}

template <class T>
inline T* lookup(const std::unordered_map<const void*, std::unique_ptr<T>>& map, const void* handle) {
  const auto it = map.find(handle);
  return it == map.end() ? nullptr : it->second.get();
}

// Journals an entry whose text is built only when the journal keeps it, so
// that a disabled journal costs a counter and no formatting.
template <class MakeText>
inline void note(Host& h, std::string_view kind, MakeText make_text) {
  Journal& journal = h.journal();
  if (journal.enabled())
    journal.add(kind, std::string(make_text()));
  else
    journal.tally(kind);
}

// ---- handles ---------------------------------------------------------------
inline TaviskDocument* to_handle(Document* doc) { return reinterpret_cast<TaviskDocument*>(doc); }
inline TaviskObject* to_handle(Object* op) { return reinterpret_cast<TaviskObject*>(op); }
inline TaviskContainer* to_handle(Container* bc) { return reinterpret_cast<TaviskContainer*>(bc); }
inline TaviskObjectArray* to_handle(ObjectArray* a) { return reinterpret_cast<TaviskObjectArray*>(a); }
inline TaviskLinkTranslator* to_handle(Translator* t) { return reinterpret_cast<TaviskLinkTranslator*>(t); }

// The function of the entry that called a helper, for misuse lines (the
// default argument __builtin_FUNCTION() names the calling function).
using Where = const char*;

// The table an entry of the scene's sub-tables belongs to, by its function's
// prefix.
struct EntryPrefix {
  std::string_view prefix;
  std::string_view table;
};
constexpr EntryPrefix kEntryPrefixes[] = {{"doc_", "documents"},      {"obj_", "objects"},
                                          {"bc_", "containers"},      {"array_", "object_arrays"},
                                          {"trans_", "link_translators"}};

// A handle that is not live as the kind the entry takes: misuse (core.h).
inline void misuse(Host& h, std::string_view kind, const void* handle, Where where) {
  std::string_view name = function_name(where);
  std::string entry = "commands." + std::string(name);
  for (const EntryPrefix& e : kEntryPrefixes)
    if (name.substr(0, e.prefix.size()) == e.prefix)
      entry = std::string(e.table) + "." + std::string(name.substr(e.prefix.size()));
  report_misuse(h.journal(), h.accounting(), entry, kind, handle);
}

// Each lookup answers null for a null handle, and for any other handle that
// is not live as its kind, which it reports as misuse of the calling entry.
inline Document* doc_of(Host& h, const TaviskDocument* handle, Where where = __builtin_FUNCTION()) {
  Document& doc = h.document();
  if (handle == to_handle(&doc)) return &doc;
  if (handle != nullptr) misuse(h, "document", handle, where);
  return nullptr;
}

inline Object* object_of(Host& h, const TaviskObject* handle, Where where = __builtin_FUNCTION()) {
  auto* op = reinterpret_cast<Object*>(const_cast<TaviskObject*>(handle));
  if (h.document().owns(op)) return op;
  if (handle != nullptr) misuse(h, "object", handle, where);
  return nullptr;
}

template <class T>
inline T* checked(Host& h, const std::unordered_map<const void*, std::unique_ptr<T>>& map,
                  const void* handle, std::string_view kind, Where where) {
  T* found = lookup(map, handle);
  if (found == nullptr && handle != nullptr) misuse(h, kind, handle, where);
  return found;
}

inline Container* container_of(Host& h, const TaviskContainer* handle,
                               Where where = __builtin_FUNCTION()) {
  return checked(h, handles(h).containers, handle, "container", where);
}

inline ObjectArray* array_of(Host& h, const TaviskObjectArray* handle,
                             Where where = __builtin_FUNCTION()) {
  return checked(h, handles(h).arrays, handle, "objectarray", where);
}

inline Translator* translator_of(Host& h, const TaviskLinkTranslator* handle,
                                 Where where = __builtin_FUNCTION()) {
  return checked(h, handles(h).translators, handle, "translator", where);
}

// The live host with a valid object, for the many entries that need both.
struct Target {
  Host* host = nullptr;
  Object* op = nullptr;
  explicit operator bool() const { return op != nullptr; }
};

inline Target target(TaviskObject* handle, Where where = __builtin_FUNCTION()) {
  Host* h = Host::current();
  if (h == nullptr) return {};
  return {h, object_of(*h, handle, where)};
}

// A count as the table answers it, capped at the largest int32.
inline int32_t clamp_count(std::size_t n) {
  return static_cast<int32_t>(std::min<std::size_t>(n, std::numeric_limits<int32_t>::max()));
}

inline const std::string& name_of(const Object* op) { return op->state.name; }

inline Container* new_container(Host& h, Container content) {
  auto owned = std::make_unique<Container>(std::move(content));
  Container* bc = owned.get();
  handles(h).containers.emplace(bc, std::move(owned));
  h.accounting().acquire("container", bc);
  return bc;
}

inline ObjectArray* new_array(Host& h) {
  auto owned = std::make_unique<ObjectArray>();
  ObjectArray* array = owned.get();
  handles(h).arrays.emplace(array, std::move(owned));
  h.accounting().acquire("objectarray", array);
  return array;
}

}  // namespace host::scene_entries
