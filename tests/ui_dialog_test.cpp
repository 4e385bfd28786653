// ui_dialog_test.cpp - the host's dialog semantics, driven by an in-test
// plug-in through the table: layout order, bringing forward, closing (veto,
// destruction, detached user areas), gadget values and enabling, what a user
// can and cannot do, the modal run and the printed window.
#include <gtest/gtest.h>

#include <algorithm>

#include "fixture.h"
#include "host_fake_plugin.h"

namespace {

using host_test::FakeArea;
using host_test::FakeDialog;
using host_test::table;
using Strings = std::vector<std::string>;

// The tests below use these ids as plain numbers. Gadgets 11 and 12 sit inside group 10, so that
// disabling a parent can be tried, and id 99 is left out, because the tests use it as the missing
// gadget.
constexpr const char* kDescription = R"({ "id": 500, "title": "Test", "gadgets": [
  { "id": 1, "kind": "userarea", "width": 8, "height": 4 },
  { "id": 10, "kind": "group", "label": "Group", "gadgets": [
    { "id": 11, "kind": "choice", "label": "Axis" },
    { "id": 12, "kind": "checkbox", "label": "Flag" } ] },
  { "id": 13, "kind": "text", "label": "Suffix" },
  { "id": 14, "kind": "color", "label": "Colour" },
  { "id": 15, "kind": "button", "label": "Go" },
  { "id": 16, "kind": "static", "label": "Note" } ] })";

class DialogTest : public tavisk_test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    folder_.description(500, kDescription);
  }

  // A layout as a plug-in builds it: description, user area, menu, choices.
  void standard_layout(FakeDialog& d, FakeArea* area = nullptr) {
    // Nothing is built here; the function is stored and runs at each opening that lays the window
    // out. It keeps the bare `area` pointer, so the area has to live as long as the dialog can
    // still be opened.
    d.on_layout = [this, area](FakeDialog& self) {
      ASSERT_TRUE(self.load(folder_, 500));
      if (area != nullptr) {
        // Gadget 1 comes from description 500, so the load has to go first.
        ASSERT_TRUE(area->attach(self, 1));
      }
      const auto& t = *table().dialogs;
      t.menu_flush_all(self.handle);
      // Items are accepted only between the begin and end of a sub-menu. The numbers after the
      // texts are their lengths, 4 for "Help" and 8 for "About...".
      t.menu_sub_begin(self.handle, "Help", 4);
      t.menu_add_item(self.handle, 6000, "About...", 8);
      t.menu_sub_end(self.handle);
      t.menu_finished(self.handle);
      // The entries have to exist before the value is set, since a value that is not an entry is
      // refused. 5000 is the starting value that later tests compare with.
      t.choice_clear(self.handle, 11);
      t.choice_add(self.handle, 11, 5000, "X", 1);
      t.choice_add(self.handle, 11, 5001, "Y", 1);
      t.set_int32(self.handle, 11, 5000, 0, 0, 0, 0);
    };
  }

  // Takes only the "dialog" entries, so gadget, enable and description entries never shift the
  // expected lists.
  Strings dialog_journal() { return host().journal().texts("dialog"); }

  host_test::TempFolder folder_;
};

TEST_F(DialogTest, AsyncOpenLaysOutThenStartsEachUserArea) {
  FakeDialog d;
  FakeArea area;
  standard_layout(d, &area);
  ASSERT_TRUE(d.open(TAVISK_DLG_ASYNC));
  EXPECT_EQ(d.log, (Strings{"layout", "values"}));
  // The area is 8 by 4, and the paint rectangle names its last column and row, hence 7 and 3.
  EXPECT_EQ(area.log, (Strings{"init", "paint 0 0 7 3"}));
  EXPECT_EQ(dialog_journal(), (Strings{"create", "open 20 4242", "layout 4242"}));
  const host::Window* w = host().window(d.host_dialog());
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->title, "Test");
  // Counts every gadget at every level: group 10 and its two children are three of the eight.
  EXPECT_EQ(w->gadgets.size(), 8u);
  EXPECT_EQ(host().dialog(4242), d.host_dialog());
}

