// main.cpp - tavisk-host: loads the plug-ins and a scene, runs the Tavisk
// command as a person would (options, mirror, undo), writes the scene and
// says what happened.  Bad input (an output path that cannot be written
// among it) is one line on stderr and exit code 2; a run that cannot be
// carried out is exit code 1; no output file is left on any error.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <new>
#include <optional>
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

// Why no scene can be written to path, or empty when one can: asked before
// anything runs, so that a run never ends in an output it cannot keep.
std::string unwritable(const std::string& path) {
  namespace fs = std::filesystem;
  if (path.empty()) return "--out needs a file name";
  const fs::path target(path);
  std::error_code ec;
  if (!target.has_filename() || fs::is_directory(target, ec))
    return "--out " + path + " is a folder, not a file";
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  if (!fs::is_directory(folder, ec))
    return "--out " + path + ": there is no folder " + folder.string();
  return {};
}

// Writes beside the target and renames it into place, so the file is
// either the old one or the whole new one.  std::filesystem::rename replaces
// an existing target on Windows too (MoveFileExW with
// MOVEFILE_REPLACE_EXISTING), where std::rename would refuse.
// 0 on success, else the exit status, with what went wrong in why: a scene
// the file cannot hold is a failed run, an unwritable file bad input.
int save_scene_file(const std::string& path, const host::Document& doc, std::string& why) {
  namespace fs = std::filesystem;
  const fs::path target(path);
  const fs::path temp = target.parent_path() / ("." + target.filename().string() + ".tmp");
  const auto discard = [&] {
    std::error_code ignored;
    fs::remove(temp, ignored);
  };
  try {
    std::optional<host::SceneError> error;
    {
      std::ofstream out(temp, std::ios::binary | std::ios::trunc);
      if (out) error = host::write_scene(out, doc);
      out.close();
      if (error || !out) {
        discard();
        why = "cannot write " + path;
        if (error && out) why += ": " + error->message;
        return error && out ? kFailed : kBadInput;
      }
    }
  } catch (...) {
    discard();  // out of memory: the temporary file goes with the run
    throw;
  }
  std::error_code ec;
  fs::rename(temp, target, ec);
  if (ec) {
    discard();
    why = "cannot write " + path + ": " + ec.message();
    return kBadInput;
  }
  return 0;
}

void print_output(host::Host& h, bool trace) {
  if (trace) {
    std::cout << h.journal().dump();
    return;
  }
  for (const std::string& line : h.console()) std::cout << "console: " << line << "\n";
}

// The banner gadget of each dialog that --dialog can show, and the help-menu
// item that opens the modal ones.
struct Shown {
  const char* name;
  std::int32_t menu_item;  // 0: the options dialog itself
  std::int32_t banner;
};
constexpr Shown kShown[] = {{"options", 0, 10002}, {"usage", 6000, 10025}, {"about", 6002, 10027}};

// Writes the banner's pixels next to path (under a name that keeps the
// extension, which chooses the format) and renames them into place.
std::string write_banner(host::Host& h, host::Dialog* dlg, std::int32_t gadget,
                         const std::string& path) {
  if (!h.paint(dlg, gadget)) return "the dialog has no banner to write";
  const std::filesystem::path target(path);
  const std::string temp = (target.parent_path() / (".~" + target.filename().string())).string();
  std::string why;
  if (!host::Host::write_image(h.pixels(dlg, gadget), temp, &why)) {
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
    return "cannot write " + path + ": " + why;
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    return "cannot write " + path;
  }
  return {};
}

// Prints the dialog that --dialog names (a help dialog is shown from inside
// its modal run, as the help menu opens it) and writes its banner for --image.
int show_dialog(host::Host& h, host::Dialog* options, const cli::Args& args) {
  const Shown* shown = &kShown[0];
  for (const Shown& s : kShown)
    if (args.dialog_name == s.name) shown = &s;
  std::string text;
  std::string image_error;
  const auto show = [&](host::Host& hh, host::Dialog* dlg) {
    text = hh.describe(dlg);
    if (args.image) image_error = write_banner(hh, dlg, shown->banner, *args.image);
  };
  if (shown->menu_item == 0) {
    show(h, options);
  } else {
    h.on_next_modal([&](host::Host& hh, host::Dialog& modal) { show(hh, &modal); });
    if (!h.choose_menu(options, shown->menu_item))
      return fail(kFailed, std::string("the help menu does not open the ") + shown->name + " dialog");
  }
  print_output(h, args.trace);
  std::cout << text;
  if (!image_error.empty()) return fail(kFailed, image_error);
  return 0;
}

// Shuts the host down when a run ends, however it ends, then warns of each
// misuse of a handle that a plug-in made (at shutdown too): one line each.
struct MisuseWarnings {
  host::Host& h;
  ~MisuseWarnings() {
    h.shutdown();
    for (const std::string& line : h.accounting().misuses())
      std::cerr << "tavisk-host: warning: plug-in misuse: " << line << "\n";
  }
};

// What the run is doing, for the one line that running out of memory gets.
std::string doing = "starting";

int run(const cli::Args& args) {
  std::error_code ec;
  if (!std::filesystem::is_directory(args.plugins, ec))
    return fail(kBadInput, "no plug-in folder " + args.plugins);
  if (args.out) {
    if (const std::string why = unwritable(*args.out); !why.empty()) return fail(kBadInput, why);
  }
  doing = "loading the plug-ins";
  host::Host h(host::Host::Options{args.trace});
  const MisuseWarnings warnings{h};
  h.load_plugins(args.plugins);
  doing = "reading " + args.scene;
  if (const auto error = host::load_scene_file(args.scene, h.document()))
    return fail(kBadInput, error->message);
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
  doing = "running the command";
  const cli::Snapshot before = cli::snapshot(doc);
  h.run_command(kCommandId);
  host::Dialog* dlg = h.dialog(kCommandId);
  if (!h.is_open(dlg)) return fail(kFailed, "the command opened no options dialog");
  for (const auto& [id, value] : args.sets)
    if (const std::string why = cli::apply_setting(h, dlg, id, value); !why.empty())
      return fail(kBadInput, "--set " + std::to_string(id) + "=" + value + ": " + why);
  if (args.dialog) return show_dialog(h, dlg, args);
  if (!h.click(dlg, kMirrorButton)) return fail(kFailed, "the mirror button cannot be pressed");
  if (args.undo && !doc.undo()) std::cout << "undo: nothing to undo\n";
  if (args.out) {
    doing = "writing " + *args.out;
    std::string why;
    if (const int code = save_scene_file(*args.out, doc, why); code != 0) return fail(code, why);
  }
  doing = "reporting";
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
  try {
    return run(args);
  } catch (const std::bad_alloc&) {
    // The host and the scene are gone by now, so the line can be written.
    std::cerr << "tavisk-host: out of memory while " << doing << "\n";
    return kBadInput;
  }
}
