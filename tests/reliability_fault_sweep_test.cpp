// reliability_fault_sweep_test.cpp - every fault point of the host made to
// fail in turn, on its first call and on later ones, in each scenario a user
// goes through: the plug-in's start, the opening of each of its dialogs and a
// mirror run on a clone of a mixed hierarchy.  Each case checks what the
// plug-in's failure handling promises for that point, and always that
// nothing crashes, leaks (the fixture's check) or is lost: when the run made
// an undo step, one undo brings the scene back exactly.
//
// A point that the step calls several times fails at each of its calls in
// turn, from the first to the last, counted in a fault-free run of the same
// scenario in a host of its own; so the sweep follows the plug-in's calls as
// they change.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "fixture.h"
#include "host/host.h"
#include "host/scene.h"

namespace tavisk_test {
namespace {

using host::Fault;

// A host without libtiff loads no image, so no icon ever shows there.
#if defined(TAVISK_HAVE_TIFF)
constexpr bool kImagesLoad = true;
#else
constexpr bool kImagesLoad = false;
#endif

constexpr char kFailedToRegister[] = "Failed to register Tavisk.";
constexpr char kResourceLine[] = "Tavisk: could not load resource file.";
constexpr char kDuplicateError[] =
    "48 Tavisk system error: unable to duplicate requested object\n"
    "(are you short of system memory?).";
constexpr char kVersionGadget[] =
    "10028 string Current version: 1.2.0, October 26th 2021";

// Gadgets and menu items of the plug-in's dialogs, as a user reaches them.
constexpr std::int32_t kMirrorButton = 10022;
constexpr std::int32_t kDuplicate = 10008;
constexpr std::int32_t kNaming = 10016;
constexpr std::int32_t kRenameAll = 5071;
constexpr std::int32_t kKeepColor = 10018;
constexpr std::int32_t kPostCommand = 10013;
constexpr std::int32_t kHelpClose = 10022;
constexpr std::int32_t kUsageItem = 6000;
constexpr std::int32_t kAboutItem = 6002;

// A parent with children of several kinds: a polygon object, a sweep with
// spline data and a spline below it, a free-form deformation lattice, a
// light and a deformer; a sibling that the run must leave alone.
constexpr char kScene[] = R"({"objects": [
  {"name": "Rig", "type": "null", "matrix": {"off": [5, 1, 2]}, "children": [
    {"name": "Hull", "type": "polygon", "matrix": {"off": [1, 2, 3]},
     "points": [[0, 0, 0], [1, 0, 0], [1, 1, 0], [0, 1, 0]], "polygons": [[0, 1, 2, 3]]},
    {"name": "Sweep", "type": "sweep", "matrix": {"off": [-2, 0, 0]},
     "params": {"1004": {"float": 0.25}, "1016": {"spline": [[0, 0.2], [0.5, 0.8], [1, 0.4]]}},
     "children": [
       {"name": "Profile", "type": "spline", "matrix": {"off": [0.5, 1, 0]},
        "points": [[10, 0, 0], [0, 10, 0], [-10, 0, 0]],
        "tangents": [[0, -5, 0, 0, 5, 0], [5, 0, 0, -5, 0, 0], [0, 5, 0, 0, -5, 0]]}]},
    {"name": "Cage", "type": "ffd",
     "points": [[-1, -1, -1], [1, -1, -1], [-1, 1, -1], [1, 1, -1],
                [-1, -1, 1], [1, -1, 1], [-1, 1, 1], [1, 1, 1]],
     "params": {"1001": {"int": 2}, "1002": {"int": 2}, "1003": {"int": 2}}},
    {"name": "Lamp", "type": "light", "matrix": {"off": [0, 3, 0],
     "v1": [1, 0, 0], "v2": [0, 0.6, 0.8], "v3": [0, -0.8, 0.6]}},
    {"name": "Bend", "type": 5128, "params": {"1003": {"float": 0.5}}}]},
  {"name": "Other", "type": "null", "matrix": {"off": [4, 0, 0]}}],
  "selection": ["Rig"], "active": "Rig"})";

// ---- scenarios ---------------------------------------------------------------------
// What one scenario left behind, for the checks.
struct Session {
  host::Host& host;
  host::Dialog* options = nullptr;  // the options dialog, once open
  host::LoadResult load;            // the start's result
  bool answered = false;            // what the scenario's step answered
  bool modal_opened = false;        // a help dialog's window was laid out
};

