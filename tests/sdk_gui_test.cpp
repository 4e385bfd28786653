// sdk_gui_test.cpp - dialogs, modal dialogs and user areas against a
// hand-made host: a dialog the host refused fails every call without asking
// the host; host messages become the virtual operations; a modal open
// answers the result stored when it closed, cleared at each open; a user
// area gives back its earlier handle before it is attached again.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "sdk/gui.h"
#include "sdk_fake_host.h"

namespace {

using sdk::Bool;
using sdk::GuiMessage;
using sdk::Int32;

// Holds what the dialog and user area entries record and the switches that steer their answers.
// The entries are lambdas without captures, so they reach the running test's instance through
// g_gui. They append to log, which tests compare as a whole, so a missing, extra or misplaced call
// shows. create and attach_user_area also keep the callbacks and user pointer that the SDK hands
// over; Send and SendArea call back through them, which is how a test plays the host's side.
struct FakeGui {
  std::vector<std::string> log;
  bool refuse_create = false;
  int32_t open_answer = 1;
  // Runs inside the open entry, so whatever it sends reaches the dialog before Open has returned.
  // An empty function is skipped.
  std::function<void()> during_open;
  const TaviskDialogCallbacks* callbacks = nullptr;
  void* user = nullptr;
  // Only the address matters: it is the non-null handle for every dialog a test creates, so
  // handles do not tell two dialogs apart.
  char dialog_token = 0;
  // Counts from 1 because the number itself becomes the handle, and 0 would read as a null
  // pointer, which means a refusal.
  std::uintptr_t next_area = 1;
  bool refuse_attach = false;
  const TaviskUserAreaCallbacks* area_callbacks = nullptr;
  void* area_user = nullptr;
};
// Set for the length of a test by GuiTest. Log uses it unchecked, so no entry and no recording
// class may run outside that span.
FakeGui* g_gui = nullptr;

// Answers 1 so that an entry can record its call and report success in one expression. The
// recording classes compare that 1 with 0 to answer true (!= 0) or false (== 0).
int32_t Log(std::string entry) {
  g_gui->log.push_back(std::move(entry));
  return 1;
}
std::string Num(std::int64_t v) { return std::to_string(v); }
std::uintptr_t AreaNumber(TaviskUserArea* area) { return reinterpret_cast<std::uintptr_t>(area); }

TaviskDialogTable MakeDialogTable() {
  TaviskDialogTable t = sdk_test::Sized<TaviskDialogTable>();
  t.create = [](const TaviskDialogCallbacks* callbacks, void* user) -> TaviskDialog* {
    // Logged ahead of the refusal, so a refused attempt still leaves its "create" in the log.
    Log("create");
    if (g_gui->refuse_create) return nullptr;
    // A later dialog overwrites these, so Send reaches the dialog created last.
    g_gui->callbacks = callbacks;
    g_gui->user = user;
    return reinterpret_cast<TaviskDialog*>(&g_gui->dialog_token);
  };
  t.release = [](TaviskDialog*) { Log("release"); };
  t.set_ids = [](TaviskDialog*, int32_t id, int32_t sub) { Log("set_ids " + Num(id) + " " + Num(sub)); };
  t.open = [](TaviskDialog*, int32_t type, int32_t id, int32_t x, int32_t y, int32_t w, int32_t h,
              int32_t sub, int32_t flags) -> int32_t {
    Log("open " + Num(type) + " " + Num(id) + " " + Num(x) + " " + Num(y) + " " + Num(w) + " " +
        Num(h) + " " + Num(sub) + " " + Num(flags));
    // Runs whatever open_answer is, so a test can have a command arrive and still let the host
    // report that it did not open the dialog.
    if (g_gui->during_open) g_gui->during_open();
    return g_gui->open_answer;
  };
  t.close = [](TaviskDialog*) { return Log("close"); };
  t.is_open = [](TaviskDialog*) { return Log("is_open"); };
  t.load_description = [](TaviskDialog*, TaviskResource*, int32_t id, int32_t) {
    return Log("load " + Num(id));
  };
  t.set_int32 = [](TaviskDialog*, int32_t id, int32_t, int32_t, int32_t, int32_t, int32_t) {
    return Log("set_int32 " + Num(id));
  };
  t.set_bool = [](TaviskDialog*, int32_t id, int32_t, int32_t) { return Log("set_bool " + Num(id)); };
  t.set_string = [](TaviskDialog*, int32_t id, const char*, size_t, int32_t, int32_t) {
    return Log("set_string " + Num(id));
  };
  t.set_color = [](TaviskDialog*, int32_t id, TaviskVector, double, double, int32_t) {
    return Log("set_color " + Num(id));
  };
  // The get entries answer success but leave the output alone; a test that wants to read a value
  // back has to fill them with more than this.
  t.get_int32 = [](TaviskDialog*, int32_t id, int32_t*) { return Log("get_int32 " + Num(id)); };
  t.get_bool = [](TaviskDialog*, int32_t id, int32_t*) { return Log("get_bool " + Num(id)); };
  t.get_string = [](TaviskDialog*, int32_t id, TaviskTextSink) { return Log("get_string " + Num(id)); };
  t.get_color = [](TaviskDialog*, int32_t id, TaviskVector*, double*) {
    return Log("get_color " + Num(id));
  };
  t.enable = [](TaviskDialog*, int32_t id, int32_t) { return Log("enable " + Num(id)); };
  t.menu_flush_all = [](TaviskDialog*) { return Log("menu_flush_all"); };
  t.menu_sub_begin = [](TaviskDialog*, const char*, size_t) { return Log("menu_sub_begin"); };
  t.menu_add_item = [](TaviskDialog*, int32_t id, const char*, size_t) {
    return Log("menu_add_item " + Num(id));
  };
  t.menu_sub_end = [](TaviskDialog*) { return Log("menu_sub_end"); };
  t.menu_finished = [](TaviskDialog*) { return Log("menu_finished"); };
  t.choice_clear = [](TaviskDialog*, int32_t id) { return Log("choice_clear " + Num(id)); };
  t.choice_add = [](TaviskDialog*, int32_t id, int32_t, const char*, size_t) {
    return Log("choice_add " + Num(id));
  };
  t.attach_user_area = [](TaviskDialog*, int32_t gadget, const TaviskUserAreaCallbacks* callbacks,
                          void* user, int32_t) -> TaviskUserArea* {
    if (g_gui->refuse_attach) {
      // A refusal uses up no number and keeps the callbacks of the last area that was attached.
      Log("attach " + Num(gadget) + " refused");
      return nullptr;
    }
    const std::uintptr_t number = g_gui->next_area++;
    Log("attach " + Num(gadget) + " -> " + Num(static_cast<std::int64_t>(number)));
    g_gui->area_callbacks = callbacks;
    g_gui->area_user = user;
    return reinterpret_cast<TaviskUserArea*>(number);
  };
  return t;
}

TaviskUserAreaTable MakeUserAreaTable() {
  TaviskUserAreaTable t = sdk_test::Sized<TaviskUserAreaTable>();
  t.release = [](TaviskUserArea* a) { Log("area release " + Num(static_cast<std::int64_t>(AreaNumber(a)))); };
  // The fixed 40 by 30 differs from the 120 by 40 that RecordingArea asks for and from the sizes
  // sent in messages, so a test can tell that a size came from this entry.
  t.width = [](TaviskUserArea*) -> int32_t { return 40; };
  t.height = [](TaviskUserArea*) -> int32_t { return 30; };
  t.draw_bitmap = [](TaviskUserArea*, TaviskBitmap*, int32_t, int32_t, int32_t, int32_t, int32_t,
                     int32_t, int32_t, int32_t, int32_t) { return Log("draw"); };
  t.fill_rect = [](TaviskUserArea* a, int32_t x1, int32_t y1, int32_t x2, int32_t y2, TaviskVector) {
    // Logs the handle number first and then the corners; the colour is left out of the record.
    return Log("fill " + Num(static_cast<std::int64_t>(AreaNumber(a))) + " " + Num(x1) + " " +
               Num(y1) + " " + Num(x2) + " " + Num(y2));
  };
  t.redraw = [](TaviskUserArea*) { return Log("redraw"); };
  return t;
}

class GuiTest : public sdk_test::SdkTest {
 protected:
  // The log target and both sub-tables are in place before the base class hands the table to the
  // SDK, so the SDK never starts with a table that is half filled.
  void SetUp() override {
    g_gui = &gui;
    fake.table().dialogs = &dialogs_;
    fake.table().user_areas = &areas_;
    SdkTest::SetUp();
  }
  void TearDown() override {
    // Shutdown comes first, while g_gui is still set, so that an entry called during it can still
    // log.
    SdkTest::TearDown();
    g_gui = nullptr;
  }
  // Plays a host message to the dialog. Needs a dialog that the create entry accepted in this
  // test; before that, callbacks is null.
  int32_t Send(int32_t kind, int32_t id = 0) {
    return gui.callbacks->dispatch(gui.user, kind, id, 0);
  }
  // Does the same for the area attached last. The message goes by pointer because the area's
  // answer can come back in it, as with the minimum size.
  int32_t SendArea(int32_t kind, TaviskUserAreaMessage* msg) {
    return gui.area_callbacks->dispatch(gui.area_user, kind, msg);
  }

