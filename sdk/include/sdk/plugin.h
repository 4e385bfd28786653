// plugin.h - what a plug-in derives from and registers: BaseData,
// CommandData and the command registration, plus the three functions that
// every plug-in defines and c4d_main calls.
#pragma once

#include "sdk/base.h"
#include "sdk/gui.h"
#include "sdk/scene.h"

namespace sdk {

class BaseData {
 public:
  BaseData() = default;
  BaseData(const BaseData&) = delete;
  BaseData& operator=(const BaseData&) = delete;
  virtual ~BaseData() = default;
};

// A command.  The virtual operations are in the host's slot order.
class CommandData : public BaseData {
 public:
  ~CommandData() override = default;
  virtual Bool RunCommand(BaseDocument* doc, GeDialog* parent) { (void)doc; (void)parent; return false; }
  virtual Bool RunSubCommand(BaseDocument* doc, Int32 sub_id) { (void)doc; (void)sub_id; return false; }
  virtual Bool RunOptionCommand(BaseDocument* doc) { (void)doc; return false; }
  virtual Int32 QueryCommandState(BaseDocument* doc, GeDialog* parent) { (void)doc; (void)parent; return CMD_ENABLED; }
  virtual Bool FillSubMenu(BaseDocument* doc) { (void)doc; return false; }
  virtual Bool RestoreWindowLayout(Int32 sub_id) { (void)sub_id; return true; }
  virtual String ScriptLabel() { return String(); }
  virtual Bool HandleCommandMessage(BaseDocument* doc, Int32 id) { (void)doc; (void)id; return true; }
};

// Registers a command with the host.  Without an object the answer is false
// at once and the host is not asked.  From a successful call on the host owns
// the object: it destroys it at shutdown through the SDK, which returns its
// block to the allocator that made it (NewObjClear).
Bool RegisterCommandPlugin(Int32 id, const String& name, Int32 info, BaseBitmap* icon,
                           const String& help, CommandData* object);

}  // namespace sdk

// Defined by the plug-in; called by c4d_main.
sdk::Bool PluginStart();
void PluginEnd();
sdk::Bool PluginMessage(sdk::Int32 id, void* data);
