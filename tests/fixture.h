// fixture.h - the one test fixture: a fresh host per test, the built plug-in
// loaded into it on request, and a leak check once the host has shut down.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/host.h"

namespace tavisk_test {

constexpr int kCommandId = 1024416;

class HostTest : public ::testing::Test {
 protected:
  void SetUp() override;
  // Shuts the host down and fails the test on any handle still alive.
  void TearDown() override;

  // Loads the built plug-in library; fails the test when it is refused.
  void LoadPlugin();
  // Runs the command and answers the options dialog it opened (or nullptr).
  host::Dialog* OpenOptions();

  host::Host& host() { return *host_; }
  host::Document& doc() { return host_->document(); }

  std::unique_ptr<host::Host> host_;
};

}  // namespace tavisk_test