  FakeGui gui;
  // The host table stores pointers to these two members, so they have to live as long as the
  // fixture. Building them calls no entry, which is why it can happen before g_gui is set.
  TaviskDialogTable dialogs_ = MakeDialogTable();
  TaviskUserAreaTable areas_ = MakeUserAreaTable();
};

TEST_F(GuiTest, RefusedDialogFailsEveryCallWithoutAskingTheHost) {
  gui.refuse_create = true;
  {
    sdk::GeDialog dialog;
    EXPECT_FALSE(dialog.HasHostDialog());
    sdk::GeUserArea area;
    sdk::GeResource resource;
    Int32 value = 0;
    Bool flag = false;
    sdk::String text;
    sdk::Vector color;
    sdk::Float brightness = 0;
    EXPECT_FALSE(dialog.Open(sdk::DLG_TYPE::ASYNC, 1024416));
    EXPECT_FALSE(dialog.Close());
    EXPECT_FALSE(dialog.IsOpen());
    EXPECT_FALSE(dialog.LoadDialogResource(10001, &resource, 0));
    EXPECT_FALSE(dialog.SetInt32(10005, 5000));
    EXPECT_FALSE(dialog.SetBool(10007, true));
    EXPECT_FALSE(dialog.SetString(10017, sdk::String("_mirror")));
    EXPECT_FALSE(dialog.SetColorField(10020, color, 1, 1, 0));
    EXPECT_FALSE(dialog.GetInt32(10005, value));
    EXPECT_FALSE(dialog.GetBool(10007, flag));
    EXPECT_FALSE(dialog.GetString(10017, text));
    EXPECT_FALSE(dialog.GetColorField(10020, color, brightness));
    EXPECT_FALSE(dialog.Enable(10020, true));
    EXPECT_FALSE(dialog.MenuFlushAll());
    EXPECT_FALSE(dialog.MenuSubBegin(sdk::String("Help")));
    EXPECT_FALSE(dialog.MenuAddString(6000, sdk::String("Simple usage...")));
    EXPECT_FALSE(dialog.MenuSubEnd());
    EXPECT_FALSE(dialog.MenuFinished());
    EXPECT_FALSE(dialog.FreeChildren(10005));
    EXPECT_FALSE(dialog.AddChild(10005, 5000, sdk::String("X")));
    EXPECT_FALSE(dialog.AttachUserArea(area, 10002, sdk::USERAREAFLAGS::NONE));
  }
  // Compared after the block has ended, so the destructors of the dialog and the area are covered
  // too: a release of a handle that was never given would add an entry.
  EXPECT_EQ(gui.log, std::vector<std::string>{"create"}) << "nothing to call, nothing to release";
}

// BuildLayout and OnCoreMessage answer false and the other Bool operations true, so a dispatch
// that returned a fixed value instead of the operation's own answer would fail some case.
class RecordingDialog : public sdk::GeDialog {
 public:
  Bool BuildLayout() override { return Log("BuildLayout") == 0; }  // answers false
  Bool LoadGadgetValues() override { return Log("LoadGadgetValues") != 0; }
  Bool OnCoreMessage(Int32 id, const GuiMessage&) override { return Log("OnCoreMessage " + Num(id)) == 0; }
  Bool OnGadgetCommand(Int32 id, const GuiMessage&) override {
    return Log("OnGadgetCommand " + Num(id)) != 0;
  }
  Bool VetoClose() override { return Log("VetoClose") != 0; }
  Bool OnTimer(const GuiMessage&) override { return Log("OnTimer") != 0; }
  void OnWindowDestroyed() override { Log("OnWindowDestroyed"); }
};

TEST_F(GuiTest, HostMessagesBecomeTheVirtualOperations) {
  RecordingDialog dialog;
  struct Case {
    int32_t kind;
    int32_t id;
    const char* call;
    int32_t answer;
  };
  const Case cases[] = {
      {TAVISK_DLGMSG_BUILD_LAYOUT, 0, "BuildLayout", 0},
      {TAVISK_DLGMSG_LOAD_VALUES, 0, "LoadGadgetValues", 1},
      {TAVISK_DLGMSG_CORE_MESSAGE, 77, "OnCoreMessage 77", 0},
      {TAVISK_DLGMSG_COMMAND, 10022, "OnGadgetCommand 10022", 1},
      {TAVISK_DLGMSG_VETO_CLOSE, 0, "VetoClose", 1},
      {TAVISK_DLGMSG_TIMER, 0, "OnTimer", 1},
      {TAVISK_DLGMSG_DESTROYED, 0, "OnWindowDestroyed", 1},
  };
  for (const Case& c : cases) {
    // On the first pass this also drops the "create" logged when the dialog was built.
    gui.log.clear();
    EXPECT_EQ(Send(c.kind, c.id), c.answer) << c.call;
    EXPECT_EQ(gui.log, std::vector<std::string>{c.call});
  }
  gui.log.clear();
  EXPECT_EQ(Send(99, 1), 0);
  EXPECT_TRUE(gui.log.empty()) << "an unknown message reaches no operation";
}

TEST_F(GuiTest, OpenTellsTheIdsThenOpensAndTheDialogGoesWithItsObject) {
  {
    sdk::GeDialog dialog;
    EXPECT_TRUE(dialog.Open(sdk::DLG_TYPE::ASYNC, 1024416, -1, -1, 0, 0, 0));
  }
  // Open is called with type ASYNC, which reaches the host as 20, and the ids are told before it.
  // The closing "release" comes from the destructor at the end of the block, with no "close" ahead
  // of it.
  const std::vector<std::string> expected = {"create", "set_ids 1024416 0",
                                             "open 20 1024416 -1 -1 0 0 0 0", "release"};
  EXPECT_EQ(gui.log, expected);
}

// Closes itself with true on 10022 only. For ids 1 and 2 it answers false and leaves the closing
// to GeModalDialog, so both ways to a result can be tested with one class.
class RecordingModal : public sdk::GeModalDialog {
 public:
  Bool OnGadgetCommand(Int32 id, const GuiMessage&) override {
    Log("OnGadgetCommand " + Num(id));
    if (id == 10022) return Close(true);
    return false;
  }
};

TEST_F(GuiTest, ModalOpenAnswersTheResultItClosedWith) {
  struct Case {
    const char* name;
    std::vector<int32_t> commands;  // sent while the dialog is open
    // What the open entry returns. With 0, Open has to answer false even though command 1, which
    // otherwise gives true, was sent during the same call.
    int32_t open_answer;
    bool result;
  };
  const Case cases[] = {
      {"gadget 1 closes with true", {1}, 1, true},
      {"gadget 2 closes with false", {2}, 1, false},
      {"own close with true", {10022}, 1, true},
      {"closed another way", {}, 1, false},
      {"other gadgets leave the result", {5, 6}, 1, false},
      {"host did not open it", {1}, 0, false},
  };
  // Traced for gadget 1: the result starts as true, Open clears it, the command arrives during the
  // open entry, the handler answers false, the base class stores true, and Open returns it. With
  // no command at all the cleared value remains, so a missing clear would turn "closed another
  // way" into true.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingModal dialog;
    dialog.Close(true);  // a result left from an earlier opening
    // Drops what construction and the Close above logged, so that entries 0 and 1 below are the
    // first host calls of Open itself.
    gui.log.clear();
    gui.open_answer = c.open_answer;
    gui.during_open = [this, &c] {
      for (const int32_t id : c.commands) Send(TAVISK_DLGMSG_COMMAND, id);
    };
    EXPECT_EQ(dialog.Open(), c.result);
    // Only the first two entries are compared, because what follows depends on the commands of the
    // case. at() throws on a log that is too short, which fails the test instead of reading past
    // the end.
    EXPECT_EQ(gui.log.at(0), "set_ids 0 0");
    EXPECT_EQ(gui.log.at(1), "open 10 0 -1 -1 0 0 0 0");
    // The function refers to a case that is local to this test, while gui belongs to the fixture
    // and lives on, so it is dropped before the test body ends.
    gui.during_open = nullptr;
  }
}

