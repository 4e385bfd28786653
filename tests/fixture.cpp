// fixture.cpp - the shared test fixture.
#include "fixture.h"

namespace tavisk_test {

void HostTest::SetUp() { host_ = std::make_unique<host::Host>(); }

// Shutdown comes before the check, so handles the host gives up while closing are not reported as
// leaks. The host is destroyed last because the check reads its accounting.
void HostTest::TearDown() {
  if (!host_) return;
  host_->shutdown();
  CheckHandles();
  host_.reset();
}

void HostTest::CheckHandles() {
  for (const auto& leak : host_->accounting().leaks()) ADD_FAILURE() << "leaked handle: " << leak;
  for (const auto& misuse : TakeMisuse()) ADD_FAILURE() << "misuse: " << misuse;
}

// The records are copied before they are cleared, so each misuse is reported once.
std::vector<std::string> HostTest::TakeMisuse() {
  std::vector<std::string> out = host_->accounting().misuses();
  host_->accounting().clear_misuses();
  return out;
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
