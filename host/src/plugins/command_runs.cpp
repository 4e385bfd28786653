// plugins/command_runs.cpp - the host running registered commands and messaging its
// plug-ins, as the application does when a user picks a command.
#include "host_impl.h"

namespace host {
namespace {

// The active document as the plug-in sees it, through the table.
TaviskDocument* active_document() {
  const TaviskHostTable* t = host_table();
  return t->documents != nullptr && t->documents->active != nullptr ? t->documents->active()
                                                                    : nullptr;
}

}  // namespace

// The entries are copied first: a command may register others, which moves
// the list.
bool Host::run_command(std::int32_t id) {
  const Command* c = command(id);
  if (c == nullptr || c->record.entries.run == nullptr) return false;
  const auto run = c->record.entries.run;
  void* const object = c->record.object;
  return run(object, active_document()) != 0;
}

std::int32_t Host::command_state(std::int32_t id) {
  const Command* c = command(id);
  if (c == nullptr || c->record.entries.query_state == nullptr) return 0;
  const auto query = c->record.entries.query_state;
  void* const object = c->record.object;
  return query(object, active_document());
}

std::intptr_t Host::send_plugin_message(std::int32_t id, void* data) {
  std::vector<TaviskMainFunction> mains;
  for (const auto& b : impl_->plugins.bindings) mains.push_back(b->main);
  std::intptr_t first = 0;
  for (std::size_t i = 0; i < mains.size(); ++i) {
    void* const message = reinterpret_cast<void*>(static_cast<std::intptr_t>(id));
    const std::intptr_t answer = mains[i](TAVISK_MAIN_MESSAGE, message, data, nullptr);
    if (i == 0) first = answer;
  }
  return first;
}

}  // namespace host
