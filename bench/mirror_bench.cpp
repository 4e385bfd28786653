// mirror_bench.cpp - whole mirror runs on large objects, as the mirror button
// does them (undo on), each beside its floor: a plain loop doing only the data
// work that cannot be avoided (one copy of the object's data for the undo
// snapshot, the negation, the polygon reversal), fresh (its snapshot
// allocated inside the clock, as the mirror's is) and warm (its snapshot's
// memory touched before the clock).  Prints a table of case, time, both
// floors, the ratios to them, peak memory and the page faults of the press.
#include <benchmark/benchmark.h>
#if !defined(_WIN32)
#include <sys/resource.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "host/host.h"

// ---- peak memory: every C++ allocation in the process ------------------------
namespace {
std::atomic<std::size_t> g_current{0};
std::atomic<std::size_t> g_peak{0};

void Note(std::size_t add) {
  const std::size_t now = g_current.fetch_add(add) + add;
  std::size_t peak = g_peak.load();
  while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
  }
}
void* Allocate(std::size_t size) {
  void* block = std::malloc(size + 16);
  if (block == nullptr) throw std::bad_alloc();
  *static_cast<std::size_t*>(block) = size;
  Note(size);
  return static_cast<char*>(block) + 16;
}
void Release(void* p) noexcept {
  if (p == nullptr) return;
  void* block = static_cast<char*>(p) - 16;
  g_current.fetch_sub(*static_cast<std::size_t*>(block));
  std::free(block);
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }

namespace {

constexpr std::int32_t kCommand = 1024416;
constexpr std::int32_t kMirror = 10022;

using Clock = std::chrono::steady_clock;

// Minor page faults of the process so far: the first touch of new memory.
long PageFaults() {
#if defined(_WIN32)
  return 0;
#else
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
#endif
}
double Seconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// ---- scenes --------------------------------------------------------------
host::ObjectState Mesh(int n) {
  host::ObjectState s;
  s.type = 5100;
  s.name = "Mesh";
  s.points.resize(static_cast<std::size_t>(n));
  s.polygons.resize(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    s.points[i] = {i * 0.001, (i % 1000) * 0.5, -(i % 77) * 0.25};
    s.polygons[i] = {i, (i + 1) % n, (i + 2) % n, (i + 3) % n};
  }
  return s;
}

host::ObjectState Spline(int n) {
  host::ObjectState s;
  s.type = 5101;
  s.name = "Spline";
  s.points.resize(static_cast<std::size_t>(n));
  s.tangents.resize(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    s.points[i] = {i * 0.01, 1.0, 2.0};
    s.tangents[i] = {{-0.1, 0.2, 0.3}, {0.1, -0.2, -0.3}};
  }
  return s;
}

host::ObjectState Lattice(int n) {
  host::ObjectState s;
  s.type = 5108;
  s.name = "FFD";
  s.params.values[1001] = n;
  s.params.values[1002] = n;
  s.params.values[1003] = n;
  s.points.resize(static_cast<std::size_t>(n) * n * n);
  for (std::size_t i = 0; i < s.points.size(); ++i)
    s.points[i] = {double(i % n), double((i / n) % n), double(i / (std::size_t(n) * n))};
  return s;
}

host::ObjectState Small(const char* name) {
  host::ObjectState s;
  s.type = 5100;
  s.name = name;
  s.points = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {1, 1, 1}};
  s.polygons = {{0, 1, 2, 3}};
  return s;
}

// chains of the given depth below one parent; depth 1 is one level of siblings
void Hierarchy(host::Document& doc, int chains, int depth) {
  host::Object* root = doc.create(Small("Root"));
  host::Object* last_chain = nullptr;
  for (int c = 0; c < chains; ++c) {
    host::Object* parent = doc.create(Small("Node"), root, last_chain);
    last_chain = parent;
    for (int d = 1; d < depth; ++d) parent = doc.create(Small("Node"), parent, nullptr);
  }
  doc.selection() = {root};
}

// ---- one run ---------------------------------------------------------------
struct Run {
  std::unique_ptr<host::Host> host;
  host::Dialog* dialog = nullptr;
};

Run Start(bool journal) {
  Run r;
  r.host = std::make_unique<host::Host>(host::Host::Options{journal});
  const host::LoadResult loaded = r.host->load_plugin(TAVISK_PLUGIN_LIBRARY);
  if (!loaded.ok) {
    std::fprintf(stderr, "cannot load the plug-in: %s\n", loaded.error.c_str());
    std::exit(1);
  }
  r.host->run_command(kCommand);
  r.dialog = r.host->dialog(kCommand);
  return r;
}

