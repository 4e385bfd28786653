// mirror_run_test.cpp - one press of the mirror button: which object is
// mirrored, the clone with its naming, colour and activation, the order of
// undo records and host calls, duplication failures, and the post command.
#include <gtest/gtest.h>
#if defined(_WIN32)
#include <windows.h>
#else
#include <pthread.h>
#endif

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "plugin_support.h"

namespace tavisk_test {
namespace {

// Loads a small scene, sets options in the dialog, presses the mirror button and checks both the
// resulting objects and the host's journal of what happened on the way. Options have to be set
// before the press, and they stay in the dialog when another scene is loaded. Object state shows
// what was mirrored, renamed or activated; journal entries show the order of undo records, host
// calls and messages. The tables of naming and colour cases and the list of faults run the same
// checks over several settings.
constexpr char kDuplicateError[] =
    "48 Tavisk system error: unable to duplicate requested object\n"
    "(are you short of system memory?).";

// Cube (x = 1) holds Sphere (x = 2), which holds Cone; Other stands beside.
constexpr char kScene[] = R"({"objects": [
  {"name": "Cube", "type": "null", "matrix": {"off": [1, 0, 0]}, "children": [
    {"name": "Sphere", "type": "null", "matrix": {"off": [2, 0, 0]}, "children": [
      {"name": "Cone", "type": "null", "matrix": {"off": [3, 0, 0]}}]}]},
  {"name": "Other", "type": "null", "matrix": {"off": [4, 0, 0]}}],
  "selection": ["Cube"], "active": "Cube"})";

class RunTest : public InProcessTest {
 protected:
  void SetUp() override {
    InProcessTest::SetUp();
    LoadScene(doc(), kScene);
    dlg_ = Options();
  }
  // Clears the journal first, so that later checks see only what this press caused and not entries
  // from loading or setting options.
  void Press() {
    host().journal().clear();
    ASSERT_TRUE(host().click(dlg_, kMirror));
  }
  void Duplicate(std::int32_t naming = 5070) {
    ASSERT_TRUE(host().check(dlg_, kDuplicate, true));
    ASSERT_TRUE(host().choose(dlg_, kNaming, naming));
  }
  // Follows next() only, so children do not show up, while a clone inserted at the top level adds
  // one name.
  std::vector<std::string> TopNames() {
    std::vector<std::string> out;
    for (host::Object* op = doc().first(); op != nullptr; op = op->next())
      out.push_back(op->state.name);
    return out;
  }
  // Offset relative to the parent. The objects of kScene have x = 1, 2, 3 and 4, so a value of -2
  // can only be a mirrored Sphere.
  double X(std::string_view name) { return Obj(name)->state.ml.off.x; }

  host::Dialog* dlg_ = nullptr;
};

TEST_F(RunTest, MirrorsOnlyTheFirstSelectedObjectInPlace) {
  LoadScene(doc(), R"({"objects": [
    {"name": "A", "type": "null", "matrix": {"off": [1, 2, 3]}},
    {"name": "B", "type": "null", "matrix": {"off": [5, 6, 7]}}], "selection": ["A", "B"]})");
  Press();
  EXPECT_EQ(X("A"), -1.0);
  EXPECT_EQ(X("B"), 5.0);
  EXPECT_EQ(Undo(), (std::vector<std::string>{"start", "CHANGE A", "end"}));
  EXPECT_EQ(doc().undo_steps(), 1u);
}

TEST_F(RunTest, NothingSelectedDoesNothing) {
  doc().set_selection({}, nullptr);
  Press();
  // Not even a "start" record is expected: with nothing to mirror, the run ends before it opens an
  // undo step.
  EXPECT_TRUE(Undo().empty());
  EXPECT_TRUE(Texts(host(), "messagebox").empty());
  EXPECT_EQ(doc().undo_steps(), 0u);
  EXPECT_EQ(X("Cube"), 1.0);
}

TEST_F(RunTest, NoActiveDocumentDoesNothing) {
  host().set_active_document_missing(true);
  Press();
  EXPECT_TRUE(Undo().empty());
  host().set_active_document_missing(false);
  EXPECT_EQ(X("Cube"), 1.0);
}

