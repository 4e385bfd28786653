// plugins/state.h - what the plug-in part of a host keeps: the modules it
// loaded, their libraries, and the commands they registered.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/host.h"

namespace host {

// One plug-in module as loaded.
struct Binding {
  std::string path;           // what c4d_main action 1 received
  void* library = nullptr;    // platform handle; null for a linked-in plug-in
  TaviskMainFunction main = nullptr;
  TaviskModuleRecord* record = nullptr;
};

struct PluginState {
  std::vector<Module> modules;
  std::vector<std::unique_ptr<Binding>> bindings;  // parallel to modules
  std::string loading;  // path of the module inside c4d_main 1/2, else empty

  std::vector<Command> commands;
  std::vector<Command> refused;  // refused registrations whose object the host took
};

}  // namespace host