host::Dialog* OpenOptionsOf(host::Host& h) {
  return h.run_command(kCommandId) ? h.dialog(kCommandId) : nullptr;
}

void Started(Session& r) {
  r.load = r.host.load_plugin(TAVISK_PLUGIN_LIBRARY);
  ASSERT_TRUE(r.load.ok) << r.load.error;
}

void OptionsOpen(Session& r) {
  Started(r);
  r.options = OpenOptionsOf(r.host);
  ASSERT_NE(r.options, nullptr);
}

void ReadyToMirror(Session& r) {
  ASSERT_FALSE(host::load_scene(kScene, r.host.document()).has_value());
  OptionsOpen(r);
  ASSERT_TRUE(r.host.check(r.options, kDuplicate, true));
  ASSERT_TRUE(r.host.choose(r.options, kNaming, kRenameAll));
  ASSERT_TRUE(r.host.check(r.options, kKeepColor, false));
  ASSERT_TRUE(r.host.check(r.options, kPostCommand, true));
}

void Nothing(Session&) {}

void Start(Session& r) {
  r.load = r.host.load_plugin(TAVISK_PLUGIN_LIBRARY);
  r.answered = r.load.ok;
}

void OpenOptionsDialog(Session& r) {
  r.answered = r.host.run_command(kCommandId);
  r.options = r.host.dialog(kCommandId);
}

// A help dialog from the options dialog's menu; a user closes it with its
// close button as soon as it shows.
void OpenHelp(Session& r, std::int32_t item) {
  r.host.on_next_modal([&r](host::Host& h, host::Dialog& d) {
    r.modal_opened = true;
    h.click(&d, kHelpClose);
  });
  r.answered = r.host.choose_menu(r.options, item);
}
void OpenUsage(Session& r) { OpenHelp(r, kUsageItem); }
void OpenAbout(Session& r) { OpenHelp(r, kAboutItem); }

void PressMirror(Session& r) { r.answered = r.host.click(r.options, kMirrorButton); }

enum class Scenario { Start, OptionsDialog, UsageDialog, AboutDialog, MirrorRun };

struct ScenarioSteps {
  const char* name;
  void (*prepare)(Session&);  // not swept
  void (*step)(Session&);     // the swept step
};

// Indexed by Scenario.
constexpr ScenarioSteps kScenarios[] = {
    {"Start", Nothing, Start},
    {"OptionsDialog", Started, OpenOptionsDialog},
    {"UsageDialog", OptionsOpen, OpenUsage},
    {"AboutDialog", OptionsOpen, OpenAbout},
    {"MirrorRun", ReadyToMirror, PressMirror},
};

const ScenarioSteps& StepsOf(Scenario s) { return kScenarios[static_cast<int>(s)]; }

// ---- expected outcomes ---------------------------------------------------------------
// What a case can see after the swept step.
struct Outcome {
  host::Host& host;
  const Session& run;
  int nth;                                // the call that failed
  int clean_calls;                        // the point's calls in a fault-free step
  const std::vector<std::string>& clean_undo;  // the undo records of a fault-free step
  const host::Document& before;           // the scene as the step found it
};

std::vector<std::string> Texts(const Outcome& o, std::string_view kind) {
  return o.host.journal().texts(kind);
}

std::size_t Count(const std::vector<std::string>& lines, std::string_view line) {
  return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
}

void Silent(const Outcome& o) {
  EXPECT_TRUE(o.host.console().empty()) << o.host.journal().dump();
  EXPECT_TRUE(Texts(o, "messagebox").empty());
}

// -- the start
void NotRegistered(const Outcome& o) {
  EXPECT_FALSE(o.run.load.ok);
  EXPECT_EQ(o.host.command(kCommandId), nullptr);
  EXPECT_EQ(Count(o.host.console(), kFailedToRegister), 1u);
  EXPECT_EQ(o.host.console().size(), 2u) << "and the host's line on the refused plug-in";
  EXPECT_TRUE(Texts(o, "messagebox").empty());
}

void NoBlockForTheCommand(const Outcome& o) {
  NotRegistered(o);
  EXPECT_TRUE(Texts(o, "register").empty()) << "the host is never asked";
}

