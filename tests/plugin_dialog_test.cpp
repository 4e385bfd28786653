// plugin_dialog_test.cpp - the options dialog: its layout, the enabling rules
// as the user toggles gadgets and as the record restores them, the reset
// button, the options record across closing and mirror runs, a missing
// description, and the commands that close the window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugin_support.h"

namespace tavisk_test {
namespace {

// Drives the options dialog through the test host and checks it from three sides: the gadgets of
// the host's window, the plug-in's settings record, and the journal of host calls. A test opens
// the window with Options(), acts as the user would, then reads one of the three. Clearing the
// journal before the step under test confines the compared entries to that step. Gadgets and
// record can differ while the window is open: closing it or pressing the mirror button copies the
// gadgets into the record, and opening it writes the record back to the gadgets.
constexpr char kResourceLine[] = "Tavisk: could not load resource file.";

// The gadgets of the enabling table, in its column order.
constexpr std::int32_t kEnablingGadgets[] = {10009, 10016, 10017, 10018, 10019, 10020, 10021};

// "1" or "0" per gadget of kEnablingGadgets.
std::string Enabled(host::Host& h, host::Dialog* dlg) {
  std::string out;
  host::Window* w = h.window(dlg);
  for (const std::int32_t id : kEnablingGadgets) {
    // An absent window or gadget also reads as 0, so the callers assert that they have a dialog
    // before they compare the string.
    const host::Gadget* g = w == nullptr ? nullptr : w->gadget(id);
    out += g != nullptr && g->enabled ? '1' : '0';
  }
  return out;
}

// Spells out the 17 fields of a fresh record for both the new command object and the state after a
// reset. A changed default has to be changed here and in the gadget entries of the layout test,
// which list the same values as the window receives them.
void ExpectDefaults(const tavisk::MirrorSettings& s) {
  EXPECT_EQ(s.axis, 5000);
  EXPECT_EQ(s.transformMode, 5050);
  EXPECT_EQ(s.namingMode, 5070);
  EXPECT_EQ(s.colorMode, 5200);
  EXPECT_FALSE(s.duplicate);
  EXPECT_FALSE(s.duplicateWithoutChildren);
  EXPECT_TRUE(s.mirrorGeometry);
  EXPECT_FALSE(s.skipChildren);
  EXPECT_FALSE(s.skipPrimitiveCorrection);
  EXPECT_FALSE(s.keepNormals);
  EXPECT_FALSE(s.postCommand);
  EXPECT_FALSE(s.flag10014);
  EXPECT_EQ(s.suffix.View(), "_mirror");
  EXPECT_TRUE(s.keepColor);
  EXPECT_EQ(s.color, sdk::Vector(0, 0, 0));
  EXPECT_EQ(s.brightness, 1.0);
  EXPECT_FALSE(s.xray);
}

using DialogTest = InProcessTest;

// Written without the kind, as Texts answers it; the layout test holds the same ten entries with
// "menu: " in front, as Entries builds them.
const std::vector<std::string> kMenu = {
    "flush",  "begin File", "item 6010 Close manager", "end", "begin Help",
    "item 6000 Simple usage...", "item 6001 Main help file (PDF)", "item 6002 About...", "end",
    "finished"};

TEST_F(DialogTest, NewCommandObjectHoldsTheDefaults) { ExpectDefaults(Flip().Settings()); }

TEST_F(DialogTest, LayoutBuildsMenuChoicesValuesAndEnablingInOrder) {
  // Drops whatever attaching the plug-in journaled, so that the comparison begins with the layout.
  host().journal().clear();
  ASSERT_NE(Options(), nullptr);
  const std::vector<std::string> expected = {
      "description: 10001 loaded",
      "menu: flush",
      "menu: begin File",
      "menu: item 6010 Close manager",
      "menu: end",
      "menu: begin Help",
      "menu: item 6000 Simple usage...",
      "menu: item 6001 Main help file (PDF)",
      "menu: item 6002 About...",
      "menu: end",
      "menu: finished",
      "choice: clear 10005",
      "choice: add 10005 5000 X",
      "choice: add 10005 5001 Y",
      "choice: add 10005 5002 Z",
      "choice: clear 10006",
      "choice: add 10006 5050 Move and rotate object",
      "choice: add 10006 5051 Move only",
      "choice: add 10006 5052 Rotate only",
      "choice: add 10006 5053 Do not move or rotate",
      "choice: clear 10016",
      "choice: add 10016 5070 Rename primary object only",
      "choice: add 10016 5071 Rename all duplicated objects",
      "choice: add 10016 5072 Do not rename duplicated objects",
      "choice: add 10016 5073 Let C4D handle object renaming",
      "choice: clear 10019",
      "choice: add 10019 5200 Off",
      "choice: add 10019 5201 Automatic",
      "choice: add 10019 5202 Always",
      "choice: add 10019 5203 Layer",
      "gadget: 10005 int 5000",
      "gadget: 10006 int 5050",
      "gadget: 10016 int 5070",
      "gadget: 10019 int 5200",
      "gadget: 10008 bool 0",
      "gadget: 10009 bool 0",
      "gadget: 10007 bool 1",
      "gadget: 10010 bool 0",
      "gadget: 10011 bool 0",
      "gadget: 10012 bool 0",
      "gadget: 10013 bool 0",
      "gadget: 10014 bool 0",
      "gadget: 10017 string _mirror",
      "gadget: 10018 bool 1",
      "gadget: 10020 color 0 0 0 1",
      "gadget: 10021 bool 0",
      "enable: 10009 off",
      "enable: 10016 off",
      "enable: 10017 off",
      "enable: 10018 off",
      "enable: 10019 off",
      "enable: 10020 off",
      "enable: 10021 off",
  };
  // Entries keeps the journal's order across the kinds, so this also fixes that choices are filled
  // before values are set, and values before the enabling. With console in the list, an unexpected
  // console line fails the comparison too.
  EXPECT_EQ(Entries(host(), {"description", "menu", "choice", "gadget", "enable", "console"}),
            expected);
  EXPECT_EQ(Texts(host(), "userarea").front(), "attach 10002");
}

// ---- enabling rules as the user toggles ---------------------------------------------
struct Action {
  // For Check the value is the tick, nonzero meaning on; for Choose it is the id of the entry to
  // pick, such as 5201.
  enum Kind { Check, Choose } kind;
  std::int32_t gadget;
  std::int32_t value;
};
// A script of user actions and the state it has to end in. The steps in between are not compared,
// so a state worth checking needs a row of its own.
struct EnablingCase {
  const char* name;
  std::vector<Action> actions;
  const char* enabled;  // per gadget of kEnablingGadgets
};
// GoogleTest finds this by argument-dependent lookup and prints the name on a failure instead of
// the raw bytes of the struct.
void PrintTo(const EnablingCase& c, std::ostream* os) { *os << c.name; }

// The layout starts with 10008 off and 10018 on, so a script that needs the colour gadgets begins
// with kCloneOn, kKeepOff.
const Action kCloneOn{Action::Check, 10008, 1};
const Action kCloneOff{Action::Check, 10008, 0};
const Action kKeepOff{Action::Check, 10018, 0};
const Action kKeepOn{Action::Check, 10018, 1};
Action Mode(std::int32_t v) { return {Action::Choose, 10019, v}; }

// With 10008 off the whole row is 0. With it on, a ticked 10018 holds back the last three gadgets;
// once that is cleared, 10019 and 10021 are on and 10020 follows the mode: on for 5201 and 5202,
// off for 5200 and 5203. ModeLayer therefore ends in 1111101, the sixth digit being 10020.
const EnablingCase kEnablingCases[] = {
    {"CloneOnWhileKeepingColour", {kCloneOn}, "1111000"},
    {"KeepColourOffWithModeOff", {kCloneOn, kKeepOff}, "1111101"},
    {"ModeAutomatic", {kCloneOn, kKeepOff, Mode(5201)}, "1111111"},
    {"ModeAlways", {kCloneOn, kKeepOff, Mode(5202)}, "1111111"},
    {"ModeLayer", {kCloneOn, kKeepOff, Mode(5201), Mode(5203)}, "1111101"},
    {"ModeOffAgain", {kCloneOn, kKeepOff, Mode(5202), Mode(5200)}, "1111101"},
    {"KeepColourOnAgain", {kCloneOn, kKeepOff, Mode(5201), kKeepOn}, "1111000"},
    {"KeepColourOffReadsTheMode", {kCloneOn, kKeepOff, Mode(5201), kKeepOn, kKeepOff}, "1111111"},
    {"CloneOff", {kCloneOn, kKeepOff, Mode(5201), kCloneOff}, "0000000"},
    // Turning the clone on enables 10018 and follows its value.
    {"CloneOnAgainWithKeepColourOff", {kCloneOn, kKeepOff, Mode(5202), kCloneOff, kCloneOn},
     "1111111"},
};

class EnablingTest : public InProcessTest, public ::testing::WithParamInterface<EnablingCase> {};

TEST_P(EnablingTest, FollowsTheGadgets) {
  host::Dialog* dlg = Options();
  ASSERT_NE(dlg, nullptr);
  for (const Action& a : GetParam().actions) {
    const bool done = a.kind == Action::Check ? host().check(dlg, a.gadget, a.value != 0)
                                              : host().choose(dlg, a.gadget, a.value);
    // A refused step ends the test here, because the final string would otherwise be compared
    // after a script that was not fully carried out.
    ASSERT_TRUE(done) << a.gadget << " is not reachable";
  }
  EXPECT_EQ(Enabled(host(), dlg), GetParam().enabled);
}

// The row's name becomes part of the test's name, so names must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rules, EnablingTest, ::testing::ValuesIn(kEnablingCases),
                         ByName());

// ---- enabling from the record at the next opening ---------------------------------------
struct ReopenCase {
  const char* name;
  std::vector<Action> actions;
  std::vector<std::string> enabling;  // the layout's enable entries
};
void PrintTo(const ReopenCase& c, std::ostream* os) { *os << c.name; }

// The whole list is compared, order included. These layouts journal six entries with none for
// 10018, while the default layout journals seven and turns 10018 off. Mode 5203 again leaves 10020
// off and 10021 on, the same outcome as toggling gives.
const ReopenCase kReopenCases[] = {
    {"DuplicateKeepingColour",
     {kCloneOn},
     {"10009 on", "10016 on", "10017 on", "10019 off", "10020 off", "10021 off"}},
    {"DuplicateWithAutomaticColour",
     {kCloneOn, kKeepOff, Mode(5201)},
     {"10009 on", "10016 on", "10017 on", "10019 on", "10020 on", "10021 on"}},
    {"DuplicateWithLayerColour",
     {kCloneOn, kKeepOff, Mode(5203)},
     {"10009 on", "10016 on", "10017 on", "10019 on", "10020 off", "10021 on"}},
};

class ReopenTest : public InProcessTest, public ::testing::WithParamInterface<ReopenCase> {};

TEST_P(ReopenTest, RecordDecidesTheEnabling) {
  host::Dialog* dlg = Options();
  ASSERT_NE(dlg, nullptr);
  for (const Action& a : GetParam().actions) {
    ASSERT_TRUE(a.kind == Action::Check ? host().check(dlg, a.gadget, a.value != 0)
                                        : host().choose(dlg, a.gadget, a.value));
  }
  ASSERT_TRUE(host().request_close(dlg));
  // Cleared after the close, so the entries of the first layout and of the toggling are gone and
  // the enable texts come from the second layout alone.
  host().journal().clear();
  ASSERT_EQ(Options(), dlg);
  EXPECT_EQ(Texts(host(), "enable"), GetParam().enabling);
}

INSTANTIATE_TEST_SUITE_P(Record, ReopenTest, ::testing::ValuesIn(kReopenCases),
                         ByName());

// ---- reset and the record ------------------------------------------------------------------

TEST_F(DialogTest, ResetShowsTheDefaultsAndDiscardsChanges) {
  host::Dialog* dlg = Options();
  ASSERT_NE(dlg, nullptr);
  ASSERT_TRUE(host().choose(dlg, kAxis, 5002));
  ASSERT_TRUE(host().check(dlg, kFlag10014, true));
  // The suffix gadget is off until duplication is on, so this tick comes before the typing.
  ASSERT_TRUE(host().check(dlg, kDuplicate, true));
  ASSERT_TRUE(host().type_text(dlg, kSuffix, "_x"));
  host().journal().clear();
  ASSERT_TRUE(host().click(dlg, kReset));

  ExpectDefaults(Flip().Settings());
  const host::Window* w = host().window(dlg);
  EXPECT_EQ(w->gadget(kAxis)->int_value, 5000);
  EXPECT_FALSE(w->gadget(kFlag10014)->bool_value);
  EXPECT_FALSE(w->gadget(kDuplicate)->bool_value);
  EXPECT_EQ(w->gadget(kSuffix)->text, "_mirror");
  // Duplication was on before the click, so the reset has to switch the dependent gadgets off as
  // well as rewrite their values.
  EXPECT_EQ(Enabled(host(), dlg), "0000000");
  // The record has 17 fields, but colour and brightness share one entry, as in "10020 color 0 0 0
  // 1", which leaves 16.
  EXPECT_EQ(Texts(host(), "gadget").size(), 16u);  // every field written once
}

TEST_F(DialogTest, OptionsSurviveClosingAndReopening) {
  host::Dialog* dlg = Options();
  ASSERT_NE(dlg, nullptr);
  ASSERT_TRUE(host().choose(dlg, kAxis, 5001));
  ASSERT_TRUE(host().choose(dlg, kTransformMode, 5052));
  ASSERT_TRUE(host().check(dlg, kFlag10014, true));
  // The order of the next steps matters: duplication enables the keep-colour tick and the suffix,
  // clearing that tick enables the colour mode and 10021, and mode 5202 enables the colour itself.
  ASSERT_TRUE(host().check(dlg, kDuplicate, true));
  ASSERT_TRUE(host().check(dlg, kKeepColor, false));
  ASSERT_TRUE(host().choose(dlg, kColorMode, 5202));
  // These fractions are exact in binary, so the checks below can use EXPECT_EQ without a
  // tolerance.
  ASSERT_TRUE(host().pick_color(dlg, kColor, {0.125, 0.25, 0.5}, 0.375));
  ASSERT_TRUE(host().type_text(dlg, kSuffix, "_m"));
  ASSERT_TRUE(host().check(dlg, kXray, true));
  // The record follows the gadgets only when the window closes.
  EXPECT_EQ(Flip().Settings().axis, 5000);
  ASSERT_TRUE(host().request_close(dlg));
  ASSERT_FALSE(host().is_open(dlg));

  const tavisk::MirrorSettings& s = Flip().Settings();
  EXPECT_EQ(s.axis, 5001);
  EXPECT_EQ(s.transformMode, 5052);
  EXPECT_TRUE(s.flag10014);
  EXPECT_EQ(s.brightness, 0.375);
  EXPECT_EQ(s.color, sdk::Vector(0.125, 0.25, 0.5));
  EXPECT_EQ(s.suffix.View(), "_m");

  // Reopening must answer the same host dialog, now filled from the record.
  ASSERT_EQ(Options(), dlg);
  const host::Window* w = host().window(dlg);
  EXPECT_EQ(w->gadget(kAxis)->int_value, 5001);
  EXPECT_EQ(w->gadget(kTransformMode)->int_value, 5052);
  EXPECT_TRUE(w->gadget(kFlag10014)->bool_value);
  EXPECT_TRUE(w->gadget(kDuplicate)->bool_value);
  EXPECT_FALSE(w->gadget(kKeepColor)->bool_value);
  EXPECT_EQ(w->gadget(kColorMode)->int_value, 5202);
  EXPECT_EQ(w->gadget(kColor)->brightness, 0.375);
  EXPECT_EQ(w->gadget(kSuffix)->text, "_m");
  EXPECT_TRUE(w->gadget(kXray)->bool_value);
}

TEST_F(DialogTest, MirrorPressStoresTheOptions) {
  host::Dialog* dlg = Options();
  ASSERT_NE(dlg, nullptr);
  ASSERT_TRUE(host().choose(dlg, kAxis, 5002));
  ASSERT_TRUE(host().check(dlg, kKeepNormals, true));
  // An empty selection leaves nothing to mirror, yet the press must still store the gadgets, and
  // it must add no undo entry.
  ASSERT_TRUE(host().click(dlg, kMirror));  // nothing is selected
  EXPECT_EQ(Flip().Settings().axis, 5002);
  EXPECT_TRUE(Flip().Settings().keepNormals);
  EXPECT_TRUE(Texts(host(), "undo").empty());
}

TEST_F(DialogTest, CloseButtonAndMenuItemCloseAndKeepTheOptions) {
  // Both ways out share one body; they differ in how the host delivers the command, as a button
  // click or as a menu choice.
  for (const std::int32_t how : {kClose, tavisk::menu::kCloseManager}) {
    host::Dialog* dlg = Options();
    ASSERT_NE(dlg, nullptr);
    ASSERT_TRUE(host().choose(dlg, kAxis, 5001));
    ASSERT_TRUE(how == kClose ? host().click(dlg, how) : host().choose_menu(dlg, how));
    EXPECT_FALSE(host().is_open(dlg)) << how;
    EXPECT_EQ(Flip().Settings().axis, 5001) << how;
    // Puts the record back to its defaults and closes the window. Without this, the 5001 stored by
    // the first pass would satisfy the second pass even if the menu item stored nothing.
    ASSERT_NE(Options(), nullptr);
    ASSERT_TRUE(host().click(dlg, kReset));
    ASSERT_TRUE(host().request_close(dlg));
  }
}

TEST_F(DialogTest, UnknownCommandIsAnsweredTrueAndChangesNothing) {
  ASSERT_NE(Options(), nullptr);
  host().journal().clear();
  const sdk::GuiMessage msg;
  // Called on the dialog object directly, past the host. The first id belongs to no gadget of the
  // layout, the second to a real one whose change needs no action until the window closes.
  EXPECT_TRUE(Flip().OnGadgetCommand(12345, msg));
  EXPECT_TRUE(Flip().OnGadgetCommand(kAxis, msg));
  EXPECT_TRUE(host().journal().entries().empty());
}

TEST_F(DialogTest, MissingDescriptionIsReportedAtEveryOpening) {
  // The fault stays in force for both passes, so the second one shows that the report is repeated.
  host().faults().fail_always(host::Fault::DescriptionLoad, "10001");
  for (int opening = 1; opening <= 2; ++opening) {
    host().journal().clear();
    // The host shows no window for a layout that answered false.
    EXPECT_FALSE(host().run_command(kCommandId));
    EXPECT_EQ(Texts(host(), "console"), std::vector<std::string>{kResourceLine}) << opening;
    EXPECT_EQ(Texts(host(), "menu"), kMenu) << opening;
    EXPECT_EQ(Texts(host(), "userarea").front(), "attach 10002");
    // The line follows the whole layout: menu, choices, values, enabling.
    const std::vector<std::string> layout =
        Entries(host(), {"userarea", "menu", "choice", "gadget", "enable", "console"});
    ASSERT_FALSE(layout.empty());
    EXPECT_EQ(layout.back(), std::string("console: ") + kResourceLine) << opening;
    EXPECT_EQ(layout.front(), "userarea: attach 10002") << opening;
  }
}

}  // namespace
}  // namespace tavisk_test