TEST_F(GuiTest, ModalClosesOnItsOwnOnlyAfterTheCommand) {
  RecordingModal dialog;
  gui.log.clear();
  EXPECT_EQ(Send(TAVISK_DLGMSG_COMMAND, 1), 0) << "the answer is OnGadgetCommand's";
  EXPECT_EQ(Send(TAVISK_DLGMSG_COMMAND, 2), 0);
  const std::vector<std::string> expected = {"OnGadgetCommand 1", "close", "OnGadgetCommand 2",
                                             "close"};
  EXPECT_EQ(gui.log, expected);
  // Nothing cleared the result in between: gadget 1 stored true and gadget 2 replaced it with
  // false, so the last close counts.
  EXPECT_FALSE(dialog.GetResult());
  gui.log.clear();
  EXPECT_EQ(Send(TAVISK_DLGMSG_BUILD_LAYOUT), 1) << "other messages go to the dialog base";
  EXPECT_TRUE(gui.log.empty());
}

// MinimumSize writes no log entry and shows only through the size it returns. Painting is not
// overridden, so the base class handles it.
class RecordingArea : public sdk::GeUserArea {
 public:
  Bool InitArea() override { return Log("InitArea") != 0; }
  Bool MinimumSize(Int32& w, Int32& h) override {
    w = 120;
    h = 40;
    return true;
  }
  void OnResized(Int32 w, Int32 h) override { Log("OnResized " + Num(w) + " " + Num(h)); }
};