TEST_F(DialogTest, OpeningAnOpenAsyncDialogBringsItForward) {
  FakeDialog d;
  standard_layout(d);
  ASSERT_TRUE(d.open(TAVISK_DLG_ASYNC));
  // The layout sets 5000, so moving the choice to 5001 makes a second layout visible: it would put
  // 5000 back.
  table().dialogs->set_int32(d.handle, 11, 5001, 0, 0, 0, 0);
  EXPECT_TRUE(d.open(TAVISK_DLG_ASYNC));
  EXPECT_EQ(d.log, (Strings{"layout", "values"}));
  EXPECT_EQ(dialog_journal().back(), "forward 4242");
  int32_t value = 0;
  ASSERT_TRUE(table().dialogs->get_int32(d.handle, 11, &value));
  EXPECT_EQ(value, 5001) << "bringing forward must not lay the window out again";
}

TEST_F(DialogTest, ALayoutThatFailsLeavesNoWindow) {
  FakeDialog d;
  FakeArea area;
  standard_layout(d, &area);
  d.layout_answer = false;
  EXPECT_FALSE(d.open(TAVISK_DLG_ASYNC));
  EXPECT_FALSE(host().is_open(d.host_dialog()));
  // A detached area reports width 0; an attached one would report 8 here. The empty log below
  // shows that the area was not started either.
  EXPECT_EQ(table().user_areas->width(area.handle), 0);
  EXPECT_TRUE(area.log.empty());
}

// Every way of closing asks the dialog first; a veto keeps the window.
struct CloseRoute {
  const char* name;
  bool (*close)(host::Host&, FakeDialog&);
};
// Both routes are held to the same log and journal, so a close asked for by the plug-in can be
// vetoed just like one by the user.
const CloseRoute kCloseRoutes[] = {
    {"user", [](host::Host& h, FakeDialog& d) { return h.request_close(d.host_dialog()); }},
    {"plug-in", [](host::Host&, FakeDialog& d) { return table().dialogs->close(d.handle) != 0; }},
};

TEST_F(DialogTest, ClosingAsksFirstAndAVetoKeepsTheWindow) {
  for (const CloseRoute& route : kCloseRoutes) {
    SCOPED_TRACE(route.name);
    FakeDialog d;
    standard_layout(d);
    ASSERT_TRUE(d.open(TAVISK_DLG_ASYNC));
    d.veto = true;
    EXPECT_FALSE(route.close(host(), d));
    EXPECT_TRUE(host().is_open(d.host_dialog()));
    EXPECT_EQ(dialog_journal().back(), "veto 4242");
    d.veto = false;
    // Starts as true so that the check below also fails if the destroyed callback never runs.
    bool open_when_told = true;
    d.on_destroyed = [&](FakeDialog& self) { open_when_told = host().is_open(self.host_dialog()); };
    EXPECT_TRUE(route.close(host(), d));
    EXPECT_FALSE(host().is_open(d.host_dialog()));
    EXPECT_FALSE(open_when_told) << "DESTROYED comes after the window is gone";
    // The log notes that the question was asked, not how it was answered: the first "veto" is the
    // refused close, the second the one that went through.
    EXPECT_EQ(d.log, (Strings{"layout", "values", "veto", "veto", "destroyed"}));
  }
}

