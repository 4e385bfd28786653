// scenario_fuzz.cpp - whole mirror runs through the host on scenes made from
// the fuzzer's bytes: objects of every type the plug-in corrects, degenerate
// matrices (zero axes, axes not at right angles, huge and non-finite values),
// lattices whose grid counts exceed their points, splines under sweeps, deep
// and wide hierarchies, and random options.  Each run must not crash, must
// leak no handle nor misuse one, one undo must restore the scene bit for bit,
// and redo must give the mirrored scene again.  A scene that the scene file
// can hold must still be one after the run: the mirrored scene saves and
// loads back the same, as tavisk-host --out writes it.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/scene.h"
#include "sdk/module.h"

namespace {

constexpr std::int32_t kTypes[] = {
    5100, 5101, 5108, 5140, 5102, 5103, 5150, 5116, 5117, 5118, 5109, 5111, 5112, 5113, 5114,
    5115, 5119, 5128, 5131, 5134, 5133, 5146, 5145, 5143, 5149, 5147, 5148, 5162, 5170, 5174,
    5168, 5164, 5167, 5171, 5172, 5163, 5165, 5169, 5173, 5175, 5176, 5181, 5186, 5189};
constexpr std::int32_t kParams[] = {1001, 1002, 1003, 1004, 1005, 1016, 1200, 1201, 1202, 1300, 2300, 5004};

// Half the inputs make only finite numbers, so that their scenes can be
// saved: those runs check that the mirrored scene still can be.
bool g_finite_only = false;

double Number(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange<int>(0, 9)) {
    case 0: return 0.0;
    case 1: return g_finite_only ? 1e154 : std::numeric_limits<double>::quiet_NaN();
    case 2: return g_finite_only ? -1e-200 : std::numeric_limits<double>::infinity();
    case 3: return -1e308;
    case 4: return 1e-310;
    default: return in.ConsumeFloatingPointInRange<double>(-100.0, 100.0);
  }
}

TaviskVector Vec(FuzzedDataProvider& in) { return {Number(in), Number(in), Number(in)}; }

