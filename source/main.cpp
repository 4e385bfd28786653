// main.cpp - the three functions that the SDK's entry c4d_main calls: start
// (registers the command), message and end.
#include "flipit.h"
#include "sdk/base.h"

sdk::Bool PluginStart() {
  if (tavisk::RegisterFlipIt()) return true;
  sdk::ApplicationOutput(sdk::String("Failed to register Tavisk."));
  return false;
}

void PluginEnd() {}

sdk::Bool PluginMessage(sdk::Int32 id, void* data) {
  (void)data;
  return id == 1;
}