TEST_F(RunTest, ChildrenAreMirroredDepthFirstAndSiblingsLeftAlone) {
  Press();
  // Parents are recorded before their children. Each local offset is negated, which reflects the
  // whole chain: the offsets leading to Cone add up to 1 + 2 + 3 = 6 before and -6 after.
  EXPECT_EQ(Undo(), (std::vector<std::string>{"start", "CHANGE Cube", "CHANGE Sphere",
                                              "CHANGE Cone", "end"}));
  EXPECT_EQ(X("Cube"), -1.0);
  EXPECT_EQ(X("Sphere"), -2.0);
  EXPECT_EQ(X("Cone"), -3.0);
  EXPECT_EQ(X("Other"), 4.0);
  EXPECT_EQ(Texts(host(), "event"), (std::vector<std::string>{"1", "1", "1"}));
}

TEST_F(RunTest, SkipChildrenMirrorsTheObjectAlone) {
  ASSERT_TRUE(host().check(dlg_, kSkipChildren, true));
  Press();
  EXPECT_EQ(X("Cube"), -1.0);
  EXPECT_EQ(X("Sphere"), 2.0);
  EXPECT_EQ(Undo(), (std::vector<std::string>{"start", "CHANGE Cube", "end"}));
}

// Runs f on a thread with a small stack, so that a walk that nests a call
// per object overflows it, where the main thread's large stack would hide it.
constexpr std::size_t kSmallStack = 256 * 1024;

// The thread gets only a pointer to f, so this must not return before the thread ends. Waiting
// also makes anything f wrote through its captures ready for the caller to read.
void OnSmallStack(const std::function<void()>& f) {
  void* const arg = const_cast<std::function<void()>*>(&f);
#if defined(_WIN32)
  // Without STACK_SIZE_PARAM_IS_A_RESERVATION the size would set only the memory committed at
  // first, and the stack could still grow to the default reservation, hiding a deep recursion.
  HANDLE thread = CreateThread(
      nullptr, kSmallStack,
      [](LPVOID p) -> DWORD {
        (*static_cast<std::function<void()>*>(p))();
        return 0;
      },
      arg, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  ASSERT_NE(thread, nullptr);
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
#else
  pthread_attr_t attr;
  ASSERT_EQ(pthread_attr_init(&attr), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attr, kSmallStack), 0);
  pthread_t thread;
  const int started = pthread_create(
      &thread, &attr,
      [](void* p) -> void* {
        (*static_cast<std::function<void()>*>(p))();
        return nullptr;
      },
      arg);
  // The attributes are no longer needed once the thread is created, and destroying them before the
  // check releases them when creation failed too.
  pthread_attr_destroy(&attr);
  ASSERT_EQ(started, 0);
  pthread_join(thread, nullptr);
#endif
}