TEST_F(DialogTest, ClosingDetachesUserAreasWhoseHandlesStayValid) {
  FakeDialog d;
  FakeArea area;
  standard_layout(d, &area);
  ASSERT_TRUE(d.open(TAVISK_DLG_ASYNC));
  EXPECT_EQ(table().user_areas->width(area.handle), 8);
  ASSERT_TRUE(host().request_close(d.host_dialog()));
  EXPECT_EQ(table().user_areas->width(area.handle), 0);
  // Drawing on a detached area is refused, while the handle itself still counts as one live user
  // area until the plug-in releases it.
  EXPECT_FALSE(table().user_areas->fill_rect(area.handle, 0, 0, 1, 1, {1, 1, 1}));
  EXPECT_EQ(host().accounting().count("userarea"), 1u);
  area.release();
  EXPECT_EQ(host().accounting().count("userarea"), 0u);
  // A second opening attaches afresh and starts the new area.
  ASSERT_TRUE(d.open(TAVISK_DLG_ASYNC));
  // The log runs on across both openings, so the second start shows up as a repeat of the first
  // pair.
  EXPECT_EQ(area.log, (Strings{"init", "paint 0 0 7 3", "init", "paint 0 0 7 3"}));
}

TEST_F(DialogTest, ReleasingAnOpenDialogClosesItWithoutCallingIt) {
  auto d = std::make_unique<FakeDialog>();
  standard_layout(*d);
  ASSERT_TRUE(d->open(TAVISK_DLG_ASYNC));
  // Fetched now because the fake has no handle left after the release, and the checks below still
  // need the old pointer.
  host::Dialog* handle = d->host_dialog();
  // A copy, so that any message sent during the release would show up as a difference.
  const Strings log = d->log;
  table().dialogs->release(d->handle);
  // The handle is dead once released, so the fake must not go on holding it.
  d->handle = nullptr;
  EXPECT_EQ(d->log, log) << "a dialog being destroyed gets no messages";
  EXPECT_EQ(host().dialog(4242), nullptr);
  EXPECT_FALSE(host().is_open(handle));
  EXPECT_FALSE(host().click(handle, 15));
  EXPECT_EQ(dialog_journal().back(), "release");
}

// A call, whether it should succeed, and a name for the failure message.
struct GadgetCase {
  const char* what;
  bool expected;
  int32_t (*call)(TaviskDialog*);
};
// The rows run in order against one dialog and build on its layout: "entry added twice" fails
// because 5000 is already there, and the menu row fails because the layout has ended its sub-menu.
// The rows that succeed leave the values that the next test reads back, so adding a successful row
// can change those.
const GadgetCase kGadgetCases[] = {
    {"choice to an entry", true, [](TaviskDialog* d) { return table().dialogs->set_int32(d, 11, 5001, 0, 0, 0, 0); }},
    {"choice to a non-entry", false, [](TaviskDialog* d) { return table().dialogs->set_int32(d, 11, 7, 0, 0, 0, 0); }},
    {"int on a check box", false, [](TaviskDialog* d) { return table().dialogs->set_int32(d, 12, 1, 0, 0, 0, 0); }},
    {"bool on a check box", true, [](TaviskDialog* d) { return table().dialogs->set_bool(d, 12, 1, 0); }},
    {"bool on a missing gadget", false, [](TaviskDialog* d) { return table().dialogs->set_bool(d, 99, 1, 0); }},
    {"text on a text", true, [](TaviskDialog* d) { return table().dialogs->set_string(d, 13, "ab", 2, 0, 0); }},
    {"text on a static", true, [](TaviskDialog* d) { return table().dialogs->set_string(d, 16, "ab", 2, 0, 0); }},
    {"text on a button", false, [](TaviskDialog* d) { return table().dialogs->set_string(d, 15, "ab", 2, 0, 0); }},
    {"colour on a colour", true, [](TaviskDialog* d) { return table().dialogs->set_color(d, 14, {1, 0, 0}, 0.5, 1, 0); }},
    {"colour on a text", false, [](TaviskDialog* d) { return table().dialogs->set_color(d, 13, {1, 0, 0}, 0.5, 1, 0); }},
    {"entry added twice", false, [](TaviskDialog* d) { return table().dialogs->choice_add(d, 11, 5000, "X", 1); }},
    {"entries on a check box", false, [](TaviskDialog* d) { return table().dialogs->choice_add(d, 12, 1, "X", 1); }},
    {"enable a missing gadget", false, [](TaviskDialog* d) { return table().dialogs->enable(d, 99, 0); }},
    {"menu item outside a sub-menu", false, [](TaviskDialog* d) { return table().dialogs->menu_add_item(d, 1, "x", 1); }},
    {"read a choice as text", false, [](TaviskDialog* d) {
       // The sink accepts whatever it is given, so the failure can come only from the kind of
       // gadget.
       return table().dialogs->get_string(d, 11, TaviskTextSink{nullptr, [](void*, const char*, size_t) { return int32_t(1); }});
     }},
};