TaviskMatrix Matrix(FuzzedDataProvider& in) {
  TaviskMatrix m{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  switch (in.ConsumeIntegralInRange<int>(0, 3)) {
    case 0: break;  // identity
    case 1: m.v2 = {0, 0, 0}; break;  // a zero axis
    case 2: m.v2 = {1, 1, 0}; break;  // axes not at right angles
    default: m = {Vec(in), Vec(in), Vec(in), Vec(in)};
  }
  m.off = Vec(in);
  return m;
}

host::Value Param(FuzzedDataProvider& in, std::int32_t id) {
  if (id == 1016) {
    host::SplineData s;
    const int n = in.ConsumeIntegralInRange<int>(0, 4);
    for (int i = 0; i < n; ++i) s.knots.push_back({Number(in), Number(in)});
    return s;
  }
  switch (in.ConsumeIntegralInRange<int>(0, 3)) {
    case 0: {
      const int pick = in.ConsumeIntegralInRange<int>(0, 2);
      return pick == 0 ? std::numeric_limits<std::int32_t>::max()
                       : in.ConsumeIntegralInRange<std::int32_t>(-2, 8);
    }
    case 1: return Number(in);
    case 2: return in.ConsumeBool();
    default: return Vec(in);
  }
}

host::ObjectState Object(FuzzedDataProvider& in, int index) {
  host::ObjectState s;
  s.type = in.PickValueInArray(kTypes);
  s.name = "o" + std::to_string(index);
  s.ml = Matrix(in);
  const int params = in.ConsumeIntegralInRange<int>(0, 4);
  for (int i = 0; i < params; ++i) {
    const std::int32_t id = in.PickValueInArray(kParams);
    s.params.values[id] = Param(in, id);
  }
  const int points = in.ConsumeIntegralInRange<int>(0, 12);
  for (int i = 0; i < points; ++i) s.points.push_back(Vec(in));
  if (points >= 3) {
    const int polys = in.ConsumeIntegralInRange<int>(0, 4);
    for (int i = 0; i < polys; ++i) {
      auto v = [&] { return in.ConsumeIntegralInRange<std::int32_t>(0, points - 1); };
      const std::int32_t a = v(), b = v(), c = v();
      s.polygons.push_back({a, b, c, in.ConsumeBool() ? c : v()});
    }
  }
  const int tangents = in.ConsumeIntegralInRange<int>(0, 4);
  for (int i = 0; i < tangents; ++i) s.tangents.push_back({Vec(in), Vec(in)});
  return s;
}

// ---- a whole document at one moment, compared bit for bit -----------------
struct Capture {
  std::vector<host::ObjectState> states;
  std::vector<int> depth;
  std::vector<int> selection;
  int active = -1;
};

Capture Take(const host::Document& doc) {
  Capture c;
  const std::vector<host::Object*> all = doc.all();
  for (host::Object* op : all) {
    c.states.push_back(op->state);
    int d = 0;
    for (host::Object* up = op->up(); up != nullptr; up = up->up()) ++d;
    c.depth.push_back(d);
  }
  auto index = [&](const host::Object* op) {
    for (std::size_t i = 0; i < all.size(); ++i)
      if (all[i] == op) return int(i);
    return -1;
  };
  for (host::Object* op : doc.selection()) c.selection.push_back(index(op));
  c.active = index(doc.active());
  return c;
}

bool Same(const Capture& a, const Capture& b) {
  if (a.states.size() != b.states.size() || a.depth != b.depth || a.selection != b.selection ||
      a.active != b.active)
    return false;
  for (std::size_t i = 0; i < a.states.size(); ++i)
    if (!host::identical(a.states[i], b.states[i])) return false;
  return true;
}


// Text a scene file holds as it is: printable ASCII.
bool Plain(const std::string& text) {
  for (const char c : text)
    if (c < 0x20 || c > 0x7e) return false;
  return true;
}

// The document saves to scene text that loads back to the same objects in
// the same tree.  The selection is left out: the file names it by name, and
// a clone that keeps its original's name makes that ambiguous.
bool RoundTrips(const host::Document& doc) {
  host::Document again;
  if (host::load_scene(host::save_scene(doc), again)) return false;
  Capture a = Take(again), b = Take(doc);
  a.selection = b.selection;
  a.active = b.active;
  return Same(a, b);
}

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "scenario check failed: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  g_finite_only = !in.ConsumeBool();
  host::Host h(host::Host::Options{false});
  const host::LoadResult loaded =
      h.attach_plugin(c4d_main, &g_maxon, TAVISK_PLUGIN_FOLDER "/tavisk.so");
  Check(loaded.ok, "the plug-in attaches");

  // The scene: each object below one of the earlier ones or at the top; a
  // run of chained objects makes deep hierarchies, a run at one parent wide ones.
  host::Document& doc = h.document();
  std::vector<host::Object*> made;
  const int count = in.ConsumeIntegralInRange<int>(1, 40);
  for (int i = 0; i < count; ++i) {
    host::Object* parent = nullptr;
    if (!made.empty() && in.ConsumeBool())
      parent = made[in.ConsumeIntegralInRange<std::size_t>(0, made.size() - 1)];
    made.push_back(doc.create(Object(in, i), parent, nullptr));
  }
  if (in.ConsumeBool()) {  // a deep chain below the last object
    host::Object* parent = made.back();
    const int deep = in.ConsumeIntegralInRange<int>(0, 300);
    for (int i = 0; i < deep; ++i) parent = doc.create(host::ObjectState{}, parent, nullptr);
  }
  const bool select = in.ConsumeIntegralInRange<int>(0, 9) != 9;
  if (select) doc.selection() = {made[in.ConsumeIntegralInRange<std::size_t>(0, made.size() - 1)]};

  Check(h.run_command(1024416), "the command opens its dialog");
  host::Dialog* dlg = h.dialog(1024416);
  Check(dlg != nullptr, "the options dialog exists");
  h.choose(dlg, 10005, 5000 + in.ConsumeIntegralInRange<int>(0, 2));
  h.choose(dlg, 10006, 5050 + in.ConsumeIntegralInRange<int>(0, 3));
  for (const std::int32_t flag : {10008, 10009, 10007, 10010, 10011, 10012, 10013, 10014, 10018, 10021})
    h.check(dlg, flag, in.ConsumeBool());
  h.choose(dlg, 10016, 5070 + in.ConsumeIntegralInRange<int>(0, 3));
  h.choose(dlg, 10019, 5200 + in.ConsumeIntegralInRange<int>(0, 3));
  const std::string suffix = in.ConsumeRandomLengthString(8);
  h.type_text(dlg, 10017, suffix);
  const TaviskVector color = {Number(in), Number(in), Number(in)};
  const double brightness = Number(in);
  h.pick_color(dlg, 10020, color, brightness);
  // The clone takes its name from the suffix and may take its colour from
  // the colour field: the run can write only what they hold.
  const bool options_savable = Plain(suffix) && std::isfinite(color.x) && std::isfinite(color.y) &&
                               std::isfinite(color.z) && std::isfinite(brightness);
  const bool savable = options_savable && RoundTrips(doc);

  const Capture before = Take(doc);
  const std::size_t steps = doc.undo_steps();
  Check(h.click(dlg, 10022), "the mirror button answers");
  Check(!doc.undo_group_open(), "the run closes its undo group");
  Check(doc.undo_steps() == steps + (select ? 1 : 0), "one undo step exactly when an object was selected");
  if (select) {
    const Capture after = Take(doc);
    Check(!savable || RoundTrips(doc), "a scene the file held still saves and loads back after the run");
    Check(doc.undo(), "undo");
    Check(Same(Take(doc), before), "one undo restores the scene exactly");
    Check(doc.redo(), "redo");
    Check(Same(Take(doc), after), "redo gives the mirrored scene again");
  }
  h.request_close(dlg);
  h.shutdown();
  Check(h.accounting().leaks().empty(), "no handle leaks");
  Check(h.accounting().misuses().empty(), "no misuse of a host handle");
  return 0;
}
