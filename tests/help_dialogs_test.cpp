// help_dialogs_test.cpp - the help menu: the modal usage and about dialogs
// (closing, a missing description, the version text) and the manual.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugin_support.h"

namespace tavisk_test {
namespace {

// The SDK joins a file to a folder with the platform's separator.
#if defined(_WIN32)
constexpr const char* kSep = "\\";
#else
constexpr const char* kSep = "/";
#endif

constexpr char kResourceLine[] = "Tavisk: could not load resource file.";
constexpr char kVersion[] = "Current version: 1.2.0, October 26th 2021";

// Built by hand so a test can pass it straight to DispatchHostMessage and read the dialog's own
// answer, which is separate from whether the dialog closes.
sdk::GuiMessage CommandMessage(std::int32_t id) {
  sdk::GuiMessage msg;
  msg.kind = TAVISK_DLGMSG_COMMAND;
  msg.id = id;
  return msg;
}

enum class Which { Usage, About };

// One help dialog as the tests see it. `item` is the menu entry that opens it; `description` is
// both the number the open window must report and the key for making its load fail; `banner` is
// the gadget id that starts the draw entry; `image` is the file name below res.
struct HelpCase {
  const char* name;
  Which which;
  std::int32_t item;
  std::int32_t description;
  std::int32_t banner;
  const char* image;
};
void PrintTo(const HelpCase& c, std::ostream* os) { *os << c.name; }

const HelpCase kHelpCases[] = {
    {"Usage", Which::Usage, tavisk::menu::kUsage, 10024, 10025, "usage.tif"},
    {"About", Which::About, tavisk::menu::kAbout, 10026, 10027, "version.tif"},
};

class HelpTest : public InProcessTest, public ::testing::WithParamInterface<HelpCase> {
 protected:
  sdk::GeModalDialog& Modal() {
    if (GetParam().which == Which::Usage) return Flip().UsageDialog();
    return Flip().AboutDialog();
  }
  // Opens the dialog from the help menu; `script` runs while it is open.
  void FromMenu(std::function<void(host::Host&, host::Dialog&)> script) {
    // The help menu is reached through the options dialog, so that has to be open first. A failed
    // ASSERT here leaves only this helper, not the calling test.
    host::Dialog* options = Options();
    ASSERT_NE(options, nullptr);
    // The script is queued before the menu choice because it runs while that choice has the dialog
    // open. The journal is cleared after the options dialog has opened, so that dialog's own
    // banner entries are not counted.
    host().on_next_modal(std::move(script));
    host().journal().clear();
    ASSERT_TRUE(host().choose_menu(options, GetParam().item));
  }
};

TEST_P(HelpTest, MenuItemOpensTheDialogWithItsBanner) {
#if !defined(TAVISK_HAVE_TIFF)
  GTEST_SKIP() << "the host is built without libtiff: the banner image cannot load";
#endif
  const HelpCase& c = GetParam();
  bool seen = false;
  FromMenu([&](host::Host& h, host::Dialog& d) {
    const host::Window* w = h.window(&d);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->description, c.description);
    EXPECT_EQ(w->type, 10);
    const std::vector<std::string> draws = Texts(h, "draw");
    ASSERT_EQ(draws.size(), 1u);
    // rfind with position 0 tests for a prefix: for Usage the entry must start with "10025 0 0 ".
    // The sizes that follow are left open.
    EXPECT_EQ(draws[0].rfind(std::to_string(c.banner) + " 0 0 ", 0), 0u);
    EXPECT_TRUE(h.click(&d, 10022));
    EXPECT_FALSE(h.is_open(&d));
    seen = true;
  });
  // An ASSERT that fails in the script returns from the lambda alone, and a script that never runs
  // checks nothing; `seen` makes both cases fail the test.
  EXPECT_TRUE(seen);
  const std::vector<std::string> images = Texts(host(), "image");
  ASSERT_FALSE(images.empty());
  // The backslash before res is expected on every platform and only the last separator varies, so
  // outside Windows the entry ends in "\res/usage.tif 1".
  EXPECT_EQ(images.back(),
            std::string(TAVISK_PLUGIN_FOLDER) + "\\res" + kSep + c.image + " 1");
  EXPECT_TRUE(host().console().empty());
}

// Gadget commands sent while the dialog is open, and what the open answers.
struct CloseCase {
  std::int32_t gadget;
  bool answer;      // OnGadgetCommand's answer
  bool closes;
  bool result;      // the modal open's answer
};

// The answer to the command and the result of the modal open are independent: gadget 1 answers
// false yet closes with true, while gadget 2 also answers false and closes with false.
const CloseCase kCloseCases[] = {
    {10022, true, true, true},
    {1, false, true, true},
    {2, false, true, false},
    {10030, false, false, false},  // the host closes it afterwards, as a user would
};

TEST_P(HelpTest, ClosesOnItsGadgetsAndAnswersTheResult) {
  for (const CloseCase& c : kCloseCases) {
    sdk::GeModalDialog& dialog = Modal();
    // The script serves one opening only, so each case registers its own before calling Open.
    host().on_next_modal([&](host::Host& h, host::Dialog& d) {
      const sdk::Int32 answer = dialog.DispatchHostMessage(CommandMessage(c.gadget));
      EXPECT_EQ(answer != 0, c.answer) << c.gadget;
      EXPECT_EQ(h.is_open(&d), !c.closes) << c.gadget;
    });
    EXPECT_EQ(dialog.Open(-1, -1, 0, 0, false), c.result) << c.gadget;
  }
}

TEST_P(HelpTest, MissingDescriptionIsReportedAtEveryOpening) {
  // The fault is keyed by the description number, so only the dialog under test fails to load.
  host().faults().fail_always(host::Fault::DescriptionLoad, std::to_string(GetParam().description));
  for (int opening = 1; opening <= 2; ++opening) {
    host().journal().clear();
    EXPECT_FALSE(Modal().Open(-1, -1, 0, 0, false));
    EXPECT_EQ(Texts(host(), "console"), std::vector<std::string>{kResourceLine}) << opening;
    // The banner is attached all the same, before the line is printed.
    EXPECT_EQ(Entries(host(), {"userarea", "console"}),
              (std::vector<std::string>{"userarea: attach " + std::to_string(GetParam().banner),
                                        std::string("console: ") + kResourceLine}))
        << opening;
    EXPECT_TRUE(Texts(host(), "gadget").empty());
  }
  // Holds for both parameters: in the Usage case the about dialog is never opened, and in the
  // About case neither opening got as far as setting the text.
  EXPECT_TRUE(Flip().AboutDialog().VersionText().IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Dialogs, HelpTest, ::testing::ValuesIn(kHelpCases),
                         ByName());

using AboutTest = InProcessTest;

TEST_F(AboutTest, ShowsTheSameVersionTextAtEveryOpening) {
  host::Dialog* first = nullptr;
  for (int opening = 1; opening <= 2; ++opening) {
    host().on_next_modal([&](host::Host& h, host::Dialog& d) {
      EXPECT_EQ(h.window(&d)->gadget(10028)->text, kVersion) << opening;
      if (first == nullptr) first = &d;
      EXPECT_EQ(&d, first) << "the same dialog object serves every opening";
    });
    host().journal().clear();
    Flip().AboutDialog().Open(-1, -1, 0, 0, false);
    // Only the layout writes a gadget: the version text, once.
    EXPECT_EQ(Texts(host(), "gadget"),
              std::vector<std::string>{std::string("10028 string ") + kVersion});
    EXPECT_EQ(Flip().AboutDialog().VersionText().View(), kVersion);
  }
}

TEST_F(AboutTest, FailedReopeningLeavesTheVersionText) {
  host().on_next_modal([](host::Host&, host::Dialog&) {});
  Flip().AboutDialog().Open(-1, -1, 0, 0, false);
  // Set only after one good opening, so the version text checked below can only come from that
  // first one. 10026 is the about dialog's description.
  host().faults().fail_always(host::Fault::DescriptionLoad, "10026");
  host().journal().clear();
  EXPECT_FALSE(Flip().AboutDialog().Open(-1, -1, 0, 0, false));
  EXPECT_EQ(Flip().AboutDialog().VersionText().View(), kVersion);
  EXPECT_TRUE(Texts(host(), "gadget").empty());
}

TEST_F(AboutTest, UsageDialogWritesNoGadget) {
  host().journal().clear();
  Flip().UsageDialog().Open(-1, -1, 0, 0, false);
  EXPECT_TRUE(Texts(host(), "gadget").empty());
  EXPECT_TRUE(host().console().empty());
}

TEST_F(AboutTest, ManualOpensFromThePluginFolder) {
  host::Dialog* dlg = Options();
  ASSERT_NE(dlg, nullptr);
  ASSERT_TRUE(host().choose_menu(dlg, tavisk::menu::kManual));
  // The backslash is written out instead of kSep because the expected path has it on every
  // platform.
  EXPECT_EQ(Texts(host(), "fileopen"),
            std::vector<std::string>{std::string(TAVISK_PLUGIN_FOLDER) + "\\Tavisk.pdf"});
  EXPECT_TRUE(host().console().empty());
  EXPECT_TRUE(host().is_open(dlg));
}

}  // namespace
}  // namespace tavisk_test
