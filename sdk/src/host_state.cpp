// host_state.cpp - what the SDK keeps between c4d_main's initialisation and
// its last end: the host table, a copy of the plug-in's library path and the
// SDK's global resource object.  All of it is plain, constant-initialised
// data, so that loading the library runs no code of the SDK's.
#include <cstring>

#include "host_access.h"

namespace sdk::detail {
namespace {

struct KeptHost {
  const TaviskHostTable* table;
  char* library_path;  // a block of the host's allocator, NUL-terminated
  std::size_t library_path_length;
  // The SDK's global resource object; a plug-in that loads one has it
  // released at the end.  Tavisk never loads it, so it stays NULL.
  TaviskResource* global_resource;
};

constinit KeptHost g_kept{nullptr, nullptr, 0, nullptr};

char* CopyPath(const TaviskMemoryTable& memory, std::string_view path) {
  auto* block = static_cast<char*>(memory.allocate(path.size() + 1, __FILE__, __LINE__));
  if (block == nullptr) return nullptr;
  std::memcpy(block, path.data(), path.size());
  block[path.size()] = '\0';
  return block;
}

}  // namespace

const TaviskHostTable* HostTable() { return g_kept.table; }

Bool KeepHost(const TaviskHostTable* table, std::string_view library_path) {
  const TaviskMemoryTable* memory = table == nullptr ? nullptr : Whole(table->memory);
  if (memory == nullptr) return false;
  char* copy = CopyPath(*memory, library_path);
  if (copy == nullptr) return false;
  g_kept = KeptHost{table, copy, library_path.size(), nullptr};
  return true;
}

void ReleaseHost() {
  const TaviskHostTable* table = g_kept.table;
  const TaviskMemoryTable* memory = table == nullptr ? nullptr : Whole(table->memory);
  if (memory != nullptr && g_kept.library_path != nullptr) memory->release(g_kept.library_path);
  const TaviskResourceTable* resources = table == nullptr ? nullptr : Whole(table->resources);
  if (resources != nullptr && g_kept.global_resource != nullptr) {
    resources->release(g_kept.global_resource);
  }
  g_kept = KeptHost{nullptr, nullptr, 0, nullptr};
}

std::string_view PluginLibraryPath() {
  if (g_kept.library_path == nullptr) return {};
  return {g_kept.library_path, g_kept.library_path_length};
}

}  // namespace sdk::detail