struct Result {
  double seconds = 0;
  double floor = 0;       // fresh
  double warm_floor = 0;
  std::size_t peak = 0;
  std::size_t data = 0;
  long faults = -1;  // page faults during the press (or the undo), fewest of the runs
};
std::map<std::string, Result>& Results() {
  static std::map<std::string, Result> results;
  return results;
}

// ---- floors --------------------------------------------------------------
// Each floor works on its own copy of the data, made before the clock starts,
// as the host's object holds its data before the press.  A fresh floor
// allocates its snapshot inside the clock, as the mirror must, and so pays
// the first touch of every new page; a warm floor copies into a snapshot
// whose memory was allocated and touched before the clock: no allocation,
// no page faults, only the copy and the arithmetic.

// A snapshot buffer: allocated now (warm) or inside the clock (fresh).
template <class T>
struct Snapshot {
  std::vector<T> data;
  Snapshot(std::size_t n, bool warm) {
    if (warm) data.assign(n, T{});
  }
  void take(const std::vector<T>& from) {
    if (data.size() == from.size())
      std::copy(from.begin(), from.end(), data.begin());
    else
      data = from;
  }
};

double FloorPoints(const host::ObjectState& s, bool reverse, bool warm) {
  std::vector<TaviskVector> points = s.points;
  std::vector<host::Polygon> polys = s.polygons;
  Snapshot<TaviskVector> snap(points.size(), warm);
  Snapshot<host::Polygon> poly_snap(polys.size(), warm);
  const auto t0 = Clock::now();
  snap.take(points);  // the undo snapshot
  poly_snap.take(polys);
  std::vector<TaviskVector>& snapshot = snap.data;
  std::vector<host::Polygon>& poly_snapshot = poly_snap.data;
  for (TaviskVector& p : points) p.x = -p.x;
  if (reverse)
    for (host::Polygon& p : polys) std::swap(p.b, p.d);
  benchmark::DoNotOptimize(snapshot.data());
  benchmark::DoNotOptimize(poly_snapshot.data());
  benchmark::DoNotOptimize(points.data());
  benchmark::DoNotOptimize(polys.data());
  benchmark::ClobberMemory();
  return Seconds(t0, Clock::now());
}

double FloorTangents(const host::ObjectState& s, bool warm) {
  std::vector<TaviskVector> points = s.points;
  std::vector<host::Tangent> tangents = s.tangents;
  Snapshot<TaviskVector> snap(points.size(), warm);
  Snapshot<host::Tangent> tangent_snap(tangents.size(), warm);
  const auto t0 = Clock::now();
  snap.take(points);
  tangent_snap.take(tangents);
  std::vector<TaviskVector>& snapshot = snap.data;
  std::vector<host::Tangent>& tangent_snapshot = tangent_snap.data;
  for (TaviskVector& p : points) p.x = -p.x;
  for (host::Tangent& t : tangents) {
    t.a.x = -t.a.x;
    t.b.x = -t.b.x;
  }
  benchmark::DoNotOptimize(snapshot.data());
  benchmark::DoNotOptimize(tangent_snapshot.data());
  benchmark::DoNotOptimize(points.data());
  benchmark::DoNotOptimize(tangents.data());
  benchmark::ClobberMemory();
  return Seconds(t0, Clock::now());
}

// The lattice exchange along the axis (0 X, 1 Y, 2 Z), line by line in the
// walk order the mirror uses for that axis: X walks z, y, then x; Y walks
// z, x, then y; Z walks y, x, then z.
double FloorLattice(const host::ObjectState& s, int n, int axis, bool warm) {
  std::vector<TaviskVector> points = s.points;
  const std::size_t nn = std::size_t(n);
  const auto index = [nn](std::size_t x, std::size_t y, std::size_t z) { return x + nn * y + nn * nn * z; };
  Snapshot<TaviskVector> snap(points.size(), warm);
  const auto t0 = Clock::now();
  snap.take(points);
  std::vector<TaviskVector>& snapshot = snap.data;
  for (std::size_t outer = 0; outer < nn; ++outer)
    for (std::size_t middle = 0; middle < nn; ++middle)
      for (std::size_t k = 0; k < nn / 2; ++k) {
        const std::size_t j = nn - 1 - k;
        std::size_t a = 0, b = 0;
        if (axis == 0) a = index(k, middle, outer), b = index(j, middle, outer);
        if (axis == 1) a = index(middle, k, outer), b = index(middle, j, outer);
        if (axis == 2) a = index(middle, outer, k), b = index(middle, outer, j);
        std::swap(points[a], points[b]);
        double TaviskVector::*c = axis == 0 ? &TaviskVector::x : axis == 1 ? &TaviskVector::y : &TaviskVector::z;
        points[a].*c = -(points[a].*c);
        points[b].*c = -(points[b].*c);
      }
  benchmark::DoNotOptimize(snapshot.data());
  benchmark::DoNotOptimize(points.data());
  benchmark::ClobberMemory();
  return Seconds(t0, Clock::now());
}

