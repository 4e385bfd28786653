// fixture.h - the one test fixture: a fresh host per test, the built plug-in
// loaded into it on request, and a leak and misuse check once the host has
// shut down.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/host.h"

namespace tavisk_test {

constexpr int kCommandId = 1024416;

class HostTest : public ::testing::Test {
 protected:
  void SetUp() override;
  // Shuts the host down and fails the test on any handle still alive and
  // on any misuse of a handle (a double release, a foreign or unknown
  // handle, a handle of the wrong kind).
  void TearDown() override;
  // The check of TearDown on the host as it is: one failure per leaked
  // handle and per misuse; the misuse records are taken.
  void CheckHandles();
  // The misuse recorded so far, taken: a test that provokes misuse on
  // purpose asserts on it, and the end of the test then finds none.
  std::vector<std::string> TakeMisuse();

  // Loads the built plug-in library; fails the test when it is refused.
  void LoadPlugin();
  // Runs the command and answers the options dialog it opened (or nullptr).
  host::Dialog* OpenOptions();

  host::Host& host() { return *host_; }
  host::Document& doc() { return host_->document(); }

  std::unique_ptr<host::Host> host_;
};

}  // namespace tavisk_test
