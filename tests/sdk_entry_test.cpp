// sdk_entry_test.cpp - c4d_main's actions, driven with a hand-made host
// table: a table or path it cannot work with is refused with -3 and leaves
// nothing behind, actions 1 and 3 are counted, nothing reaches the plug-in
// before a successful initialisation, and the message action passes the low
// 32 bits of p1 as the identifier.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "sdk/base.h"
#include "sdk_fake_host.h"

namespace {

using sdk_test::AsPointer;
using sdk_test::End;
using sdk_test::FakeHost;
using sdk_test::Initialise;

std::string PluginFolder() { return std::string(sdk::GeGetPluginPath().GetString().View()); }

// Every test leaves the SDK uninitialised, also when it fails half-way.
class EntryTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (int i = 0; i < 4; ++i) End();
  }
  FakeHost fake;
};

struct RefusedCase {
  const char* name;
  std::function<void(TaviskHostTable&)> spoil;
  const char* path;
  bool null_table;
};

TEST_F(EntryTest, RefusesWhatItCannotWorkWithAndKeepsNothing) {
  const RefusedCase cases[] = {
      {"null table", [](TaviskHostTable&) {}, sdk_test::kLibraryPath, true},
      {"older host", [](TaviskHostTable& t) { t.api_version = TAVISK_HOST_API_MINIMUM - 1; },
       sdk_test::kLibraryPath, false},
      {"table shorter than the SDK reads",
       [](TaviskHostTable& t) { t.size = sizeof(TaviskHostTable) - sizeof(void*); },
       sdk_test::kLibraryPath, false},
      {"memory sub-table shorter than the SDK reads",
       [](TaviskHostTable& t) {
         static TaviskMemoryTable memory;
         memory = *t.memory;
         memory.size = sizeof memory - sizeof(void*);
         t.memory = &memory;
       },
       sdk_test::kLibraryPath, false},
      {"null path", [](TaviskHostTable&) {}, nullptr, false},
      {"empty path", [](TaviskHostTable&) {}, "", false},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name);
    TaviskHostTable table = fake.table();
    c.spoil(table);
    EXPECT_EQ(c4d_main(1, c.null_table ? nullptr : &table, nullptr, const_cast<char*>(c.path)), -3);
    // not initialised: nothing reaches the plug-in or the host
    EXPECT_EQ(c4d_main(2, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(c4d_main(6, AsPointer(1), nullptr, nullptr), -1);
    EXPECT_EQ(End(), 1);
    EXPECT_EQ(fake.allocations, 0);
    EXPECT_TRUE(fake.console.empty());
  }
  // A refusal leaves no count behind: a good table works afterwards.
  ASSERT_EQ(Initialise(&fake.table()), 1);
  EXPECT_EQ(PluginFolder(), sdk_test::kPluginFolder);
}

TEST_F(EntryTest, RefusesWhenThePathCannotBeKept) {
  fake.fail_allocation = 1;
  EXPECT_EQ(Initialise(&fake.table()), -3);
  EXPECT_EQ(c4d_main(6, AsPointer(1), nullptr, nullptr), -1);
  ASSERT_EQ(Initialise(&fake.table()), 1);
  EXPECT_EQ(fake.live.size(), 1u);
}

TEST_F(EntryTest, OnlyTheFirstInitialisationAndTheLastEndDoTheWork) {
  ASSERT_EQ(Initialise(&fake.table()), 1);
  ASSERT_EQ(fake.live.size(), 1u);  // the kept path
  const int allocations = fake.allocations;

  ASSERT_EQ(Initialise(&fake.table()), 1);
  EXPECT_EQ(fake.allocations, allocations) << "a second initialisation keeps nothing new";

  EXPECT_EQ(End(), 1);
  EXPECT_EQ(fake.live.size(), 1u) << "one initialisation is still open";
  EXPECT_EQ(PluginFolder(), sdk_test::kPluginFolder);
  EXPECT_EQ(c4d_main(6, AsPointer(1), nullptr, nullptr), 1);

  EXPECT_EQ(End(), 1);
  EXPECT_TRUE(fake.live.empty()) << "the last end releases the kept path";
  EXPECT_EQ(c4d_main(6, AsPointer(1), nullptr, nullptr), -1);

  const std::size_t released = fake.released.size();
  EXPECT_EQ(End(), 1);
  EXPECT_EQ(fake.released.size(), released) << "an end without an initialisation does nothing";
}

TEST_F(EntryTest, AnEndWithoutInitialisationLeavesTheCountAlone) {
  EXPECT_EQ(End(), 1);
  EXPECT_EQ(End(), 1);
  ASSERT_EQ(Initialise(&fake.table()), 1);
  ASSERT_EQ(Initialise(&fake.table()), 1);
  EXPECT_EQ(End(), 1);
  EXPECT_EQ(fake.live.size(), 1u) << "the earlier ends must not have counted";
  EXPECT_EQ(End(), 1);
  EXPECT_TRUE(fake.live.empty());
}

TEST_F(EntryTest, FixedAnswersAndUnknownActions) {
  EXPECT_EQ(c4d_main(4, nullptr, nullptr, nullptr), 5);
  ASSERT_EQ(Initialise(&fake.table()), 1);
  EXPECT_EQ(c4d_main(4, nullptr, nullptr, nullptr), 5);
  for (const int action : {0, 5, 7, 8, 100, -1, -3}) {
    EXPECT_EQ(c4d_main(action, AsPointer(1), nullptr, nullptr), -1) << "action " << action;
  }
  EXPECT_TRUE(fake.console.empty());
}

// The plug-in's message function answers true for identifier 1 only.
TEST_F(EntryTest, MessagePassesTheLowBitsOfP1) {
  ASSERT_EQ(Initialise(&fake.table()), 1);
  struct Case {
    std::uintptr_t p1;
    intptr_t answer;
  };
  const Case cases[] = {
      {1, 1},
      {0x0000000100000001ull, 1},  // high bits set, identifier 1
      {0xFFFFFFFF00000001ull, 1},
      {0x0000000100000000ull, -1},  // identifier 0
      {2, -1},
      {0xFFFFFFFFull, -1},  // identifier -1
  };
  int data = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(c4d_main(6, AsPointer(c.p1), &data, nullptr), c.answer) << std::hex << c.p1;
  }
}

