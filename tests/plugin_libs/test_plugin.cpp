// test_plugin.cpp - the smallest plug-in library, for the host's loader
// tests.  Built twice: complete (it checks at initialisation that the host
// installed its resolver and yield function, registers command 777 at start
// and reports its destruction and end on the console), and without c4d_main.
#include <cstring>

#include "sdk/host_abi.h"

#define EXPORT __attribute__((visibility("default")))

namespace {

const char* const kDependencies[] = {"net.maxon.core.framework"};
const TaviskSourceRecord kSources[] = {{"test_plugin.cpp"}};
const TaviskModuleInfo kInfo{"net.example.test.tavisk", kDependencies, 1, kSources, 1};
void do_nothing(void*) {}

}  // namespace

extern "C" {
EXPORT TaviskModuleRecord g_maxon = {{TAVISK_MODULE_VERSION, TAVISK_MODULE_VERSION}, &kInfo, nullptr};
EXPORT TaviskCpuYieldDelegate g_CpuYieldDelegate = {do_nothing, nullptr};
}

#if !defined(TEST_PLUGIN_NO_MAIN)
namespace {

const TaviskHostTable* g_table = nullptr;
int g_command_object = 0;
void say(const char* line) { g_table->console->print(line, std::strlen(line)); }
void destroy(void*) { say("test plugin: destroyed"); }
int32_t run(void*, TaviskDocument*) { return 1; }

}  // namespace

extern "C" EXPORT intptr_t c4d_main(int32_t action, void* p1, void*, void* p3) {
  switch (action) {
    case 1:
      g_table = static_cast<const TaviskHostTable*>(p1);
      if (g_table == nullptr || p3 == nullptr || g_maxon.resolver == nullptr ||
          g_CpuYieldDelegate.yield == do_nothing)
        return -3;
      return 1;
    case 2: {
      TaviskCommandRecord record{};
      record.object = &g_command_object;
      record.entries.run = run;
      record.entries.destroy = destroy;
      return g_table->commands->register_command(TAVISK_PLUGIN_COMMAND, 2023000, 777, "Test", 4,
                                                 &record) != 0;
    }
    case 3:
      say("test plugin: end");
      return 1;
    default:
      return -1;
  }
}
#endif