TEST_F(DialogTest, GadgetCallsWorkOnTheirOwnKindOfGadgetOnly) {
  FakeDialog d;
  standard_layout(d);
  ASSERT_TRUE(d.open(TAVISK_DLG_ASYNC));
  for (const GadgetCase& c : kGadgetCases) EXPECT_EQ(c.call(d.handle) != 0, c.expected) << c.what;
  int32_t choice = 0, flag = 0;
  TaviskVector color{};
  double brightness = 0;
  ASSERT_TRUE(table().dialogs->get_int32(d.handle, 11, &choice));
  ASSERT_TRUE(table().dialogs->get_bool(d.handle, 12, &flag));
  ASSERT_TRUE(table().dialogs->get_color(d.handle, 14, &color, &brightness));
  // The refused set to 7 ran after the set to 5001, so this also shows that a refused call leaves
  // the value alone.
  EXPECT_EQ(choice, 5001);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(color.x, 1.0);
  EXPECT_EQ(brightness, 0.5);
  const std::string text = host_test::text_sink_result(
      [&](TaviskTextSink s) { return table().dialogs->get_string(d.handle, 13, s); });
  EXPECT_EQ(text, "ab");
  const Strings gadgets = host().journal().texts("gadget");
  // Every row after the colour one is expected to fail, so this being the last entry shows that
  // refused calls journal no gadget change.
  EXPECT_EQ(gadgets.back(), "14 color 1 0 0 0.5");
}

TEST_F(DialogTest, GadgetCallsFailWhileTheWindowIsClosed) {
  FakeDialog d;
  standard_layout(d);
  // The open and close at the end of round 0 create the state that round 1 checks.
  for (int round = 0; round < 2; ++round) {  // before the first opening, and after a close
    SCOPED_TRACE(round);
    // The `expected` column is ignored on purpose: with no window, even the calls that work on an
    // open one must return 0.
    for (const GadgetCase& c : kGadgetCases) EXPECT_EQ(c.call(d.handle), 0) << c.what;
    int32_t v = 0;
    EXPECT_EQ(table().dialogs->get_int32(d.handle, 11, &v), 0);
    EXPECT_EQ(table().dialogs->is_open(d.handle), 0);
    ASSERT_TRUE(d.open(TAVISK_DLG_ASYNC));
    ASSERT_TRUE(host().request_close(d.host_dialog()));
  }
}

TEST_F(DialogTest, UserActionsSetTheValueThenSendTheCommand) {
  FakeDialog d;
  standard_layout(d);
  ASSERT_TRUE(d.open(TAVISK_DLG_ASYNC));
  int32_t seen_choice = 0;
  d.on_command = [&](FakeDialog& self, int32_t id) {
    // Reads the choice from inside the command. A command sent before the value was set would see
    // the layout's 5000.
    if (id == 11) table().dialogs->get_int32(self.handle, 11, &seen_choice);
  };
  host::Dialog* dlg = d.host_dialog();
  EXPECT_TRUE(host().choose(dlg, 11, 5001));
  EXPECT_TRUE(host().check(dlg, 12, true));
  // The check above turned the box on, so this click turns it off. That gives two "command 12"
  // entries and a final value of false.
  EXPECT_TRUE(host().click(dlg, 12));  // a click turns a check box over
  EXPECT_TRUE(host().type_text(dlg, 13, "_copy"));
  EXPECT_TRUE(host().pick_color(dlg, 14, {0, 1, 0}, 0.25));
  EXPECT_TRUE(host().click(dlg, 15));
  // A menu item reaches the dialog through the same command message as a gadget, with the item's
  // id.
  EXPECT_TRUE(host().choose_menu(dlg, 6000));
  EXPECT_EQ(seen_choice, 5001) << "the value is set before the command";
  EXPECT_EQ(d.log, (Strings{"layout", "values", "command 11", "command 12", "command 12",
                            "command 13", "command 14", "command 15", "command 6000"}));
  const host::Window& w = *host().window(dlg);
  EXPECT_FALSE(w.gadget(12)->bool_value);
  EXPECT_EQ(w.gadget(13)->text, "_copy");
  EXPECT_EQ(w.gadget(14)->color.y, 1.0);
  EXPECT_EQ(w.gadget(14)->brightness, 0.25);
}