TEST_F(EntryTest, PluginFolderIsTheDirectoryOfTheLibraryPath) {
  struct Case {
    const char* library;
    const char* folder;
  };
  const Case cases[] = {
      {"/opt/host/plugins/tavisk/tavisk.so", "/opt/host/plugins/tavisk"},
      {"C:\\Host\\plugins\\tavisk\\tavisk.xdl64", "C:\\Host\\plugins\\tavisk"},
      {"/opt/host\\plugins/tavisk\\tavisk.so", "/opt/host\\plugins/tavisk"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Initialise(&fake.table(), c.library), 1);
    EXPECT_EQ(PluginFolder(), c.folder);
    End();
  }
}

// ---- action 2 runs the plug-in's start, which registers its command ---------
struct Registration {
  int32_t answer = 1;
  int calls = 0;
  TaviskCommandRecord record{};
};
Registration* g_registration = nullptr;

int32_t RegisterCommand(int32_t, int32_t, int32_t, const char*, size_t,
                        const TaviskCommandRecord* record) {
  ++g_registration->calls;
  g_registration->record = *record;
  return g_registration->answer;
}

TEST_F(EntryTest, StartAnswersWhatThePluginStartAnswers) {
  for (const int32_t host_answer : {1, 0}) {
    SCOPED_TRACE(host_answer);
    Registration registration;
    registration.answer = host_answer;
    g_registration = &registration;
    TaviskCommandTable commands = sdk_test::Sized<TaviskCommandTable>();
    commands.register_command = &RegisterCommand;
    fake.table().commands = &commands;

    ASSERT_EQ(Initialise(&fake.table()), 1);
    EXPECT_EQ(c4d_main(2, nullptr, nullptr, nullptr), host_answer == 1 ? 1 : 0);
    EXPECT_EQ(registration.calls, 1);
    // The host owns the command object either way; end it as a host would.
    if (registration.record.entries.destroy != nullptr) {
      registration.record.entries.destroy(registration.record.object);
    }
    EXPECT_EQ(End(), 1);
    EXPECT_TRUE(fake.live.empty());
    fake.table().commands = nullptr;
    g_registration = nullptr;
  }
}

// A sub-table whose size word is short of what the SDK knows is an older
// host's: the SDK takes it as missing and never calls through it, so the
// registration fails, and the command object, which no host took, goes back
// to the allocator.
TEST_F(EntryTest, CallsNoEntryOfASubTableShorterThanTheSdkKnows) {
  struct SizeCase {
    const char* name;
    bool handed_over;
    uint32_t size;
    int calls;
  };
  const SizeCase cases[] = {
      {"whole", true, sizeof(TaviskCommandTable), 1},
      {"one entry short", true, sizeof(TaviskCommandTable) - sizeof(void*), 0},
      {"no size word", true, 0, 0},
      {"no table", false, sizeof(TaviskCommandTable), 0},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.name);
    Registration registration;
    g_registration = &registration;
    TaviskCommandTable commands = sdk_test::Sized<TaviskCommandTable>();
    commands.size = c.size;
    commands.register_command = &RegisterCommand;
    fake.table().commands = c.handed_over ? &commands : nullptr;

    ASSERT_EQ(Initialise(&fake.table()), 1);
    c4d_main(2, nullptr, nullptr, nullptr);
    EXPECT_EQ(registration.calls, c.calls);
    if (registration.record.entries.destroy != nullptr) {
      registration.record.entries.destroy(registration.record.object);
    }
    EXPECT_EQ(End(), 1);
    EXPECT_TRUE(fake.live.empty());
    fake.table().commands = nullptr;
    g_registration = nullptr;
  }
}

}  // namespace