// 100,000 objects in one chain of children and 100,000 siblings below one
// parent, mirrored in place and as a clone renamed throughout: every one is
// mirrored (and renamed) once, and neither walk nests per object, since the
// press runs on a small stack.
TEST_F(RunTest, DeepAndWideHierarchiesAreWalkedInALoop) {
  constexpr int kCount = 100000;
  const std::string object = R"({"name": "N", "type": "null", "matrix": {"off": [1, 0, 0]}})";
  std::string deep = R"({"objects": [)";
  // The object text without its closing brace, followed by an open child list. Each copy therefore
  // needs one "]}" later, which the second loop over kCount adds.
  const std::string open = object.substr(0, object.size() - 1) + R"(, "children": [)";
  for (int i = 0; i < kCount; ++i) deep += open;
  deep += object;
  for (int i = 0; i < kCount; ++i) deep += "]}";
  deep += R"(], "selection": ["N"]})";
  std::string wide = R"({"objects": [{"name": "Top", "type": "null", "children": [)";
  for (int i = 0; i < kCount; ++i) wide += (i ? ", " : "") + object;
  wide += R"(]}], "selection": ["Top"]})";

  for (const bool clone : {false, true}) {
    // Duplication is switched on here and not off again, so the in-place pass has to come first.
    if (clone) Duplicate(5071);
    for (const std::string* scene : {&deep, &wide}) {
      // Loaded afresh for each pass, since a second mirror in place would turn x back from -1 to
      // 1.
      LoadScene(doc(), *scene);
      host().journal().clear();
      host().journal().set_enabled(false);
      bool pressed = false;
      OnSmallStack([&] { pressed = host().click(dlg_, kMirror); });
      host().journal().set_enabled(true);
      ASSERT_TRUE(pressed);
      // Both scenes hold 100,001 objects: the chain has 100,000 nested ones around a last one, the
      // wide scene 100,000 siblings plus Top. The count must keep going while entries are
      // disabled.
      EXPECT_EQ(host().journal().count("event"), std::size_t(kCount) + 1);
      std::size_t mirrored = 0, renamed = 0;
      for (const host::Object* op : doc().all()) {
        mirrored += op->state.ml.off.x == -1.0;
        renamed += op->state.name == "N_mirror";
      }
      // Top is named differently and has no x of 1 to negate, so the wide scene counts 100,000 and
      // the chain 100,001. In the clone pass the source objects keep x = 1 and their names, and
      // add nothing.
      EXPECT_EQ(mirrored, std::size_t(kCount) + (scene == &deep ? 1 : 0)) << clone;
      EXPECT_EQ(renamed, clone ? std::size_t(kCount) + (scene == &deep ? 1 : 0) : 0u);
      host().journal().clear();
    }
  }
}

// ---- the clone -----------------------------------------------------------------
struct NamingCase {
  const char* name;
  std::int32_t naming;
  const char* suffix;
  std::vector<std::string> names;  // clone, its child, its grandchild
  const char* insert;              // the insertion's journal entry
};
// Googletest finds this overload by argument type and prints the case name in failures instead of
// the raw bytes of the struct.
void PrintTo(const NamingCase& c, std::ostream* os) { *os << c.name; }

const NamingCase kNamingCases[] = {
    {"RenamePrimaryOnly", 5070, "_mirror", {"Cube_mirror", "Sphere", "Cone"}, "insert Cube 0"},
    {"RenameAll", 5071, "_mirror", {"Cube_mirror", "Sphere_mirror", "Cone_mirror"},
     "insert Cube 0"},
    {"DoNotRename", 5072, "_mirror", {"Cube", "Sphere", "Cone"}, "insert Cube 0"},
    // The host's unique-name check renames the clone as it inserts it.
    {"LetTheHostRename", 5073, "_mirror", {"Cube.1", "Sphere", "Cone"}, "insert Cube.1 1"},
    {"EmptySuffixSetsNamesAgain", 5071, "", {"Cube", "Sphere", "Cone"}, "insert Cube 0"},
};

// RunTest already brings in the googletest base class, so only the parameter interface is added.
class NamingTest : public RunTest, public ::testing::WithParamInterface<NamingCase> {};

