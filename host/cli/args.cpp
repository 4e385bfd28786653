// args.cpp - parsing tavisk-host's command line.  Options are a table: a
// name, whether it takes a value, and what it sets.
#include "args.h"

#include <array>
#include <charconv>
#include <string_view>

namespace cli {

// Plain text, not built from the parsing tables: a new option has to be added here by hand as well
// as to kFlags or to the value options in parse_args.
const char* const kUsage =
    "usage: tavisk-host [SCENE] [--plugins DIR] [--select NAME] [--set ID=VALUE]...\n"
    "                   [--mirror] [--undo] [--out FILE] [--trace] [--list]\n"
    "                   [--dialog [options|usage|about]] [--image FILE]\n"
    "\n"
    "  SCENE             the scene file to load (default: the example scene)\n"
    "  --plugins DIR     load every plug-in in the folders below DIR\n"
    "  --select NAME     select the object NAME before the run\n"
    "  --set ID=VALUE    write gadget ID of the options dialog and send its command\n"
    "  --mirror          press the mirror button (what a run does anyway)\n"
    "  --undo            undo one step after the run\n"
    "  --out FILE        write the resulting scene to FILE\n"
    "  --trace           print the host's journal of every call\n"
    "  --list            print the loaded modules and commands, run nothing\n"
    "  --dialog [NAME]   print the options, usage or about dialog, run nothing\n"
    "  --image FILE      write the shown dialog's banner (PNG for .png, else TIFF)\n"
    "  --help, -h        print this help\n";

namespace {

// The pointer to member lets one loop in parse_args set whichever bool belongs to the matched
// name, with no branch per option.
struct Flag {
  std::string_view name;
  bool Args::*field;
};
constexpr std::array<Flag, 6> kFlags{{{"--mirror", &Args::mirror},
                                      {"--undo", &Args::undo},
                                      {"--trace", &Args::trace},
                                      {"--list", &Args::list},
                                      {"--dialog", &Args::dialog},
                                      {"--help", &Args::help}}};

// Reads "ID=VALUE"; the value may be empty (an empty text).
std::optional<std::pair<std::int32_t, std::string>> parse_set(std::string_view text) {
  // Splits at the first '=', so "10=a=b" gives ID 10 and the value "a=b". Text with no '=' or with
  // nothing before it is refused.
  const auto eq = text.find('=');
  if (eq == std::string_view::npos || eq == 0) return std::nullopt;
  std::int32_t id = 0;
  // from_chars stops at the first character that is not part of a number, so the end must also
  // land on the '='. "12x=1" stops at the x and is refused, and a number too large for 32 bits
  // sets ec.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + eq, id);
  if (ec != std::errc{} || end != text.data() + eq) return std::nullopt;
  return std::make_pair(id, std::string(text.substr(eq + 1)));
}

// Options that make no sense together, and why.
std::string conflicts(const Args& a) {
  if (a.list && a.dialog) return "--list and --dialog do not combine";
  if (a.list && (!a.sets.empty() || a.mirror || a.undo || a.out))
    return "--list runs nothing: --set, --mirror, --undo and --out do not apply";
  // --set is left out of this test because the settings are applied before the dialog is shown.
  if (a.dialog && (a.mirror || a.undo || a.out))
    return "--dialog only shows the dialog: --mirror, --undo and --out do not apply";
  if (a.image && !a.dialog) return "--image writes the banner of the dialog that --dialog shows";
  return {};
}

}  // namespace

// Walks the arguments once and returns at the first error. A repeated --plugins, --select, --out
// or --image keeps its last value, while --set entries pile up in the order typed.
std::variant<Args, std::string> parse_args(int argc, char** argv) {
  Args a;
  bool have_scene = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    bool matched = false;
    for (const Flag& f : kFlags)
      if (arg == f.name) {
        a.*f.field = true;
        matched = true;
      }
    if (matched) {
      // --dialog may name the dialog to show; a scene file is never one of these words.
      if (arg == "--dialog" && i + 1 < argc) {
        // Only peeks: any other word stays for the next turn of the loop, so in "--dialog
        // grid.json" the file becomes the scene and dialog_name keeps its default.
        const std::string_view next = argv[i + 1];
        if (next == "options" || next == "usage" || next == "about") {
          a.dialog_name = std::string(next);
          ++i;
        }
      }
      continue;
    }
    if (arg == "-h") {
      a.help = true;
      continue;
    }
    const bool takes_value =
        arg == "--plugins" || arg == "--select" || arg == "--set" || arg == "--out" || arg == "--image";
    if (takes_value) {
      // A value never looks like an option: "--plugins --out x" lacks one.
      if (i + 1 >= argc || std::string_view(argv[i + 1]).substr(0, 2) == "--")
        return std::string(arg) + " needs a value";
      const std::string value = argv[++i];
      // An empty --plugins would otherwise pass for one not given, and main would put in the
      // default folder. An empty --set goes on to parse_set, which refuses it.
      if (value.empty() && arg != "--select" && arg != "--set")
        return std::string(arg) + (arg == "--plugins" ? " needs a folder name" : " needs a file name") +
               ", not an empty one";
      if (arg == "--plugins") a.plugins = value;
      if (arg == "--select") a.select = value;
      if (arg == "--out") a.out = value;
      if (arg == "--image") a.image = value;
      if (arg == "--set") {
        const auto set = parse_set(value);
        if (!set) return "--set wants ID=VALUE with a numeric ID, not \"" + value + "\"";
        a.sets.push_back(*set);
      }
      continue;
    }
    // The size test lets a lone "-" through as a scene name and keeps arg[0] from being read on an
    // empty argument.
    if (arg.size() > 1 && arg[0] == '-') return "unknown option " + std::string(arg);
    if (have_scene) return "only one scene file may be given";
    // main takes an empty scene to mean the default one, so an empty argument is refused here
    // instead of silently loading that.
    if (arg.empty()) return "the scene needs a file name, not an empty one";
    a.scene = std::string(arg);
    have_scene = true;
  }
  // Checked after the loop, so the order of the options does not matter. It applies even with
  // --help, which main looks at only once parsing has succeeded.
  if (const std::string why = conflicts(a); !why.empty()) return why;
  return a;
}

}  // namespace cli