void RefusedByTheHost(const Outcome& o) {
  NotRegistered(o);
  EXPECT_EQ(Texts(o, "register"), std::vector<std::string>{"refused 1024416 Tavisk"});
}

void Registered(const Outcome& o, bool icon) {
  ASSERT_TRUE(o.run.load.ok) << o.run.load.error;
  const host::Command* command = o.host.command(kCommandId);
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(command->name, "Tavisk");
  EXPECT_EQ(command->icon_width != 0, icon && kImagesLoad);
  Silent(o);
}

void RegisteredWithoutIcon(const Outcome& o) { Registered(o, false); }

// The command object and its banners' bitmaps are made before the icon, so
// the start's last bitmap is the icon's.
void IconUnlessItsBitmapFailed(const Outcome& o) { Registered(o, o.nth != o.clean_calls); }

// The options dialog's own host dialog is created first, then those of its
// two help dialogs.  A dialog without one never asks the host to open it,
// and nothing is reported.
void CommandRunsUnlessItsDialogFailed(const Outcome& o) {
  Registered(o, true);
  const bool runs = o.host.run_command(kCommandId);
  EXPECT_EQ(runs, o.nth != 1);
  if (runs) {
    host::Dialog* options = o.host.dialog(kCommandId);
    for (const std::int32_t item : {kUsageItem, kAboutItem})
      EXPECT_TRUE(o.host.choose_menu(options, item));
    const std::vector<std::string> opens = Texts(o, "dialog");
    const auto modal_opens = std::count_if(opens.begin(), opens.end(), [](const std::string& t) {
      return t.rfind("open 10 ", 0) == 0;
    });
    EXPECT_EQ(modal_opens, o.nth == 1 ? 2 : 1);
  }
  EXPECT_TRUE(o.host.console().empty());
}

// Any other allocation at the start: the plug-in starts, or it is refused
// and both the host and the plug-in say so; never half-registered.
void StartsOrSaysWhy(const Outcome& o) {
  EXPECT_TRUE(Texts(o, "messagebox").empty());
  if (o.run.load.ok) {
    Registered(o, o.host.command(kCommandId) != nullptr &&
                      o.host.command(kCommandId)->icon_width != 0);
    return;
  }
  EXPECT_EQ(o.host.command(kCommandId), nullptr);
  const auto& console = o.host.console();
  ASSERT_FALSE(console.empty());
  EXPECT_EQ(console.back().rfind("Plug-in " + o.run.load.path + " refused: ", 0), 0u)
      << console.back();
  // Once the plug-in's start ran, it says so itself.
  const bool started = o.run.load.error.rfind("start answered", 0) == 0;
  EXPECT_EQ(Count(console, kFailedToRegister), started ? 1u : 0u);
}

// Where the failure handling promises nothing in particular (an allocation
// inside some text), the checks that every case makes are the whole test.
void OnlyTheGeneralChecks(const Outcome&) {}

// -- the options dialog
void OptionsWithoutDescription(const Outcome& o) {
  EXPECT_EQ(o.host.console(), std::vector<std::string>{kResourceLine});
  EXPECT_FALSE(o.run.answered) << "a layout that failed shows no window";
  // The rest of the layout was still built before the report.
  EXPECT_FALSE(Texts(o, "menu").empty());
}

void OptionsNotOpened(const Outcome& o) {
  EXPECT_FALSE(o.run.answered);
  EXPECT_FALSE(o.run.options != nullptr && o.host.is_open(o.run.options));
  Silent(o);
}

void OptionsOpened(const Outcome& o) {
  EXPECT_TRUE(o.run.answered);
  ASSERT_NE(o.run.options, nullptr);
  EXPECT_TRUE(o.host.is_open(o.run.options));
}

void OptionsOpenedSilently(const Outcome& o) {
  OptionsOpened(o);
  Silent(o);
}

// -- the help dialogs
void HelpWithoutDescription(const Outcome& o) {
  EXPECT_EQ(o.host.console(), std::vector<std::string>{kResourceLine});
  EXPECT_EQ(Count(Texts(o, "gadget"), kVersionGadget), 0u);
  EXPECT_FALSE(o.run.modal_opened);
  EXPECT_TRUE(o.host.is_open(o.run.options));
}