// Many small objects: each one's data copied for its snapshot and mirrored.
// Warm, the snapshots are objects of the same shape made before the clock,
// so that copying into them allocates nothing.
double FloorSmallObjects(int count, bool warm) {
  const host::ObjectState one = Small("n");
  std::vector<host::ObjectState> objects(static_cast<std::size_t>(count), one);
  std::vector<host::ObjectState> snapshots(warm ? objects.size() : 0, one);
  const auto t0 = Clock::now();
  for (std::size_t k = 0; k < objects.size(); ++k) {
    host::ObjectState& s = objects[k];
    if (warm) {
      snapshots[k] = s;
      benchmark::DoNotOptimize(snapshots[k].points.data());
    } else {
      host::ObjectState snapshot = s;
      benchmark::DoNotOptimize(snapshot.points.data());
    }
    for (TaviskVector& p : s.points) p.x = -p.x;
    for (host::Polygon& p : s.polygons) std::swap(p.b, p.d);
  }
  benchmark::ClobberMemory();
  return Seconds(t0, Clock::now());
}

// ---- cases -----------------------------------------------------------------
// Times one mirror press (and, with undo, one undo after it) on a fresh scene.
template <typename Build, typename Floor>
void Case(benchmark::State& state, const std::string& name, bool journal, bool undo,
          const std::vector<std::pair<std::int32_t, std::string>>& settings, Build build,
          Floor floor) {
  Result result;
  for (auto _ : state) {
    Run run = Start(journal);
    result.data = build(run.host->document());
    for (const auto& [gadget, value] : settings) {
      if (value == "on") run.host->check(run.dialog, gadget, true);
      else if (value == "off") run.host->check(run.dialog, gadget, false);
      else if (gadget == 10020) run.host->pick_color(run.dialog, gadget, {1, 0, 0}, 1.0);
      else run.host->choose(run.dialog, gadget, std::stoi(value));
    }
    const std::size_t base = g_current.load();
    g_peak.store(base);
    long f0 = PageFaults();
    auto t0 = Clock::now();
    run.host->click(run.dialog, kMirror);
    auto t1 = Clock::now();
    long f1 = PageFaults();
    if (undo) {
      f0 = PageFaults();
      t0 = Clock::now();
      run.host->document().undo();
      t1 = Clock::now();
      f1 = PageFaults();
    }
    if (result.faults < 0 || f1 - f0 < result.faults) result.faults = f1 - f0;
    const double seconds = Seconds(t0, t1);
    state.SetIterationTime(seconds);
    // The least of the iterations: each starts a fresh host and scene, and
    // the least is the one the rest of the machine disturbed least.
    result.peak = std::max(result.peak, g_peak.load() - base + result.data);
    const double floor_seconds = floor(false);
    const double warm_seconds = floor(true);
    if (result.seconds == 0 || seconds < result.seconds) result.seconds = seconds;
    if (result.floor == 0 || floor_seconds < result.floor) result.floor = floor_seconds;
    if (result.warm_floor == 0 || warm_seconds < result.warm_floor) result.warm_floor = warm_seconds;
  }
  state.counters["floor_s"] = result.floor;
  state.counters["warm_floor_s"] = result.warm_floor;
  state.counters["ratio"] = result.floor > 0 ? result.seconds / result.floor : 0.0;
  state.counters["peak_MiB"] = double(result.peak) / (1 << 20);
  Results()[name] = result;
}

constexpr int kMillion = 1000000;

std::size_t MeshBytes(const host::ObjectState& s) {
  return s.points.size() * sizeof(TaviskVector) + s.polygons.size() * sizeof(host::Polygon) +
         s.tangents.size() * sizeof(host::Tangent);
}