TEST_P(NamingTest, CloneIsInsertedAtTheTopNamedAndMirrored) {
  const NamingCase& c = GetParam();
  Duplicate(c.naming);
  ASSERT_TRUE(host().type_text(dlg_, kSuffix, c.suffix));
  Press();

  // The clone comes first at the top level; the selected object is untouched.
  ASSERT_EQ(TopNames().size(), 3u);
  host::Object* clone = doc().first();
  EXPECT_EQ(clone->state.name, c.names[0]);
  ASSERT_NE(clone->down(), nullptr);
  EXPECT_EQ(clone->down()->state.name, c.names[1]);
  EXPECT_EQ(clone->down()->down()->state.name, c.names[2]);
  EXPECT_EQ(clone->state.ml.off.x, -1.0);
  EXPECT_EQ(clone->down()->state.ml.off.x, -2.0);
  // The source is reached by pointer, not by name, because source and clone can hold objects with
  // the same names.
  EXPECT_EQ(clone->next()->state.name, "Cube");
  EXPECT_EQ(clone->next()->state.ml.off.x, 1.0);
  EXPECT_EQ(clone->next()->next()->state.name, "Other");
  EXPECT_EQ(doc().active(), clone);

  std::vector<std::string> sets = Texts(host(), "set");
  ASSERT_FALSE(sets.empty());
  // Insertion is the first change to the scene, so the entry still has the name from before any
  // suffix is added.
  EXPECT_EQ(sets.front(), c.insert);
  const auto renames = std::count_if(sets.begin(), sets.end(), [](const std::string& s) {
    return s.rfind("name ", 0) == 0;
  });
  // Counts the calls that set a name, not the names that differ. The empty suffix case therefore
  // still expects three, though each name stays the same.
  const int expected_renames = c.naming == 5070 ? 1 : c.naming == 5071 ? 3 : 0;
  EXPECT_EQ(renames, expected_renames);
  EXPECT_EQ(doc().undo_steps(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Naming, NamingTest, ::testing::ValuesIn(kNamingCases), ByName());

TEST_F(RunTest, CloneStepsComeInTheirOrder) {
  Duplicate(5071);
  Press();
  // Until its rename the clone is also called Cube, so "active Cube" here means the clone. The
  // clone is renamed throughout before the first matrix is set, which is why the matrix records
  // carry the new names. Each matrix is set only after its own CHANGE record.
  const std::vector<std::string> expected = {
      "undo: start",
      "clone: Cube 0",
      "undo: NEWOBJ Cube",
      "clone: translate 1",
      "undo: CHANGE Cube",
      "set: insert Cube 0",
      "undo: CHANGE Cube",
      "set: active Cube",
      "set: name Cube -> Cube_mirror",
      "set: name Sphere -> Sphere_mirror",
      "set: name Cone -> Cone_mirror",
      "undo: CHANGE Cube_mirror",
      "set: matrix Cube_mirror",
      "undo: CHANGE Sphere_mirror",
      "set: matrix Sphere_mirror",
      "undo: CHANGE Cone_mirror",
      "set: matrix Cone_mirror",
      "undo: end",
  };
  EXPECT_EQ(Entries(host(), {"undo", "set", "clone"}), expected);
}

TEST_F(RunTest, CloneWithoutChildrenIsMirroredAlone) {
  Duplicate(5071);
  ASSERT_TRUE(host().check(dlg_, kDuplicateWithoutChildren, true));
  Press();
  host::Object* clone = doc().first();
  EXPECT_EQ(clone->state.name, "Cube_mirror");
  EXPECT_EQ(clone->down(), nullptr);
  EXPECT_EQ(Texts(host(), "clone"), (std::vector<std::string>{"Cube 4", "translate 1"}));
  // One "CHANGE Cube_mirror" is left, as there is a single matrix to set; the two before it come
  // ahead of the rename.
  EXPECT_EQ(Undo(), (std::vector<std::string>{"start", "NEWOBJ Cube", "CHANGE Cube",
                                              "CHANGE Cube", "CHANGE Cube_mirror", "end"}));
}

TEST_F(RunTest, SkipChildrenStillRenamesTheCloneHierarchy) {
  Duplicate(5071);
  ASSERT_TRUE(host().check(dlg_, kSkipChildren, true));
  Press();
  host::Object* clone = doc().first();
  // Skipping children limits the mirror walk but not the renaming: Sphere gets its suffix and
  // keeps x = 2.
  EXPECT_EQ(clone->down()->state.name, "Sphere_mirror");
  EXPECT_EQ(clone->down()->state.ml.off.x, 2.0);
  EXPECT_EQ(clone->state.ml.off.x, -1.0);
}

TEST_F(RunTest, CloneOfAChildGoesToTheTopWithItsLocalMatrix) {
  doc().set_selection({Obj("Sphere")}, Obj("Sphere"));
  Duplicate(5070);
  Press();
  host::Object* clone = doc().first();
  EXPECT_EQ(clone->state.name, "Sphere_mirror");
  EXPECT_EQ(clone->up(), nullptr);
  // The local offset 2 is mirrored as it stands. Sphere's place below Cube, 1 + 2 = 3, is not
  // carried over, so the clone ends at -2 and not -3.
  EXPECT_EQ(clone->state.ml.off.x, -2.0);
  EXPECT_EQ(X("Cube"), 1.0);
  EXPECT_EQ(X("Sphere"), 2.0);
}

// ---- display colour ------------------------------------------------------------------
struct ColorCase {
  const char* name;
  bool keep;
  std::int32_t choice;
  const char* entry;  // the set: color entry, "" for none
};
void PrintTo(const ColorCase& c, std::ostream* os) { *os << c.name; }

// The first number in an entry is the choice minus 5200, so 5202 gives 2. KeptColour expects no
// entry, whatever colour was picked.
const ColorCase kColorCases[] = {
    {"KeptColour", true, 5201, ""},
    {"Off", false, 5200, "color Cube 0 0.25 0.5 0.75 1"},
    {"Automatic", false, 5201, "color Cube 1 0.25 0.5 0.75 1"},
    {"Always", false, 5202, "color Cube 2 0.25 0.5 0.75 1"},
    {"Layer", false, 5203, "color Cube 3 0.25 0.5 0.75 1"},
};

class ColorTest : public RunTest, public ::testing::WithParamInterface<ColorCase> {};

TEST_P(ColorTest, CloneGetsTheChosenDisplayColour) {
  const ColorCase& c = GetParam();
  Duplicate(5072);
  ASSERT_TRUE(host().check(dlg_, kKeepColor, false));
  ASSERT_TRUE(host().choose(dlg_, kColorMode, 5202));  // the colour field takes input
  ASSERT_TRUE(host().pick_color(dlg_, kColor, {0.25, 0.5, 0.75}, 0.125));
  ASSERT_TRUE(host().check(dlg_, kXray, true));
  // The case's mode and keep flag go in last, after the colour is picked under 5202. KeptColour
  // thus starts the run with a full colour choice that has to go unused.
  ASSERT_TRUE(host().choose(dlg_, kColorMode, c.choice));
  ASSERT_TRUE(host().check(dlg_, kKeepColor, c.keep));
  Press();

  std::vector<std::string> colors;
  for (const std::string& s : Texts(host(), "set"))
    if (s.rfind("color ", 0) == 0) colors.push_back(s);
  if (*c.entry == '\0') {
    EXPECT_TRUE(colors.empty());
  } else {
    EXPECT_EQ(colors, std::vector<std::string>{c.entry});
  }
  EXPECT_EQ(doc().first()->next()->state.color.use_color, 0);  // the selected object's own
}

INSTANTIATE_TEST_SUITE_P(Colour, ColorTest, ::testing::ValuesIn(kColorCases), ByName());

TEST_F(RunTest, WithoutDuplicateTheCloneOptionsDoNothing) {
  Duplicate(5071);
  ASSERT_TRUE(host().check(dlg_, kKeepColor, false));
  // Unchecked last, so the naming and colour choices are still set in the dialog when the run has
  // to ignore them.
  ASSERT_TRUE(host().check(dlg_, kDuplicate, false));
  Press();
  EXPECT_EQ(TopNames(), (std::vector<std::string>{"Cube", "Other"}));
  EXPECT_TRUE(Texts(host(), "set").size() == 3u);  // the three matrices
  EXPECT_TRUE(Texts(host(), "clone").empty());
}

// ---- failures ---------------------------------------------------------------------
class DuplicationFailureTest : public RunTest,
                               public ::testing::WithParamInterface<host::Fault> {};

TEST_P(DuplicationFailureTest, MirrorsTheSelectedObjectInPlaceAsOneStep) {
  Duplicate(5071);
  ASSERT_TRUE(host().check(dlg_, kPostCommand, true));
  host().faults().fail(GetParam());
  Press();
  // A failed duplication is reported once and does not end the run: it goes on with the selected
  // object, children included, within the same undo step.
  EXPECT_EQ(Texts(host(), "messagebox"), std::vector<std::string>{kDuplicateError});
  EXPECT_EQ(TopNames(), (std::vector<std::string>{"Cube", "Other"}));
  EXPECT_EQ(X("Cube"), -1.0);
  EXPECT_EQ(X("Sphere"), -2.0);
  EXPECT_EQ(doc().undo_steps(), 1u);
  // The post step acts on the selected object, which is not made active.
  for (const std::string& s : Texts(host(), "set")) EXPECT_NE(s.rfind("active", 0), 0u) << s;
  EXPECT_EQ(Texts(host(), "command"), std::vector<std::string>{"call 1023335 0"});
  EXPECT_EQ(Texts(host(), "message"), std::vector<std::string>{"5 Cube"});
}

// The three faults break duplication at different calls, yet message, fallback and undo must be
// the same.
INSTANTIATE_TEST_SUITE_P(Faults, DuplicationFailureTest,
                         ::testing::Values(host::Fault::TranslatorAllocate,
                                           host::Fault::TranslatorInit, host::Fault::Clone),
                         ByFault());

// Each allocation of a run fails in turn: the run never leaves an object
// without a name, stays one undo step, and leaks nothing (the fixture's
// check at the end).
TEST_F(RunTest, AnyFailedAllocationLeavesNoObjectUnnamed) {
  Duplicate(5071);
  for (int nth = 1;; ++nth) {
    LoadScene(doc(), kScene);
    host().faults().clear();
    host().faults().fail(host::Fault::Allocate, nth);
    // Taken after the scene is loaded, so that only the allocations of the press count towards
    // nth.
    const int before = host().faults().calls(host::Fault::Allocate);
    Press();
    for (const host::Object* op : doc().all())
      EXPECT_FALSE(op->state.name.empty()) << "allocation " << nth;
    EXPECT_LE(doc().undo_steps(), 1u) << "allocation " << nth;
    // Fewer than nth calls means the fault was not reached. If a full run makes 7 allocations,
    // passes 1 to 7 fail one each, and pass 8 sees 7 < 8 and stops.
    if (host().faults().calls(host::Fault::Allocate) - before < nth) break;  // all ran
  }
  host().faults().clear();
}

// ---- the post command ----------------------------------------------------------------

TEST_F(RunTest, PostCommandOnACloneMakesItActiveAgainFirst) {
  Duplicate(5070);
  ASSERT_TRUE(host().check(dlg_, kSkipChildren, true));
  ASSERT_TRUE(host().check(dlg_, kPostCommand, true));
  Press();
  const std::vector<std::string> all = Entries(host(), {"undo", "set", "command", "message"});
  // Only the last five entries matter here. The command and the message come before "undo: end",
  // so they belong to the same undo step as the mirror.
  const std::vector<std::string> tail(all.end() - 5, all.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"set: active Cube_mirror", "undo: CHANGE Cube_mirror",
                                            "command: call 1023335 0", "message: 5 Cube_mirror",
                                            "undo: end"}));
}

