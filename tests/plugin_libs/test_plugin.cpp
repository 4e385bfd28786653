// test_plugin.cpp - the smallest plug-in library, for the host's loader
// tests.  Built complete (it checks at initialisation that the host
// installed its resolver and yield function, registers command 777 at start
// and reports its destruction and end on the console), and in variants that
// a host must refuse: without c4d_main, with a g_maxon of another version or
// of a foreign identity, and with a start that fails after registering;
// and complete but faulty: releasing a memory block twice as it starts.
#include <cstring>

#include "sdk/host_abi.h"

#define EXPORT __attribute__((visibility("default")))

namespace {

#if defined(TEST_PLUGIN_BAD_VERSION)
constexpr int32_t kSecondVersionWord = TAVISK_MODULE_VERSION + 1;
#else
constexpr int32_t kSecondVersionWord = TAVISK_MODULE_VERSION;
#endif
#if defined(TEST_PLUGIN_FOREIGN_IDENTITY)
constexpr const char* kIdentity = "net.example.test";
#else
constexpr const char* kIdentity = "net.example.test.tavisk";
#endif

const char* const kDependencies[] = {"net.maxon.core.framework"};
const TaviskSourceRecord kSources[] = {{"test_plugin.cpp"}};
const TaviskModuleInfo kInfo{kIdentity, kDependencies, 1, kSources, 1};
void do_nothing(void*) {}

}  // namespace

extern "C" {
EXPORT TaviskModuleRecord g_maxon = {{TAVISK_MODULE_VERSION, kSecondVersionWord}, &kInfo, nullptr};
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
#if defined(TEST_PLUGIN_DOUBLE_RELEASE)
      void* block = g_table->memory->allocate(16, "test_plugin.cpp", __LINE__);
      g_table->memory->release(block);
      g_table->memory->release(block);
#endif
      TaviskCommandRecord record{};
      record.object = &g_command_object;
      record.entries.run = run;
      record.entries.destroy = destroy;
      const bool registered = g_table->commands->register_command(
                                  TAVISK_PLUGIN_COMMAND, 2023000, 777, "Test", 4, &record) != 0;
#if defined(TEST_PLUGIN_START_FAILS)
      (void)registered;  // a failed start leaves what it registered to the host
      return 0;
#else
      return registered;
#endif
    }
    case 3:
      say("test plugin: end");
      return 1;
    default:
      return -1;
  }
}
#endif