void RegisterAll() {
  static const host::ObjectState mesh = Mesh(kMillion);
  static const host::ObjectState spline = Spline(kMillion);
  static const host::ObjectState lattice = Lattice(100);
  const auto mesh_build = [](host::Document& doc) {
    doc.selection() = {doc.create(mesh)};
    return MeshBytes(mesh);
  };
  const auto mesh_floor = [](bool warm) { return FloorPoints(mesh, true, warm); };

  benchmark::RegisterBenchmark("1 mesh 1M mirror", [=](benchmark::State& st) {
    Case(st, "1 mesh 1M mirror", false, false, {}, mesh_build, mesh_floor);
  })->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("1 mesh 1M undo", [=](benchmark::State& st) {
    Case(st, "1 mesh 1M undo", false, true, {}, mesh_build, mesh_floor);
  })->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

  for (const bool journal : {false, true}) {
    const std::string name = journal ? "2 spline 1M (journal on)" : "2 spline 1M";
    benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& st) {
      Case(st, name, journal, false, {},
           [](host::Document& doc) {
             doc.selection() = {doc.create(spline)};
             return MeshBytes(spline);
           },
           [](bool warm) { return FloorTangents(spline, warm); });
    })->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
  }

  const char* axes[] = {"X", "Y", "Z"};
  for (int a = 0; a < 3; ++a) {
    for (const bool undo : {false, true}) {
      const std::string name = std::string("3 lattice 100^3 ") + axes[a] + (undo ? " undo" : "");
      benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& st) {
        Case(st, name, false, undo, {{10005, std::to_string(5000 + a)}},
             [](host::Document& doc) {
               doc.selection() = {doc.create(lattice)};
               return MeshBytes(lattice);
             },
             [a](bool warm) { return FloorLattice(lattice, 100, a, warm); });
      })->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
    }
  }

  struct Shape {
    const char* name;
    int chains, depth;
  };
  static const Shape shapes[] = {{"4 tree 10k (100 chains x 100)", 100, 100},
                                 {"4 tree 100k (1000 chains x 100)", 1000, 100},
                                 {"4 siblings 10k", 10000, 1},
                                 {"4 siblings 100k", 100000, 1}};
  for (const Shape& shape : shapes) {
    benchmark::RegisterBenchmark(shape.name, [shape](benchmark::State& st) {
      Case(st, shape.name, false, false, {},
           [shape](host::Document& doc) {
             Hierarchy(doc, shape.chains, shape.depth);
             return std::size_t(shape.chains) * shape.depth * MeshBytes(Small("n"));
           },
           [shape](bool warm) { return FloorSmallObjects(shape.chains * shape.depth, warm); });
    })->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
  }

  benchmark::RegisterBenchmark("5 mesh 1M clone 5071 + colour", [=](benchmark::State& st) {
    Case(st, "5 mesh 1M clone 5071 + colour", false, false,
         {{10008, "on"}, {10016, "5071"}, {10018, "off"}, {10019, "5202"}, {10020, "1,0,0"}},
         mesh_build, [](bool warm) {
           // the clone's own copy, then the mirror's floor on it
           Snapshot<TaviskVector> copy(mesh.points.size(), warm);
           Snapshot<host::Polygon> polys(mesh.polygons.size(), warm);
           const auto t0 = Clock::now();
           copy.take(mesh.points);
           polys.take(mesh.polygons);
           benchmark::DoNotOptimize(copy.data.data());
           benchmark::DoNotOptimize(polys.data.data());
           benchmark::ClobberMemory();
           return Seconds(t0, Clock::now()) + FloorPoints(mesh, true, warm);
         });
  })->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
}

void PrintTable() {
  std::printf("\n%-36s %10s %11s %11s %8s %8s %11s %8s\n", "case", "time (ms)", "fresh (ms)", "warm (ms)",
              "/fresh", "/warm", "peak (MiB)", "faults");
  for (const auto& [name, r] : Results())
    std::printf("%-36s %10.3f %11.2f %11.2f %8.2f %8.2f %11.1f %8ld\n", name.c_str(), r.seconds * 1e3,
                r.floor * 1e3, r.warm_floor * 1e3, r.seconds / r.floor, r.seconds / r.warm_floor,
                double(r.peak) / (1 << 20), r.faults);
  const auto small = Results().find("4 siblings 10k");
  const auto large = Results().find("4 siblings 100k");
  if (small != Results().end() && large != Results().end())
    std::printf("siblings 100k / 10k: %.2f\n", large->second.seconds / small->second.seconds);
  const auto tsmall = Results().find("4 tree 10k (100 chains x 100)");
  const auto tlarge = Results().find("4 tree 100k (1000 chains x 100)");
  if (tsmall != Results().end() && tlarge != Results().end())
    std::printf("tree 100k / 10k: %.2f\n", tlarge->second.seconds / tsmall->second.seconds);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RegisterAll();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintTable();
  return 0;
}
