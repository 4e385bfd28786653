// cli_bench.cpp - tavisk-host on large scenes, the way a person runs it:
// `tavisk-host grid.json --select Grid --mirror --out out.json` on grids of
// 1000 x 1000 and 2000 x 2000 points that this program writes first (they
// are not kept in the repository), and on scenes of 2,000 and 20,000 small
// objects that the selection names one by one.
//
// For each grid it times the parts in this process (reading the file, the
// mirror press through the host, writing the scene) and the whole run as a
// child process, with the child's peak resident memory; beside it, Python's
// json.load of the same file, as a yardstick for reading JSON at all.
// Times are the least of a few runs.  Prints one table.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/scene.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::int32_t kCommand = 1024416;
constexpr std::int32_t kMirror = 10022;
constexpr int kRuns = 3;

double seconds_since(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

// One polygon object: n x n points on a plane, (n-1)^2 quads.
host::ObjectState grid(int n) {
  host::ObjectState s;
  s.type = host::type_id::kPolygon;
  s.name = "Grid";
  s.points.reserve(static_cast<std::size_t>(n) * n);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) s.points.push_back({i * 0.1 + 0.05, j * 0.1 + 0.05, (i ^ j) * 0.001});
  for (int j = 0; j + 1 < n; ++j)
    for (int i = 0; i + 1 < n; ++i)
      s.polygons.push_back({j * n + i, j * n + i + 1, (j + 1) * n + i + 1, (j + 1) * n + i});
  return s;
}

void write_file(const fs::path& path, const host::Document& doc) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (host::write_scene(out, doc) || !out) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    std::exit(1);
  }
}

// A scene of `count` small objects side by side, all of them selected.
void write_many(const fs::path& path, int count) {
  host::Document doc;
  std::vector<host::Object*> all;
  host::Object* last = nullptr;
  for (int k = 0; k < count; ++k) {
    host::ObjectState s;
    s.type = host::type_id::kPolygon;
    s.name = "Object " + std::to_string(k);
    s.points = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {1, 1, 1}};
    s.polygons = {{0, 1, 2, 3}};
    last = doc.create(std::move(s), nullptr, last);
    all.push_back(last);
  }
  doc.set_selection(all, all.front());
  write_file(path, doc);
}

struct Child {
  double seconds = 0;
  double peak_mib = 0;
  int status = -1;
};

// Runs a program to its end, its output thrown away.
Child run(const std::vector<std::string>& argv) {
  const auto t0 = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    std::freopen("/dev/null", "w", stdout);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  Child c;
  c.seconds = seconds_since(t0);
  c.peak_mib = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
  c.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return c;
}

Child least(const std::vector<std::string>& argv) {
  Child best;
  for (int k = 0; k < kRuns; ++k) {
    const Child c = run(argv);
    if (c.status != 0) {
      std::fprintf(stderr, "%s failed with status %d\n", argv[0].c_str(), c.status);
      std::exit(1);
    }
    if (k == 0 || c.seconds < best.seconds) best.seconds = c.seconds;
    best.peak_mib = std::max(best.peak_mib, c.peak_mib);
  }
  return best;
}

struct Parts {
  double read = 0, mirror = 0, write = 0;
};

// The parts of a run, each timed in this process.
Parts parts(const fs::path& scene, const fs::path& out) {
  Parts best;
  for (int k = 0; k < kRuns; ++k) {
    host::Host h(host::Host::Options{false});
    h.load_plugins(TAVISK_PLUGIN_DIR);
    auto t0 = Clock::now();
    if (const auto error = host::load_scene_file(scene.string(), h.document())) {
      std::fprintf(stderr, "%s\n", error->message.c_str());
      std::exit(1);
    }
    const double read = seconds_since(t0);
    h.document().set_selection({h.document().first()}, nullptr);
    h.run_command(kCommand);
    host::Dialog* dialog = h.dialog(kCommand);
    t0 = Clock::now();
    h.click(dialog, kMirror);
    const double mirror = seconds_since(t0);
    t0 = Clock::now();
    write_file(out, h.document());
    const double write = seconds_since(t0);
    if (k == 0 || read < best.read) best.read = read;
    if (k == 0 || mirror < best.mirror) best.mirror = mirror;
    if (k == 0 || write < best.write) best.write = write;
  }
  return best;
}

struct GridRow {
  int n = 0;
  double file_mib = 0;
  Parts parts;
  Child whole;
};

}  // namespace

int main() {
  const fs::path folder = fs::temp_directory_path() / ("tavisk-cli-bench-" + std::to_string(getpid()));
  fs::create_directories(folder);
  const fs::path out = folder / "out.json";
  const std::string host_program = TAVISK_HOST_PROGRAM;
  const std::string plugins = TAVISK_PLUGIN_DIR;

  std::vector<GridRow> rows;
  double python = 0;
  for (const int n : {1000, 2000}) {
    const fs::path scene = folder / ("grid" + std::to_string(n) + ".json");
    {
      host::Document doc;
      doc.create(grid(n));
      write_file(scene, doc);
    }
    GridRow row;
    row.n = n;
    row.file_mib = static_cast<double>(fs::file_size(scene)) / (1 << 20);
    row.parts = parts(scene, out);
    row.whole = least({host_program, scene.string(), "--plugins", plugins, "--select", "Grid", "--mirror",
                       "--out", out.string()});
    if (n == 1000)
      python = least({"python3", "-c", "import json, sys; json.load(open(sys.argv[1]))", scene.string()}).seconds;
    rows.push_back(row);
    fs::remove(scene);
  }

  std::vector<std::pair<int, Child>> many;
  for (const int count : {2000, 20000}) {
    const fs::path scene = folder / ("many" + std::to_string(count) + ".json");
    write_many(scene, count);
    many.emplace_back(count, least({host_program, scene.string(), "--plugins", plugins, "--mirror", "--out",
                                    out.string()}));
    fs::remove(scene);
  }
  fs::remove_all(folder);

  std::printf("%-18s %9s %9s %9s %9s %9s %10s %9s\n", "grid", "file MiB", "read ms", "mirror ms", "write ms",
              "run ms", "peak MiB", "peak/file");
  for (const GridRow& r : rows)
    std::printf("%-18s %9.1f %9.1f %9.1f %9.1f %9.1f %10.1f %9.2f\n",
                (std::to_string(r.n) + " x " + std::to_string(r.n)).c_str(), r.file_mib, r.parts.read * 1e3,
                r.parts.mirror * 1e3, r.parts.write * 1e3, r.whole.seconds * 1e3, r.whole.peak_mib,
                r.whole.peak_mib / r.file_mib);
  const GridRow& small = rows[0];
  const GridRow& large = rows[1];
  std::printf("python3 json.load, 1000 x 1000: %.1f ms; whole run / json.load: %.2f\n", python * 1e3,
              small.whole.seconds / python);
  std::printf("2000 x 2000 / 1000 x 1000: time %.2f, peak memory %.2f\n", large.whole.seconds / small.whole.seconds,
              large.whole.peak_mib / small.whole.peak_mib);
  for (const auto& [count, c] : many)
    std::printf("%d objects, all selected: run %.1f ms, peak %.1f MiB\n", count, c.seconds * 1e3, c.peak_mib);
  std::printf("20000 / 2000 objects: time %.2f\n", many[1].second.seconds / many[0].second.seconds);
  return 0;
}