TEST_F(DialogTest, UserActionsAreRefusedOnDisabledMissingOrWrongGadgets) {
  FakeDialog d;
  standard_layout(d);
  ASSERT_TRUE(d.open(TAVISK_DLG_ASYNC));
  host::Dialog* dlg = d.host_dialog();
  ASSERT_TRUE(table().dialogs->enable(d.handle, 13, 0));
  EXPECT_FALSE(host().type_text(dlg, 13, "x"));
  // Only the group is disabled, yet its children refuse the user as well.
  ASSERT_TRUE(table().dialogs->enable(d.handle, 10, 0));  // the group around 11 and 12
  EXPECT_FALSE(host().choose(dlg, 11, 5001));
  EXPECT_FALSE(host().check(dlg, 12, true));
  // With the group on again, the refusals that follow come from a wrong value, id or kind and not
  // from a disabled gadget.
  ASSERT_TRUE(table().dialogs->enable(d.handle, 10, 1));
  EXPECT_FALSE(host().choose(dlg, 11, 4));      // not an entry
  EXPECT_FALSE(host().check(dlg, 99, true));    // missing
  EXPECT_FALSE(host().click(dlg, 16));          // a static text
  EXPECT_FALSE(host().type_text(dlg, 12, "x"));  // a check box
  EXPECT_FALSE(host().choose_menu(dlg, 6001));  // no such item
  // No command was sent for any refused action, and the values checked below are still those of
  // the layout.
  EXPECT_EQ(d.log, (Strings{"layout", "values"}));
  const host::Window& w = *host().window(dlg);
  EXPECT_EQ(w.gadget(11)->int_value, 5000);
  EXPECT_FALSE(w.gadget(12)->bool_value);
  EXPECT_EQ(w.gadget(13)->text, "");
  // Shows that the earlier refusal came from the disabled state alone, as the same text is now
  // accepted.
  ASSERT_TRUE(table().dialogs->enable(d.handle, 13, 1));
  EXPECT_TRUE(host().type_text(dlg, 13, "x"));
  EXPECT_EQ(host().journal().texts("enable"), (Strings{"13 off", "10 off", "10 on", "13 on"}));
}

TEST_F(DialogTest, AModalOpenRunsTheScriptThenClosesWhatItLeftOpen) {
  FakeDialog m;
  standard_layout(m);
  bool was_modal = false;
  // The script runs inside the modal open, so it has to be registered before that call.
  host().on_next_modal([&](host::Host& h, host::Dialog& dlg) {
    was_modal = h.modal() == &dlg;
    EXPECT_TRUE(h.click(&dlg, 15));
  });
  // Returns only when the modal run is over, which is why the window is already closed in the
  // checks below.
  EXPECT_TRUE(m.open(TAVISK_DLG_MODAL, 77));
  EXPECT_TRUE(was_modal);
  EXPECT_FALSE(host().is_open(m.host_dialog()));
  EXPECT_EQ(host().modal(), nullptr);
  // The script only clicks, so the closing entries at the end come from the host. It asks the
  // dialog first, as with any other close.
  EXPECT_EQ(m.log, (Strings{"layout", "values", "command 15", "veto", "destroyed"}));
}

