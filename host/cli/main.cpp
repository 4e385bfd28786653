// main.cpp - tavisk-host: loads the plug-ins and a scene, runs the Tavisk
// command as a person would (options, mirror, undo), writes the scene and
// says what happened.  Bad input is one line on stderr and exit code 2; a
// run that cannot be carried out is exit code 1; no output file is left on
// any error.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <system_error>

#include "args.h"
#include "host/host.h"
#include "host/scene.h"
#include "report.h"
#include "settings.h"

namespace {

constexpr std::int32_t kCommandId = 1024416;
constexpr std::int32_t kMirrorButton = 10022;
constexpr int kBadInput = 2;
constexpr int kFailed = 1;

int fail(int code, const std::string& why) {
  std::cerr << "tavisk-host: " << why << "\n";
  return code;
}

// Empty on success, else what is wrong, as "FILE:LINE:COL: what".
std::string load_scene_file(const std::string& path, host::Document& doc) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "cannot read scene " + path;
  std::ostringstream text;
  text << in.rdbuf();
  if (const auto error = host::load_scene(text.str(), doc)) return path + ":" + error->message;
  return {};
}

// Writes beside the target and renames it into place, so the file is
// either the old one or the whole new one.
std::string save_scene_file(const std::string& path, const host::Document& doc) {
  namespace fs = std::filesystem;
  const std::string text = host::save_scene(doc);
  const fs::path target(path);
  const fs::path temp = target.parent_path() / ("." + target.filename().string() + ".tmp");
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
      std::error_code ignored;
      fs::remove(temp, ignored);
      return "cannot write " + temp.string();
    }
  }
  std::error_code ec;
  fs::rename(temp, target, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(temp, ignored);
    return "cannot write " + path + ": " + ec.message();
  }
  return {};
}

void print_output(host::Host& h, bool trace) {
  if (trace) {
    std::cout << h.journal().dump();
    return;
  }
  for (const std::string& line : h.console()) std::cout << "console: " << line << "\n";
}

int run(const cli::Args& args) {
  std::error_code ec;
  if (!std::filesystem::is_directory(args.plugins, ec))
    return fail(kBadInput, "no plug-in folder " + args.plugins);
  host::Host h(host::Host::Options{args.trace});
  h.load_plugins(args.plugins);
  if (const std::string why = load_scene_file(args.scene, h.document()); !why.empty())
    return fail(kBadInput, why);
  host::Document& doc = h.document();
  if (args.select) {
    host::Object* op = doc.find(*args.select);
    if (op == nullptr) return fail(kBadInput, "the scene has no object named " + *args.select);
    doc.set_selection({op}, doc.active());
  }
  if (args.list) {
    print_output(h, args.trace);
    cli::print_list(std::cout, h);
    return 0;
  }
  if (h.command(kCommandId) == nullptr)
    return fail(kFailed, "no plug-in registered command " + std::to_string(kCommandId));
  const cli::Snapshot before = cli::snapshot(doc);
  h.run_command(kCommandId);
  host::Dialog* dlg = h.dialog(kCommandId);
  if (!h.is_open(dlg)) return fail(kFailed, "the command opened no options dialog");
  for (const auto& [id, value] : args.sets)
    if (const std::string why = cli::apply_setting(h, dlg, id, value); !why.empty())
      return fail(kBadInput, "--set " + std::to_string(id) + "=" + value + ": " + why);
  if (args.dialog) {
    print_output(h, args.trace);
    std::cout << h.describe(dlg);
    return 0;
  }
  if (!h.click(dlg, kMirrorButton)) return fail(kFailed, "the mirror button cannot be pressed");
  if (args.undo && !doc.undo()) std::cout << "undo: nothing to undo\n";
  if (args.out)
    if (const std::string why = save_scene_file(*args.out, doc); !why.empty())
      return fail(kFailed, why);
  print_output(h, args.trace);
  cli::print_report(std::cout, h, cli::objects_changed(before, doc));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  auto parsed = cli::parse_args(argc, argv);
  if (const std::string* why = std::get_if<std::string>(&parsed)) {
    std::cerr << "tavisk-host: " << *why << " (see --help)\n";
    return kBadInput;
  }
  cli::Args& args = std::get<cli::Args>(parsed);
  if (args.help) {
    std::cout << cli::kUsage;
    return 0;
  }
  if (args.scene.empty()) args.scene = TAVISK_DEFAULT_SCENE;
  if (args.plugins.empty()) args.plugins = TAVISK_DEFAULT_PLUGINS;
  return run(args);
}
