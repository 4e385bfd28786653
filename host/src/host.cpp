// host.cpp - the Host object itself: which host is live, its bookkeeping,
// console and active document.  The table's C entries have no context
// argument, so they reach the one live host through Host::current().
#include <cstdlib>

#include "host_impl.h"

namespace host {

Host::Impl* live() {
  Host* h = Host::current();
  return h == nullptr ? nullptr : &h->impl();
}

Host::Impl::Impl(Host& self, Options opts) : host(self), options(opts) {
  journal.set_enabled(options.journal);
}

Host::Impl::~Impl() {
  // Blocks a plug-in never returned are the host's to free; the accounting
  // has already reported them.
  for (void* block : abi.blocks) std::free(block);
}

void Host::Impl::print(std::string line) {
  journal.add("console", line);
  console.push_back(std::move(line));
}

std::shared_ptr<Dialog> Host::Impl::find_dialog(const void* handle) const {
  const auto it = ui.dialogs.find(handle);
  return it == ui.dialogs.end() ? nullptr : it->second;
}

std::shared_ptr<UserArea> Host::Impl::find_area(const void* handle) const {
  const auto it = ui.areas.find(handle);
  return it == ui.areas.end() ? nullptr : it->second;
}

Bitmap* Host::Impl::find_bitmap(const void* handle) const {
  const auto it = abi.bitmaps.find(handle);
  return it == abi.bitmaps.end() ? nullptr : it->second.get();
}

Resource* Host::Impl::find_resource(const void* handle) const {
  const auto it = abi.resources.find(handle);
  return it == abi.resources.end() ? nullptr : it->second.get();
}

Host::Host() : Host(Options{}) {}

// The newest host is the live one; once it is gone no host is live and the
// table answers failure.
Host::Host(Options options)
    : impl_(std::make_unique<Impl>(*this, options)),
      journal_(&impl_->journal),
      document_(&impl_->document) {
  current_ = this;
}

Host::~Host() {
  shutdown();
  if (current_ == this) current_ = nullptr;
}

const TaviskHostTable* Host::table() const { return host_table(); }
FaultPlan& Host::faults() { return impl_->faults; }
Accounting& Host::accounting() { return impl_->accounting; }

const std::vector<std::string>& Host::console() const { return impl_->console; }
void Host::print(std::string line) { impl_->print(std::move(line)); }

void Host::set_active_document_missing(bool missing) { impl_->document_missing = missing; }
bool Host::active_document_missing() const { return impl_->document_missing; }

}  // namespace host