TEST_F(DialogTest, AModalThatClosesItselfIsNotClosedAgain) {
  FakeDialog m;
  standard_layout(m);
  // Closes the dialog from inside its own command handler, while the host is still busy with the
  // click that caused it.
  m.on_command = [](FakeDialog& self, int32_t id) {
    if (id == 15) table().dialogs->close(self.handle);
  };
  host().on_next_modal([](host::Host& h, host::Dialog& dlg) { h.click(&dlg, 15); });
  EXPECT_TRUE(m.open(TAVISK_DLG_MODAL, 77));
  // One "veto" and one "destroyed" show that the host did not close the window a second time after
  // the script.
  EXPECT_EQ(m.log, (Strings{"layout", "values", "command 15", "veto", "destroyed"}));
  // Without a script the user closes it at once; the next opening lays out anew.
  EXPECT_TRUE(m.open(TAVISK_DLG_MODAL, 77));
  EXPECT_EQ(std::count(m.log.begin(), m.log.end(), "layout"), 2);
}

TEST_F(DialogTest, AModalRunEndsEvenWhenTheDialogVetoes) {
  FakeDialog m;
  standard_layout(m);
  m.veto = true;
  // A veto keeps an async window open, but here it would leave the run without an end, so the host
  // asks, journals the veto and closes anyway.
  EXPECT_TRUE(m.open(TAVISK_DLG_MODAL, 77));
  EXPECT_FALSE(host().is_open(m.host_dialog()));
  const Strings j = dialog_journal();
  EXPECT_EQ(Strings(j.end() - 2, j.end()), (Strings{"veto 77", "close 77"}));
}

TEST_F(DialogTest, AModalDialogBlocksTheOtherWindows) {
  FakeDialog async, m;
  standard_layout(async);
  standard_layout(m);
  ASSERT_TRUE(async.open(TAVISK_DLG_ASYNC));
  // Both start as the opposite of what is expected, so a script that never ran fails the test too.
  bool blocked_click = true, own_click = false;
  host().on_next_modal([&](host::Host& h, host::Dialog& dlg) {
    blocked_click = h.click(async.host_dialog(), 15);
    own_click = h.click(&dlg, 15);
  });
  ASSERT_TRUE(m.open(TAVISK_DLG_MODAL, 77));
  EXPECT_FALSE(blocked_click);
  EXPECT_TRUE(own_click);
  // The same click that was refused during the modal run works once it is over.
  EXPECT_TRUE(host().click(async.host_dialog(), 15));
}

TEST_F(DialogTest, DescribePrintsTheWindowForAPerson) {
  FakeDialog d;
  standard_layout(d);
  ASSERT_TRUE(d.open(TAVISK_DLG_ASYNC));
  table().dialogs->enable(d.handle, 13, 0);
  // Disabling holds back the user, not the plug-in: the text can still be set, and it is printed
  // together with the disabled mark.
  table().dialogs->set_string(d.handle, 13, "_mirror", 7, 0, 0);
  const std::string text = host().describe(d.host_dialog());
  EXPECT_NE(text.find("Window \"Test\""), std::string::npos) << text;
  EXPECT_NE(text.find("Menu \"Help\"\n  6000 About..."), std::string::npos) << text;
  // Four spaces put the gadget inside its group, where one directly in the window has two. A
  // choice prints both its value and the label of that entry.
  EXPECT_NE(text.find("\n    11 \"Axis\" choice = 5000 \"X\""), std::string::npos) << text;
  EXPECT_NE(text.find("\n  13 \"Suffix\" text = \"_mirror\" (disabled)\n"), std::string::npos)
      << text;
  // The line break straight after "off" shows that an enabled gadget gets no mark.
  EXPECT_NE(text.find("\n    12 \"Flag\" checkbox = off\n"), std::string::npos) << text;
}

}  // namespace
