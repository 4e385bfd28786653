// host_access.h - the SDK's private view of what c4d_main keeps: the host
// table, the plug-in's library path and the host libraries found so far.
// Every wrapper reaches the host through one of the sub-table accessors
// below, which answer nullptr before initialisation or for a sub-table the
// host did not hand over or handed over shorter than this SDK knows it; the
// wrapper then fails at once instead of calling through a missing table.  A host fills every entry of each sub-table it
// hands over.
#pragma once

#include <string_view>

#include "sdk/base.h"
#include "sdk/host_abi.h"

namespace sdk::detail {

// ---- kept by c4d_main (host_state.cpp) ----------------------------------
const TaviskHostTable* HostTable();
// Keeps the table and a copy of the library path (from the host's
// allocator).  Answers false, keeping nothing, when the copy cannot be made.
Bool KeepHost(const TaviskHostTable* table, std::string_view library_path);
// Releases what KeepHost kept and the SDK's global resource object; the SDK
// has no host afterwards.
void ReleaseHost();
// The library path that KeepHost kept; empty before.
std::string_view PluginLibraryPath();

// ---- host libraries (libraries.cpp) -------------------------------------
// Forgets the library tables found so far: they belong to the host that
// served them, and a later host hands out its own.
void ForgetHostLibraries();

// ---- sub-tables -----------------------------------------------------------
// A sub-table whose size word covers every entry this SDK knows, or null: a
// shorter table is an older host's, and reading it would run past its end.
template <typename Sub>
const Sub* Whole(const Sub* sub) {
  return sub != nullptr && sub->size >= sizeof(Sub) ? sub : nullptr;
}
template <typename Sub>
const Sub* SubTable(const Sub* TaviskHostTable::*member) {
  const TaviskHostTable* table = HostTable();
  return table == nullptr ? nullptr : Whole(table->*member);
}
inline const TaviskMemoryTable* Memory() { return SubTable(&TaviskHostTable::memory); }
inline const TaviskConsoleTable* Console() { return SubTable(&TaviskHostTable::console); }
inline const TaviskDocumentTable* Documents() { return SubTable(&TaviskHostTable::documents); }
inline const TaviskObjectTable* Objects() { return SubTable(&TaviskHostTable::objects); }
inline const TaviskContainerTable* Containers() { return SubTable(&TaviskHostTable::containers); }
inline const TaviskObjectArrayTable* ObjectArrays() {
  return SubTable(&TaviskHostTable::object_arrays);
}
inline const TaviskLinkTranslatorTable* LinkTranslators() {
  return SubTable(&TaviskHostTable::link_translators);
}
inline const TaviskCommandTable* Commands() { return SubTable(&TaviskHostTable::commands); }
inline const TaviskResourceTable* Resources() { return SubTable(&TaviskHostTable::resources); }
inline const TaviskDialogTable* Dialogs() { return SubTable(&TaviskHostTable::dialogs); }
inline const TaviskUserAreaTable* UserAreas() { return SubTable(&TaviskHostTable::user_areas); }
inline const TaviskBitmapTable* Bitmaps() { return SubTable(&TaviskHostTable::bitmaps); }

// ---- text results ---------------------------------------------------------
// A sink that copies the host's text into out (out is empty when the copy
// could not be made, and the sink then answers false).
TaviskTextSink SinkInto(String& out);

// ---- handles ----------------------------------------------------------------
// A pointer to an SDK handle class is the host's handle itself.
template <typename Host, typename Sdk>
Host* HandleOf(Sdk* object) {
  return reinterpret_cast<Host*>(object);
}
template <typename Host, typename Sdk>
const Host* HandleOf(const Sdk* object) {
  return reinterpret_cast<const Host*>(object);
}
template <typename Sdk, typename Host>
Sdk* ObjectOf(Host* handle) {
  return reinterpret_cast<Sdk*>(handle);
}

}  // namespace sdk::detail
