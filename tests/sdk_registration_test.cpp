// sdk_registration_test.cpp - command registration against a hand-made
// host: without an object the host is never asked; the host receives a
// command record with the object, the help text, the icon and entries that
// reach the CommandData virtuals; its destroy entry ends the object by its
// virtual destructor and returns the block to the SDK's allocator.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdk/plugin.h"
#include "sdk_fake_host.h"

namespace {

using sdk::Bool;
using sdk::Int32;

// Keeps what the registration entry was given, and the answer it is to return. The tests then act
// as the host: they call the entries in the kept record with the kept object and compare what the
// command's virtual operations note in g_virtuals. Name and help are held as strings of their own,
// so they stay readable after the call, unlike the help pointer inside the record.
struct Registered {
  int calls = 0;
  int32_t answer = 1;
  int32_t plugin_type = 0;
  int32_t version = 0;
  int32_t id = 0;
  std::string name;
  std::string help;
  TaviskCommandRecord record{};
};
// A plain function and a command's destructor cannot see the fixture, so they reach its members
// through these two pointers, which are valid from SetUp to TearDown.
Registered* g_registered = nullptr;
std::vector<std::string>* g_virtuals = nullptr;

int32_t RegisterCommand(int32_t plugin_type, int32_t version, int32_t id, const char* name,
                        size_t name_length, const TaviskCommandRecord* record) {
  Registered& r = *g_registered;
  ++r.calls;
  r.plugin_type = plugin_type;
  r.version = version;
  r.id = id;
  // Takes the length as given and does not look for a terminator.
  r.name.assign(name, name_length);
  r.record = *record;  // the host copies the record and the help text during the call
  r.help.assign(record->help, record->help_length);
  return r.answer;
}

// Notes each virtual call, and its own destruction, in g_virtuals. That pointer must therefore
// still be set when a command is destroyed. ScriptLabel is the exception: its text is checked
// through the sink instead.
class RecordingCommand : public sdk::CommandData {
 public:
  ~RecordingCommand() override { g_virtuals->push_back("destructor"); }
  Bool RunCommand(sdk::BaseDocument* doc, sdk::GeDialog* parent) override {
    // A parent dialog would add " parent" to the note, so the expected "RunCommand doc" also shows
    // that the run entry passes none.
    return Note("RunCommand", doc, parent == nullptr);
  }
  Bool RunSubCommand(sdk::BaseDocument* doc, Int32 sub_id) override {
    return Note("RunSubCommand " + std::to_string(sub_id), doc, true);
  }
  Bool RunOptionCommand(sdk::BaseDocument* doc) override { return Note("RunOptionCommand", doc, true); }
  Int32 QueryCommandState(sdk::BaseDocument* doc, sdk::GeDialog*) override {
    Note("QueryCommandState", doc, true);
    return sdk::CMD_ENABLED;
  }
  Bool FillSubMenu(sdk::BaseDocument* doc) override { return Note("FillSubMenu", doc, true); }
  Bool RestoreWindowLayout(Int32 sub_id) override {
    g_virtuals->push_back("RestoreWindowLayout " + std::to_string(sub_id));
    return true;
  }
  sdk::String ScriptLabel() override { return sdk::String("Tavisk label"); }
  Bool HandleCommandMessage(sdk::BaseDocument* doc, Int32 id) override {
    return Note("HandleCommandMessage " + std::to_string(id), doc, true);
  }

 private:
  // Adds " doc" only for the document number 0x40 that the test passes through the entries, and "
  // ?" for anything else, so a lost or changed pointer shows in the text. Sub-command 3 gives
  // "RunSubCommand 3 doc". The pointer is compared, never followed.
  static Bool Note(std::string what, sdk::BaseDocument* doc, bool no_parent) {
    what += doc == reinterpret_cast<sdk::BaseDocument*>(0x40) ? " doc" : " ?";
    if (!no_parent) what += " parent";
    g_virtuals->push_back(std::move(what));
    return true;
  }
};

// A command whose CommandData part does not start its block.
class Elsewhere {
 public:
  virtual ~Elsewhere() = default;
  // Gives this base class a size of its own, which pushes the class that follows it away from the
  // start of the object.
  double padding[3] = {1, 2, 3};
};
// Here a CommandData pointer and the start of the block are different addresses. Returning the
// former to the allocator would be reported by FakeHost as a block that is not live.
class OffsetCommand : public Elsewhere, public RecordingCommand {};

class RegistrationTest : public sdk_test::SdkTest {
 protected:
  void SetUp() override {
    // The sub-table is filled and linked before the base class hands the host table to the SDK.
    commands_.register_command = &RegisterCommand;
    fake.table().commands = &commands_;
    g_registered = &registered;
    g_virtuals = &virtuals;
    SdkTest::SetUp();
  }
  void TearDown() override {
    // The pointers are cleared only after the SDK has ended, since a command destroyed until then
    // still writes its note.
    SdkTest::TearDown();
    g_registered = nullptr;
    g_virtuals = nullptr;
  }
  // Fixes everything but the object and the icon; the tests compare the record with these same
  // values.
  Bool Register(sdk::CommandData* object, sdk::BaseBitmap* icon = nullptr) {
    return sdk::RegisterCommandPlugin(1024416, sdk::String("Tavisk"), 0, icon,
                                      sdk::String("Mirrors objects across the selected axis"),
                                      object);
  }