TEST_F(RunTest, PostCommandOnTheSelectedObject) {
  ASSERT_TRUE(host().check(dlg_, kSkipChildren, true));
  ASSERT_TRUE(host().check(dlg_, kPostCommand, true));
  Press();
  // There is no "set: active" entry, unlike for a clone. The second CHANGE record is the one made
  // ahead of the command; the first belongs to the matrix.
  EXPECT_EQ(Entries(host(), {"undo", "set", "command", "message"}),
            (std::vector<std::string>{"undo: start", "undo: CHANGE Cube", "set: matrix Cube",
                                      "undo: CHANGE Cube", "command: call 1023335 0",
                                      "message: 5 Cube", "undo: end"}));
}

// ---- undo ---------------------------------------------------------------------------

TEST_F(RunTest, OneUndoRestoresTheSceneExactly) {
  host::Document before;
  LoadScene(before, kScene);
  // Clone, renames, colour and post command are all turned on together, so that one undo has to
  // take back each kind of change.
  Duplicate(5071);
  ASSERT_TRUE(host().check(dlg_, kKeepColor, false));
  ASSERT_TRUE(host().check(dlg_, kPostCommand, true));
  Press();
  ASSERT_FALSE(doc().same_as(before));
  ASSERT_TRUE(doc().undo());
  EXPECT_TRUE(doc().same_as(before)) << host::save_scene(doc());
  // Zero steps left shows that the run made a single step, not several of which the last was
  // enough.
  EXPECT_EQ(doc().undo_steps(), 0u);
}

}  // namespace
}  // namespace tavisk_test
