// abi/resources.cpp - the resource sub-table: a resource object names the
// folder under which dialog descriptions are looked for
// (<folder>/res/dialogs/<ID>.json).
#include <filesystem>

#include "host_impl.h"

namespace host {
namespace {

TaviskResource* create(const char* path, size_t length, int32_t flag) {
  (void)flag;  // the flag selects nothing in this host
  Host::Impl* h = live();
  if (h == nullptr) return nullptr;
  if (h->faults.should_fail(Fault::ResourceCreate)) return nullptr;
  const std::string folder = native_path(text_of(path, length));
  std::error_code ec;
  if (folder.empty() || !std::filesystem::is_directory(folder, ec)) return nullptr;
  auto res = std::make_unique<Resource>();
  res->folder = folder;
  const void* handle = res.get();
  h->accounting.acquire("resource", handle, folder);
  h->abi.resources.emplace(handle, std::move(res));
  return static_cast<TaviskResource*>(const_cast<void*>(handle));
}

void release(TaviskResource* res) {
  Host::Impl* h = live();
  if (h == nullptr || res == nullptr) return;
  h->take_back(h->abi.resources, res, "resources", "resource");
}

constexpr TaviskResourceTable kResources{sizeof(TaviskResourceTable), create, release};

}  // namespace

const TaviskResourceTable* resource_table() { return &kResources; }

}  // namespace host
