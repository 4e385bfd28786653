// main.cpp - tavisk-host: loads the plug-ins and a scene, runs the Tavisk
// command as a person would (options, mirror, undo), writes the scene and
// says what happened.  Bad input (an output path that cannot be written
// among it) is one line on stderr and exit code 2; a run that cannot be
// carried out is exit code 1; no output file is left on any error.  Once
// the host runs, the journal (--trace) or the console lines are printed on
// every way out, failures included.
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <new>
#include <optional>
#include <system_error>
#include <vector>

#include "args.h"
#include "host/host.h"
#include "host/scene.h"
#include "output_file.h"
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

// Writes the scene through a temporary file renamed into place, so the file
// is either the old one or the whole new one.  0 on success, else the exit
// status, with what went wrong in why: a scene the file cannot hold is a
// failed run, a file that cannot be written bad input.
int save_scene_file(const std::string& path, const host::Document& doc, std::string& why) {
  bool refused = false;
  const auto fill = [&](std::ostream& out, std::string& reason) {
    const std::optional<host::SceneError> error = host::write_scene(out, doc);
    if (!error) return true;
    refused = bool(out);  // the stream still works: the scene itself was refused
    reason = error->message;
    return false;
  };
  if (cli::write_output(path, fill, why)) return 0;
  return refused ? kFailed : kBadInput;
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

// Writes the banner's pixels as the extension of path says, the way the
// scene is written.
std::string write_banner(host::Host& h, host::Dialog* dlg, std::int32_t gadget,
                         const std::string& path) {
  if (!h.paint(dlg, gadget)) return "the dialog has no banner to write";
  const host::Host::Pixels pixels = h.pixels(dlg, gadget);
  const auto fill = [&](std::ostream& out, std::string& why) {
    return host::Host::write_image(pixels, path, out, &why);
  };
  std::string error;
  if (!cli::write_output(path, fill, error)) return error;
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
    if (!h.choose_menu(options, shown->menu_item)) {
      print_output(h, args.trace);
      return fail(kFailed, std::string("the help menu does not open the ") + shown->name + " dialog");
    }
  }
  print_output(h, args.trace);
  std::cout << text;
  if (!image_error.empty()) return fail(kBadInput, image_error);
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

// Why the plug-in folder cannot be read, or empty when it can.
std::string unreadable_plugins(const std::string& dir) {
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec))
    return "no plug-in folder " + dir + (ec ? ": " + ec.message() : "");
  std::filesystem::directory_iterator listing(dir, ec);
  if (ec) return "cannot read the plug-in folder " + dir + ": " + ec.message();
  return {};
}

// Why the command is missing: the refusals of the loading, if any.
std::string no_command(const std::vector<host::LoadResult>& loaded, const std::string& dir) {
  std::string why = "no plug-in registered command " + std::to_string(kCommandId);
  std::string refusals;
  for (const host::LoadResult& r : loaded)
    if (!r.ok) refusals += (refusals.empty() ? "" : "; ") + r.path + ": " + r.error;
  if (!refusals.empty()) return why + " (" + refusals + ")";
  if (loaded.empty()) return why + " (no plug-in library below " + dir + ")";
  return why;
}

// After the host has started, every way out prints what --trace or the
// console has to say before the one line of a failure.
int run_host(host::Host& h, const cli::Args& args) {
  const auto failed = [&](int code, const std::string& why) {
    print_output(h, args.trace);
    return fail(code, why);
  };
  doing = "loading the plug-ins";
  const std::vector<host::LoadResult> loaded = h.load_plugins(args.plugins);
  doing = "reading " + args.scene;
  if (const auto error = host::load_scene_file(args.scene, h.document()))
    return failed(kBadInput, error->message);
  host::Document& doc = h.document();
  if (args.select) {
    host::Object* op = doc.find(*args.select);
    if (op == nullptr)
      return failed(kBadInput, "the scene has no object named " + host::shown_text(*args.select));
    doc.set_selection({op}, doc.active());
  }
  if (args.list) {
    print_output(h, args.trace);
    cli::print_list(std::cout, h);
    return 0;
  }
  if (h.command(kCommandId) == nullptr) return failed(kFailed, no_command(loaded, args.plugins));
  doing = "running the command";
  const cli::Snapshot before = cli::snapshot(doc);
  h.run_command(kCommandId);
  host::Dialog* dlg = h.dialog(kCommandId);
  if (!h.is_open(dlg)) return failed(kFailed, "the command opened no options dialog");
  for (const auto& [id, value] : args.sets)
    if (const std::string why = cli::apply_setting(h, dlg, id, value); !why.empty())
      return failed(kBadInput, "--set " + std::to_string(id) + "=" + host::shown_text(value) + ": " + why);
  if (args.dialog) return show_dialog(h, dlg, args);
  if (!h.click(dlg, kMirrorButton)) return failed(kFailed, "the mirror button cannot be pressed");
  if (args.undo && !doc.undo()) std::cout << "undo: nothing to undo\n";
  if (args.out) {
    doing = "writing " + *args.out;
    std::string why;
    if (const int code = save_scene_file(*args.out, doc, why); code != 0) return failed(code, why);
  }
  doing = "reporting";
  print_output(h, args.trace);
  cli::print_report(std::cout, h, cli::objects_changed(before, doc));
  return 0;
}

int run(const cli::Args& args) {
  if (const std::string why = unreadable_plugins(args.plugins); !why.empty())
    return fail(kBadInput, why);
  if (args.out)
    if (const std::string why = cli::output_problem("--out", *args.out); !why.empty())
      return fail(kBadInput, why);
  if (args.image) {
    if (const std::string why = cli::output_problem("--image", *args.image); !why.empty())
      return fail(kBadInput, why);
#if !defined(TAVISK_HAVE_TIFF)
    std::string extension = std::filesystem::path(*args.image).extension().string();
    for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (extension != ".png")
      return fail(kBadInput, "--image " + *args.image +
                                 ": this host was built without TIFF support; name a .png file");
#endif
  }
  doing = "starting the host";
  host::Host h(host::Host::Options{args.trace});
  const MisuseWarnings warnings{h};
  return run_host(h, args);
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
