// abi/commands.cpp - the command sub-table: registration of command
// plug-ins, message boxes and file opening.  Host commands, events,
// modelling commands and host libraries act on the scene and are served by
// the scene model (abi/scene.h).
#include <filesystem>

#include "host_impl.h"
#include "abi/scene.h"

namespace host {
namespace {

constexpr int32_t kMinimumSdkVersion = 2023000;

// Why a registration is refused, or empty when it is accepted.
std::string refusal(const Host::Impl& h, int32_t plugin_type, int32_t sdk_version, int32_t id,
                    const TaviskCommandRecord* record) {
  if (record == nullptr) return "no record";
  if (plugin_type != TAVISK_PLUGIN_COMMAND) return "not a command plug-in";
  if (sdk_version < kMinimumSdkVersion) return "SDK version too old";
  if (record->object == nullptr) return "no command object";
  for (const Command& c : h.plugins.commands)
    if (c.id == id) return "identifier taken";
  return {};
}

Command make_command(const Host::Impl& h, int32_t id, std::string name,
                     const TaviskCommandRecord& record) {
  Command c;
  c.id = id;
  c.name = std::move(name);
  c.help = text_of(record.help, record.help_length);
  c.info = record.info;
  c.icon_pixel_ratio = record.icon_pixel_ratio;
  // The plug-in frees its icon right after registering: keep its size only.
  if (const Bitmap* icon = h.find_bitmap(record.icon)) {
    c.icon_width = icon->image.width;
    c.icon_height = icon->image.height;
  }
  c.record = record;
  c.record.help = nullptr;  // the plug-in's text, gone after the call
  c.record.help_length = 0;
  c.record.icon = nullptr;
  c.module_path = h.plugins.loading;
  return c;
}

int32_t register_command(int32_t plugin_type, int32_t sdk_api_version, int32_t id,
                         const char* name, size_t name_length, const TaviskCommandRecord* record) {
  Host::Impl* h = live();
  if (h == nullptr) return 0;
  if (record != nullptr && record->icon != nullptr && h->find_bitmap(record->icon) == nullptr)
    h->misuse("commands", "bitmap", record->icon);
  std::string text = text_of(name, name_length);
  std::string why = refusal(*h, plugin_type, sdk_api_version, id, record);
  // A command nobody could find in a menu is no registration.
  if (why.empty() && text.empty()) why = "no name";
  if (why.empty() && h->faults.should_fail(Fault::Registration)) why = "fault";
  if (!why.empty()) {
    h->journal.add("register", "refused " + std::to_string(id) + " " + text);
    // The plug-in hands the object over with the call, accepted or not: the
    // host destroys it at shutdown so that it does not leak.
    if (record != nullptr && record->object != nullptr && record->entries.destroy != nullptr)
      h->plugins.refused.push_back(make_command(*h, id, std::move(text), *record));
    return 0;
  }
  h->journal.add("register", "command " + std::to_string(id) + " " + text);
  h->plugins.commands.push_back(make_command(*h, id, std::move(text), *record));
  return 1;
}

int32_t message_box(const char* text, size_t length, int32_t flags) {
  Host::Impl* h = live();
  if (h == nullptr) return 0;
  h->journal.add("messagebox", std::to_string(flags) + " " + text_of(text, length));
  return 1;  // the OK button
}

// Nothing is ever executed: the request is recorded, and the answer says
// whether there is a file to open.
int32_t open_file_default(const char* path, size_t length) {
  Host::Impl* h = live();
  if (h == nullptr) return 0;
  const std::string given = text_of(path, length);
  h->journal.add("fileopen", given);
  std::error_code ec;
  return std::filesystem::is_regular_file(native_path(given), ec) ? 1 : 0;
}

constexpr TaviskCommandTable kCommands{
    sizeof(TaviskCommandTable), register_command, scene_call_command, scene_event_add,
    scene_modeling_command,     message_box,      open_file_default,  scene_find_library,
};

}  // namespace

const TaviskCommandTable* command_table() { return &kCommands; }

}  // namespace host