TEST_F(GuiTest, AttachingAgainGivesBackTheEarlierHandleFirst) {
  sdk::GeDialog dialog;
  {
    RecordingArea area;
    gui.log.clear();
    EXPECT_TRUE(dialog.AttachUserArea(area, 10002, sdk::USERAREAFLAGS::NONE));
    EXPECT_TRUE(dialog.AttachUserArea(area, 10002, sdk::USERAREAFLAGS::NONE));
    const std::vector<std::string> expected = {"attach 10002 -> 1", "area release 1",
                                               "attach 10002 -> 2"};
    EXPECT_EQ(gui.log, expected);
    // Cleared just before the block ends, so the next comparison sees only what the area's
    // destructor does while the dialog is still alive.
    gui.log.clear();
  }
  EXPECT_EQ(gui.log, std::vector<std::string>{"area release 2"}) << "the area gives it back when it goes";

  RecordingArea refused;
  ASSERT_TRUE(dialog.AttachUserArea(refused, 10002, sdk::USERAREAFLAGS::NONE));
  gui.refuse_attach = true;
  gui.log.clear();
  EXPECT_FALSE(dialog.AttachUserArea(refused, 10002, sdk::USERAREAFLAGS::NONE));
  // The old handle, number 3 because the count runs on through the test, is given back before the
  // host is asked again. A refusal therefore leaves the area with no handle at all.
  const std::vector<std::string> expected = {"area release 3", "attach 10002 refused"};
  EXPECT_EQ(gui.log, expected);
  // The width entry would have answered 40, so 0 shows that the host was not asked.
  EXPECT_EQ(refused.GetWidth(), 0) << "no handle, no size";
}