void HelpNotOpened(const Outcome& o) {
  EXPECT_FALSE(o.run.modal_opened);
  EXPECT_TRUE(o.host.is_open(o.run.options));
  Silent(o);
}

void HelpOpenedSilently(const Outcome& o) {
  EXPECT_TRUE(o.run.modal_opened);
  EXPECT_TRUE(o.host.is_open(o.run.options));
  Silent(o);
}

void HelpStillWorks(const Outcome& o) {
  EXPECT_TRUE(o.host.is_open(o.run.options));
  EXPECT_EQ(o.host.modal(), nullptr) << "the modal run ended";
  EXPECT_TRUE(Texts(o, "messagebox").empty());
}

// -- the mirror run
std::vector<std::string> TopNames(const host::Document& doc) {
  std::vector<std::string> out;
  for (const host::Object* op = doc.first(); op != nullptr; op = op->next())
    out.push_back(op->state.name);
  return out;
}

void NothingHappens(const Outcome& o) {
  EXPECT_TRUE(Texts(o, "undo").empty());
  EXPECT_TRUE(o.host.document().same_as(o.before)) << host::save_scene(o.host.document());
  Silent(o);
}

void MirroredInPlace(const Outcome& o) {
  const host::Document& doc = o.host.document();
  EXPECT_EQ(Texts(o, "messagebox"), std::vector<std::string>{kDuplicateError});
  EXPECT_TRUE(o.host.console().empty());
  EXPECT_EQ(TopNames(doc), TopNames(o.before)) << "no clone";
  EXPECT_EQ(doc.find("Rig")->state.ml.off.x, -5.0);
  EXPECT_EQ(doc.find("Other")->state.ml.off.x, 4.0);
  EXPECT_EQ(doc.undo_steps(), 1u);
}

// The sweep correction without the library: the rest of it as always.
void SweepWithoutLibrary(const Outcome& o) {
  const host::Document& doc = o.host.document();
  const host::Object* sweep = doc.find("Sweep_mirror");
  ASSERT_NE(sweep, nullptr);
  const auto& params = sweep->state.params.values;
  ASSERT_TRUE(params.count(1004) && params.count(1016));
  EXPECT_EQ(std::get<double>(params.at(1004)), -0.25);
  const auto& knots = std::get<host::SplineData>(params.at(1016)).knots;
  ASSERT_EQ(knots.size(), 3u);
  EXPECT_EQ(knots[0].value, 0.2) << "the spline data stays as it was";
  EXPECT_TRUE(Texts(o, "spline").empty());
  EXPECT_EQ(Texts(o, "undo"), o.clean_undo) << "every undo record as without the fault";
  Silent(o);
}

// The run goes through to its end: the clone is there, and it is one step.
// Each object of the clone is named as its original, with or without the
// suffix: text that could not be had may cost the suffix, never the name.
void RunCompletes(const Outcome& o) {
  const host::Document& doc = o.host.document();
  EXPECT_EQ(TopNames(doc).size(), TopNames(o.before).size() + 1);
  EXPECT_EQ(doc.undo_steps(), 1u);
  EXPECT_TRUE(Texts(o, "messagebox").empty());
  // The clone's subtree comes first, in the order of the selected object's,
  // which comes first in the scene as it was.
  const std::vector<host::Object*> now = doc.all();
  const std::vector<host::Object*> was = o.before.all();
  ASSERT_GT(now.size(), was.size());
  for (std::size_t i = 0; i < now.size() - was.size(); ++i) {
    const std::string& name = now[i]->state.name;
    const std::string& original = was[i]->state.name;
    EXPECT_TRUE(name == original || name == original + "_mirror")
        << "the clone of " << original << " is named \"" << name << "\"";
  }
}

// ---- the sweep ---------------------------------------------------------------------
// How often the swept step reaches a point in a fault-free run, which says
// which calls are made to fail.
enum class Calls {
  Once,     // one call: it fails
  Several,  // each call in turn, each in a fresh host
  Tagged,   // the first call whose tag matches
  State,    // the spline library's faults hold from the start; no calls
};

struct Point {
  Scenario scenario;
  Fault fault;
  Calls calls;
  const char* tag;  // for Calls::Tagged
  void (*expect)(const Outcome&);
};

