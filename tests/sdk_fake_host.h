// sdk_fake_host.h - a hand-made host table for tests of the SDK layer on its
// own: memory and console entries that the test watches (and can make
// fail), and an empty slot for every other sub-table, which a test fills
// with entries of its own.  One FakeHost is live at a time; its C entries
// and the tests' entries reach it through FakeHost::current().
//
// SdkTest hands the table to the SDK through c4d_main action 1 before each
// test and ends it with action 3 after, then fails on any block still live.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "sdk/host_abi.h"
#include "sdk/module.h"

namespace sdk_test {

constexpr const char* kLibraryPath = "/opt/host/plugins/tavisk/tavisk.so";
constexpr const char* kPluginFolder = "/opt/host/plugins/tavisk";

class FakeHost {
 public:
  FakeHost() {
    Slot() = this;
    table_.api_version = TAVISK_HOST_API_VERSION;
    table_.size = sizeof(TaviskHostTable);
    table_.memory = &memory_;
    table_.console = &console_;
  }
  ~FakeHost() {
    for (const auto& [block, tag] : live) std::free(block);
    Slot() = nullptr;
  }
  FakeHost(const FakeHost&) = delete;
  FakeHost& operator=(const FakeHost&) = delete;

  static FakeHost& current() { return *Slot(); }
  TaviskHostTable& table() { return table_; }

  // ---- memory -----------------------------------------------------------
  int allocations = 0;
  int fail_allocation = 0;  // the allocation with this number fails (1-based; 0: none)
  std::map<void*, std::string> live;  // block -> "file:line"
  std::vector<void*> released;
  std::vector<std::string> console;
  // Free-form record of the calls that a test's own entries make.
  std::vector<std::string> calls;

 private:
  static FakeHost*& Slot() {
    static FakeHost* host = nullptr;
    return host;
  }
  static void* Allocate(std::size_t size, const char* file, int32_t line) {
    FakeHost& host = current();
    if (++host.allocations == host.fail_allocation) return nullptr;
    void* block = std::calloc(1, size == 0 ? 1 : size);
    host.live[block] = std::string(file == nullptr ? "?" : file) + ":" + std::to_string(line);
    return block;
  }
  static void Release(void* block) {
    FakeHost& host = current();
    const auto it = host.live.find(block);
    if (it == host.live.end()) {
      ADD_FAILURE() << "release of a block that is not live: " << block;
      return;
    }
    host.live.erase(it);
    host.released.push_back(block);
    std::free(block);
  }
  static void Print(const char* text, std::size_t length) {
    current().console.emplace_back(text, length);
  }

  TaviskMemoryTable memory_{sizeof(TaviskMemoryTable), &Allocate, &Release};
  TaviskConsoleTable console_{sizeof(TaviskConsoleTable), &Print};
  TaviskHostTable table_{};
};

// An empty sub-table whose size word says it is whole, for a test to fill.
template <typename Sub>
Sub Sized() {
  Sub table{};
  table.size = sizeof(Sub);
  return table;
}

inline void* AsPointer(std::uintptr_t value) { return reinterpret_cast<void*>(value); }
inline intptr_t Initialise(const TaviskHostTable* table, const char* path = kLibraryPath) {
  return c4d_main(1, const_cast<TaviskHostTable*>(table), nullptr, const_cast<char*>(path));
}
inline intptr_t End() { return c4d_main(3, nullptr, nullptr, nullptr); }

// A fresh fake host per test, handed to the SDK for the test's length.
class SdkTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(Initialise(&fake.table()), 1); }
  void TearDown() override {
    End();
    for (const auto& [block, tag] : fake.live) ADD_FAILURE() << "block still live: " << tag;
  }
  FakeHost fake;
};

}  // namespace sdk_test