TEST_F(GuiTest, UserAreaMessagesBecomeItsOperations) {
  sdk::GeDialog dialog;
  RecordingArea area;
  ASSERT_TRUE(dialog.AttachUserArea(area, 10002, sdk::USERAREAFLAGS::NONE));
  gui.log.clear();

  TaviskUserAreaMessage msg{};
  EXPECT_EQ(SendArea(TAVISK_UAMSG_INIT, &msg), 1);
  EXPECT_EQ(SendArea(TAVISK_UAMSG_MINIMUM_SIZE, &msg), 1);
  EXPECT_EQ(msg.width, 120);
  EXPECT_EQ(msg.height, 40);
  msg = TaviskUserAreaMessage{3, 4, 0, 0, 0, 0};
  SendArea(TAVISK_UAMSG_RESIZED, &msg);
  msg = TaviskUserAreaMessage{1, 2, 30, 20, 0, 0};
  EXPECT_EQ(SendArea(TAVISK_UAMSG_PAINT, &msg), 1);  // the base paints the background
  EXPECT_EQ(SendArea(99, &msg), 0);
  // Initialising takes nothing from the message, so a null one is accepted and InitArea still
  // runs.
  EXPECT_EQ(SendArea(TAVISK_UAMSG_INIT, nullptr), 1);
  // In "fill 1 1 2 30 20" the first 1 is the area's handle and the rest are the corners from the
  // paint message, passed on unchanged. The minimum size and the unknown kind 99 leave no entry.
  const std::vector<std::string> expected = {"InitArea", "OnResized 3 4", "fill 1 1 2 30 20",
                                             "InitArea"};
  EXPECT_EQ(gui.log, expected);
  EXPECT_EQ(area.GetWidth(), 40);
  EXPECT_EQ(area.GetHeight(), 30);
}

}  // namespace