// The points each scenario reaches, with what their failure must give.
const Point kPoints[] = {
    // The command object's block is tagged with its source file.
    {Scenario::Start, Fault::Allocate, Calls::Tagged, "flipit", NoBlockForTheCommand},
    {Scenario::Start, Fault::Allocate, Calls::Several, "", StartsOrSaysWhy},
    {Scenario::Start, Fault::Registration, Calls::Once, "", RefusedByTheHost},
    {Scenario::Start, Fault::BitmapAllocate, Calls::Several, "", IconUnlessItsBitmapFailed},
    {Scenario::Start, Fault::ImageLoad, Calls::Once, "", RegisteredWithoutIcon},
    {Scenario::Start, Fault::DialogCreate, Calls::Several, "", CommandRunsUnlessItsDialogFailed},

    {Scenario::OptionsDialog, Fault::DescriptionLoad, Calls::Once, "", OptionsWithoutDescription},
    {Scenario::OptionsDialog, Fault::ResourceCreate, Calls::Once, "", OptionsWithoutDescription},
    {Scenario::OptionsDialog, Fault::DialogOpen, Calls::Once, "", OptionsNotOpened},
    {Scenario::OptionsDialog, Fault::ImageLoad, Calls::Once, "", OptionsOpenedSilently},
    {Scenario::OptionsDialog, Fault::Allocate, Calls::Several, "", OnlyTheGeneralChecks},

    {Scenario::UsageDialog, Fault::DescriptionLoad, Calls::Once, "", HelpWithoutDescription},
    {Scenario::UsageDialog, Fault::ResourceCreate, Calls::Once, "", HelpWithoutDescription},
    {Scenario::UsageDialog, Fault::DialogOpen, Calls::Once, "", HelpNotOpened},
    {Scenario::UsageDialog, Fault::ImageLoad, Calls::Once, "", HelpOpenedSilently},
    {Scenario::UsageDialog, Fault::Allocate, Calls::Several, "", HelpStillWorks},

    {Scenario::AboutDialog, Fault::DescriptionLoad, Calls::Once, "", HelpWithoutDescription},
    {Scenario::AboutDialog, Fault::ResourceCreate, Calls::Once, "", HelpWithoutDescription},
    {Scenario::AboutDialog, Fault::DialogOpen, Calls::Once, "", HelpNotOpened},
    {Scenario::AboutDialog, Fault::ImageLoad, Calls::Once, "", HelpOpenedSilently},
    {Scenario::AboutDialog, Fault::Allocate, Calls::Several, "", HelpStillWorks},

    {Scenario::MirrorRun, Fault::ObjectArrayAllocate, Calls::Once, "", NothingHappens},
    {Scenario::MirrorRun, Fault::TranslatorAllocate, Calls::Once, "", MirroredInPlace},
    {Scenario::MirrorRun, Fault::TranslatorInit, Calls::Once, "", MirroredInPlace},
    {Scenario::MirrorRun, Fault::Clone, Calls::Once, "", MirroredInPlace},
    {Scenario::MirrorRun, Fault::SplineLibraryMissing, Calls::State, "", SweepWithoutLibrary},
    {Scenario::MirrorRun, Fault::SplineLibraryShort, Calls::State, "", SweepWithoutLibrary},
    {Scenario::MirrorRun, Fault::SplineLibraryEmptyEntry, Calls::State, "", SweepWithoutLibrary},
    {Scenario::MirrorRun, Fault::ContainerCreate, Calls::Several, "", RunCompletes},
    {Scenario::MirrorRun, Fault::Allocate, Calls::Several, "", RunCompletes},
};

std::string NameOf(const Point& p) {
  std::string name = std::string(StepsOf(p.scenario).name) + "_";
  for (const char* f = host::fault_name(p.fault); *f != '\0'; ++f) name += *f == '-' ? '_' : *f;
  return *p.tag == '\0' ? name : name + "_" + p.tag;
}
std::string CaseName(const ::testing::TestParamInfo<Point>& info) { return NameOf(info.param); }
void PrintTo(const Point& p, std::ostream* os) { *os << NameOf(p); }

