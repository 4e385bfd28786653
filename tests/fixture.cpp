// fixture.cpp - the shared test fixture.
#include "fixture.h"

namespace tavisk_test {

void HostTest::SetUp() { host_ = std::make_unique<host::Host>(); }

void HostTest::TearDown() {
  if (!host_) return;
  host_->shutdown();
  const auto leaks = host_->accounting().leaks();
  for (const auto& leak : leaks) ADD_FAILURE() << "leaked handle: " << leak;
  host_.reset();
}

void HostTest::LoadPlugin() {
  const host::LoadResult result = host_->load_plugin(TAVISK_PLUGIN_LIBRARY);
  ASSERT_TRUE(result.ok) << result.error;
}

host::Dialog* HostTest::OpenOptions() {
  if (!host_->run_command(kCommandId)) return nullptr;
  return host_->dialog(kCommandId);
}

}  // namespace tavisk_test
