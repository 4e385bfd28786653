// registration.cpp - command registration.  The host calls a registered
// command object only through the entries below, which turn each call into
// the CommandData virtual; at shutdown the destroy entry ends the object
// and returns its block to the SDK's allocator, which made it.
#include "host_access.h"
#include "sdk/plugin.h"

namespace sdk {
namespace {

constexpr int32_t kSdkApiVersion = 2023000;
constexpr double kIconPixelRatio = 1.0;

CommandData* Command(void* object) { return static_cast<CommandData*>(object); }
BaseDocument* Document(TaviskDocument* doc) { return detail::ObjectOf<BaseDocument>(doc); }

int32_t Run(void* object, TaviskDocument* doc) {
  return object != nullptr && Command(object)->RunCommand(Document(doc), nullptr) ? 1 : 0;
}

int32_t RunSub(void* object, TaviskDocument* doc, int32_t sub_id) {
  return object != nullptr && Command(object)->RunSubCommand(Document(doc), sub_id) ? 1 : 0;
}

int32_t RunOption(void* object, TaviskDocument* doc) {
  return object != nullptr && Command(object)->RunOptionCommand(Document(doc)) ? 1 : 0;
}

int32_t QueryState(void* object, TaviskDocument* doc) {
  return object == nullptr ? 0 : Command(object)->QueryCommandState(Document(doc), nullptr);
}

int32_t FillSubMenu(void* object, TaviskDocument* doc) {
  return object != nullptr && Command(object)->FillSubMenu(Document(doc)) ? 1 : 0;
}

int32_t RestoreLayout(void* object, int32_t sub_id) {
  return object != nullptr && Command(object)->RestoreWindowLayout(sub_id) ? 1 : 0;
}

int32_t ScriptLabel(void* object, TaviskTextSink sink) {
  if (object == nullptr || sink.write == nullptr) return 0;
  const String label = Command(object)->ScriptLabel();
  return sink.write(sink.user, label.Data(), label.Length());
}

int32_t HandleMessage(void* object, TaviskDocument* doc, int32_t id) {
  return object != nullptr && Command(object)->HandleCommandMessage(Document(doc), id) ? 1 : 0;
}

// The object was made in a block of the SDK's allocator (NewObjClear), never
// by the language's new, so it ends by its virtual destructor alone and the
// block, found as the most derived object's address, goes back to that
// allocator.
void Destroy(void* object) {
  if (object == nullptr) return;
  CommandData* command = Command(object);
  void* block = dynamic_cast<void*>(command);
  command->~CommandData();
  Free(block);
}

constexpr TaviskCommandEntries kCommandEntries{&Run,           &RunSub,      &RunOption,
                                               &QueryState,    &FillSubMenu, &RestoreLayout,
                                               &ScriptLabel,   &HandleMessage, &Destroy};

}  // namespace

Bool RegisterCommandPlugin(Int32 id, const String& name, Int32 info, BaseBitmap* icon,
                           const String& help, CommandData* object) {
  if (object == nullptr) return false;
  const TaviskCommandTable* commands = detail::Commands();
  if (commands == nullptr) {
    // The object was the host's to keep; with no host to take it, it ends
    // here as the host would end it.
    Destroy(object);
    return false;
  }
  // The host copies the record, the name and the help text during the call.
  const TaviskCommandRecord record{info,
                                   static_cast<void*>(object),
                                   help.Data(),
                                   help.Length(),
                                   detail::HandleOf<TaviskBitmap>(icon),
                                   kIconPixelRatio,
                                   kCommandEntries};
  return commands->register_command(Int32(PLUGINTYPE::COMMAND), kSdkApiVersion, id, name.Data(),
                                    name.Length(), &record) != 0;
}

}  // namespace sdk