class FaultSweepTest : public HostTest, public ::testing::WithParamInterface<Point> {
 protected:
  // The fault-free run comes first, in a host of its own: one host is live
  // at a time.
  void SetUp() override {
    const Point& p = GetParam();
    {
      host::Host clean;
      Session run{clean, nullptr, {}, false, false};
      StepsOf(p.scenario).prepare(run);
      const int before = clean.faults().calls(p.fault);
      clean.journal().clear();
      StepsOf(p.scenario).step(run);
      clean_calls_ = clean.faults().calls(p.fault) - before;
      clean_undo_ = clean.journal().texts("undo");
      clean.shutdown();
      for (const std::string& leak : clean.accounting().leaks())
        ADD_FAILURE() << "fault-free run leaked " << leak;
    }
    HostTest::SetUp();
  }

  // The calls to fail, one per case, each in a fresh host.
  std::vector<int> CallsToFail() const {
    switch (GetParam().calls) {
      case Calls::Once:
        EXPECT_EQ(clean_calls_, 1) << "the step calls this point once";
        return {1};
      case Calls::Several: {
        EXPECT_GE(clean_calls_, 2) << "the step calls this point several times";
        std::vector<int> all(static_cast<std::size_t>(std::max(clean_calls_, 0)));
        for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i) + 1;
        return all;
      }
      case Calls::Tagged:
        EXPECT_GT(clean_calls_, 0) << "the step reaches this point";
        return {1};
      case Calls::State:
        return {1};
    }
    return {};
  }

  // One case: the step with the nth call of the point failing.
  void FailCall(int nth) {
    const Point& p = GetParam();
    const ScenarioSteps& steps = StepsOf(p.scenario);
    Session run{host(), nullptr, {}, false, false};
    steps.prepare(run);
    ASSERT_FALSE(HasFatalFailure());
    host::Document before;
    ASSERT_FALSE(host::load_scene(host::save_scene(doc()), before).has_value());
    const std::size_t steps_before = doc().undo_steps();

    host().journal().clear();
    host().faults().fail(p.fault, nth, 1, p.tag);
    steps.step(run);
    // What the step did not reach must not fail later, at the shutdown.
    host().faults().clear();

    p.expect({host(), run, nth, clean_calls_, clean_undo_, before});

    // Nothing lost: the step is at most one undo step, and undoing it
    // restores everything.
    ASSERT_LE(doc().undo_steps(), steps_before + 1);
    if (doc().undo_steps() > steps_before) {
      ASSERT_TRUE(doc().undo());
    }
    EXPECT_TRUE(doc().same_as(before)) << host::save_scene(doc());
  }

  int clean_calls_ = 0;
  std::vector<std::string> clean_undo_;
};

TEST_P(FaultSweepTest, FailureIsHandledAndLosesNothing) {
  bool fresh = true;
  for (const int nth : CallsToFail()) {
    SCOPED_TRACE("call " + std::to_string(nth) + " of " + std::to_string(clean_calls_) +
                 " fails");
    if (!fresh) {
      // The fixture's own end (with its leak check) and a new host.
      HostTest::TearDown();
      HostTest::SetUp();
    }
    fresh = false;
    FailCall(nth);
  }
}

INSTANTIATE_TEST_SUITE_P(Points, FaultSweepTest, ::testing::ValuesIn(kPoints), CaseName);

// The table keeps up with the plug-in: every point that a scenario's step
// calls in a fault-free run is swept for that scenario.
TEST(FaultSweepTableTest, EveryPointAStepCallsIsSwept) {
  constexpr int kFaults = static_cast<int>(Fault::SplineLibraryEmptyEntry) + 1;
  for (int s = 0; s < static_cast<int>(std::size(kScenarios)); ++s) {
    const auto scenario = static_cast<Scenario>(s);
    host::Host h;
    Session run{h, nullptr, {}, false, false};
    StepsOf(scenario).prepare(run);
    int before[kFaults];
    for (int f = 0; f < kFaults; ++f) before[f] = h.faults().calls(static_cast<Fault>(f));
    StepsOf(scenario).step(run);
    for (int f = 0; f < kFaults; ++f) {
      const auto fault = static_cast<Fault>(f);
      if (h.faults().calls(fault) == before[f]) continue;
      const bool swept = std::any_of(std::begin(kPoints), std::end(kPoints), [&](const Point& p) {
        return p.scenario == scenario && p.fault == fault;
      });
      EXPECT_TRUE(swept) << StepsOf(scenario).name << " calls " << host::fault_name(fault);
    }
    h.shutdown();
  }
}

}  // namespace
}  // namespace tavisk_test
