// plugin_start_test.cpp - the built plug-in as the host loads it: the
// registration and its failures, the message function, the command's state
// and its repeated runs.
#include <gtest/gtest.h>

#include <algorithm>

#include "fixture.h"
#include "plugin_support.h"

namespace tavisk_test {
namespace {

// Loads the built library through the host's loader and checks what the host then sees: the
// registered command, the journal, the console, and the answers to messages and state queries.
// Registration happens during the load, so faults aimed at it are planned beforehand. The failure
// cases fall into two groups: without a command block or with a refused registration the start
// fails and says so on the console, while a missing icon still leaves a registered command.
constexpr char kFailedLine[] = "Failed to register Tavisk.";

using StartTest = HostTest;

TEST_F(StartTest, RegistersTheCommandWithItsNameHelpAndIcon) {
#if !defined(TAVISK_HAVE_TIFF)
  // GTEST_SKIP returns from the test body, so the checks below do not run on such a host.
  GTEST_SKIP() << "the host is built without libtiff: the icon mirror.tif cannot load";
#endif
  LoadPlugin();
  const host::Command* command = host().command(kCommandId);
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(command->name, "Tavisk");
  EXPECT_EQ(command->help, "Mirrors objects across the selected axis");
  EXPECT_EQ(command->info, 0);
  EXPECT_EQ(command->icon_width, 32);
  EXPECT_EQ(command->icon_height, 32);
  EXPECT_EQ(command->icon_pixel_ratio, 1.0);
  // Comparing with a one-element list also rules out a second registration.
  EXPECT_EQ(Texts(host(), "register"), std::vector<std::string>{"command 1024416 Tavisk"});
  EXPECT_TRUE(host().console().empty());
}

// Each way the registration can go wrong, and what the start then shows.
struct StartCase {
  const char* name;
  host::Fault fault;
  int nth;
  const char* tag;
  bool started;        // c4d_main 2 answered 1
  const char* journal; // the register entry, "" for none
  bool icon;
};
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

// In the first row the block is refused before the host is asked to register anything, so no
// register entry is expected. No row has an icon, so the commands that do start must show an icon
// width of 0.
const StartCase kStartCases[] = {
    // The command object's block is tagged with its source file.
    {"NoBlockForTheCommand", host::Fault::Allocate, 1, "flipit", false, "", false},
    {"RefusedByTheHost", host::Fault::Registration, 1, "", false,
     "refused 1024416 Tavisk", false},
    {"IconDoesNotLoad", host::Fault::ImageLoad, 1, "mirror.tif", true,
     "command 1024416 Tavisk", false},
    // Three banners take the first three bitmaps; the icon takes the fourth.
    {"NoBitmapForTheIcon", host::Fault::BitmapAllocate, 4, "", true,
     "command 1024416 Tavisk", false},
};

class StartFailureTest : public HostTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartFailureTest, ReportsOnlyARefusedRegistration) {
  const StartCase& c = GetParam();
  host().faults().fail(c.fault, c.nth, 1, c.tag);
  const host::LoadResult result = host().load_plugin(TAVISK_PLUGIN_LIBRARY);
  EXPECT_EQ(result.ok, c.started) << result.error;

  const std::vector<std::string> registered = Texts(host(), "register");
  if (*c.journal == '\0') {
    EXPECT_TRUE(registered.empty());
  } else {
    EXPECT_EQ(registered, std::vector<std::string>{c.journal});
  }
  const auto& console = host().console();
  // Counts exact matches, so a failed start must print the line once but may have other lines
  // beside it.
  const auto failed = std::count(console.begin(), console.end(), kFailedLine);
  EXPECT_EQ(failed, c.started ? 0 : 1);
  if (c.started) {
    // An icon that could not be loaded goes unreported: a start that succeeds leaves the console
    // empty.
    EXPECT_TRUE(console.empty());
    const host::Command* command = host().command(kCommandId);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->icon_width, c.icon ? 32 : 0);
  }
  EXPECT_TRUE(Texts(host(), "messagebox").empty());
}

INSTANTIATE_TEST_SUITE_P(Faults, StartFailureTest, ::testing::ValuesIn(kStartCases),
                         ByName());

TEST_F(StartTest, MessageFunctionAnswersTrueOnlyForMessageOne) {
  LoadPlugin();
  // Taken after the load, so equality at the end means that the five messages journaled nothing.
  const std::size_t before = host().journal().entries().size();
  struct Case {
    std::int32_t id;
    std::intptr_t answer;
  };
  for (const Case c : {Case{1, 1}, Case{0, -1}, Case{2, -1}, Case{6, -1}, Case{-1, -1}})
    EXPECT_EQ(host().send_plugin_message(c.id, nullptr), c.answer) << c.id;
  EXPECT_EQ(host().journal().entries().size(), before);
}

TEST_F(StartTest, CommandIsEnabledWhateverTheState) {
  LoadPlugin();
  EXPECT_EQ(host().command_state(kCommandId), 0x40000000);
  LoadScene(doc(), R"({"objects": [{"name": "Cube", "type": "cube"}], "selection": ["Cube"]})");
  EXPECT_EQ(host().command_state(kCommandId), 0x40000000);
  ASSERT_NE(OpenOptions(), nullptr);
  EXPECT_EQ(host().command_state(kCommandId), 0x40000000);
  // The states add up: by now an object is selected and the options dialog is open, and the active
  // document goes missing on top of that.
  host().set_active_document_missing(true);
  EXPECT_EQ(host().command_state(kCommandId), 0x40000000);
}

TEST_F(StartTest, RunningAgainWhileOpenAsksTheOpenAgain) {
  LoadPlugin();
  host::Dialog* first = OpenOptions();
  ASSERT_NE(first, nullptr);
  // Drops the first opening, so the two entries compared below belong to the second run.
  host().journal().clear();
  EXPECT_TRUE(host().run_command(kCommandId));
  EXPECT_EQ(host().dialog(kCommandId), first);
  EXPECT_EQ(Texts(host(), "dialog"),
            (std::vector<std::string>{"open 20 1024416", "forward 1024416"}));
}

TEST_F(StartTest, RunFailsQuietlyWithoutAHostDialog) {
  // The options dialog is the first of the command's three dialogs.
  host().faults().fail(host::Fault::DialogCreate, 1);
  // Loaded after the fault is planned, so the count of created dialogs starts with the command's
  // first one.
  LoadPlugin();
  host().journal().clear();
  EXPECT_FALSE(host().run_command(kCommandId));
  // The run has to stop at the missing dialog, before it asks the host to open anything.
  EXPECT_TRUE(Texts(host(), "dialog").empty());
  EXPECT_TRUE(host().console().empty());
}

}  // namespace
}  // namespace tavisk_test