  TaviskCommandTable commands_ = sdk_test::Sized<TaviskCommandTable>();
  Registered registered;
  std::vector<std::string> virtuals;
};

TEST_F(RegistrationTest, WithoutAnObjectTheHostIsNeverAsked) {
  EXPECT_FALSE(Register(nullptr));
  EXPECT_EQ(registered.calls, 0);
}

TEST_F(RegistrationTest, HostReceivesTheRecordAndItsAnswerIsTheResult) {
  for (const int32_t answer : {1, 0}) {
    // Brings the call count back to 0 for each pass. It also resets the answer to 1, so the answer
    // has to be set after it.
    registered = Registered();
    registered.answer = answer;
    RecordingCommand* command = NewObjClear(RecordingCommand);
    ASSERT_NE(command, nullptr);
    auto* icon = reinterpret_cast<sdk::BaseBitmap*>(0x80);
    EXPECT_EQ(Register(command, icon), answer != 0);

    ASSERT_EQ(registered.calls, 1);
    EXPECT_EQ(registered.plugin_type, 4);
    EXPECT_EQ(registered.version, 2023000);
    EXPECT_EQ(registered.id, 1024416);
    EXPECT_EQ(registered.name, "Tavisk");
    EXPECT_EQ(registered.help, "Mirrors objects across the selected axis");
    EXPECT_EQ(registered.record.info, 0);
    // The host holds the address of the CommandData part, not of the derived object; the cast
    // makes the comparison hold for that part.
    EXPECT_EQ(registered.record.object, static_cast<void*>(static_cast<sdk::CommandData*>(command)));
    EXPECT_EQ(registered.record.icon, reinterpret_cast<TaviskBitmap*>(0x80));
    // Needed after a refused registration too: the command's block comes from the host's
    // allocator, and SdkTest fails on one that is still live.
    EXPECT_EQ(registered.record.icon_pixel_ratio, 1.0);
    // The host owns the object either way and ends it at shutdown.
    registered.record.entries.destroy(registered.record.object);
  }
}

TEST_F(RegistrationTest, EntriesReachTheVirtualOperations) {
  RecordingCommand* command = NewObjClear(RecordingCommand);
  ASSERT_TRUE(Register(command));
  // Refers into the kept record, so another registration in this test would change the entries
  // under it.
  const TaviskCommandEntries& e = registered.record.entries;
  void* object = registered.record.object;
  auto* doc = reinterpret_cast<TaviskDocument*>(0x40);

  EXPECT_EQ(e.run(object, doc), 1);
  EXPECT_EQ(e.run_sub(object, doc, 3), 1);
  EXPECT_EQ(e.run_option(object, doc), 1);
  EXPECT_EQ(e.query_state(object, doc), TAVISK_COMMAND_STATE_ENABLED);
  EXPECT_EQ(e.fill_sub_menu(object, doc), 1);
  EXPECT_EQ(e.restore_layout(object, 9), 1);
  EXPECT_EQ(e.message(object, doc, 12), 1);
  const std::vector<std::string> expected = {
      "RunCommand doc",      "RunSubCommand 3 doc", "RunOptionCommand doc",
      "QueryCommandState doc", "FillSubMenu doc",   "RestoreWindowLayout 9",
      "HandleCommandMessage 12 doc"};
  EXPECT_EQ(virtuals, expected);

  std::string label;
  // The sink carries its target in the user pointer because the lambda has to turn into a plain
  // function pointer and so cannot capture label.
  const TaviskTextSink sink{&label, [](void* user, const char* text, size_t length) -> int32_t {
                              static_cast<std::string*>(user)->assign(text, length);
                              return 1;
                            }};
  EXPECT_EQ(e.script_label(object, sink), 1);
  EXPECT_EQ(label, "Tavisk label");
  EXPECT_EQ(e.run(nullptr, doc), 0) << "no object, no call";

  e.destroy(object);
}

TEST_F(RegistrationTest, DestroyEndsTheObjectAndReturnsItsWholeBlock) {
  struct Case {
    const char* name;
    // Gives back the command and, through the reference, the start of its block, since the two
    // addresses differ for OffsetCommand.
    sdk::CommandData* (*make)(void*& block);
  };
  const Case cases[] = {
      {"command part at the start", [](void*& block) -> sdk::CommandData* {
         RecordingCommand* c = NewObjClear(RecordingCommand);
         block = c;
         return c;
       }},
      {"command part inside the block", [](void*& block) -> sdk::CommandData* {
         OffsetCommand* c = NewObjClear(OffsetCommand);
         block = c;
         return c;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    virtuals.clear();
    void* block = nullptr;
    sdk::CommandData* command = c.make(block);
    ASSERT_NE(command, nullptr);
    ASSERT_TRUE(Register(command));
    // The list of released blocks grows through both passes, so the check is for one more than
    // before.
    const std::size_t released = fake.released.size();
    registered.record.entries.destroy(registered.record.object);
    EXPECT_EQ(virtuals, std::vector<std::string>{"destructor"});
    ASSERT_EQ(fake.released.size(), released + 1);
    // For OffsetCommand this holds only if the start of the block is found again from the
    // CommandData pointer that the host kept.
    EXPECT_EQ(fake.released.back(), block) << "the block goes back to the SDK's allocator";
  }
  // A null block passed on to the host would be reported as not live, so this also shows that
  // nothing is released.
  registered.record.entries.destroy(nullptr);  // nothing to end
}

}  // namespace
