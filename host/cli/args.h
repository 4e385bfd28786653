// args.h - the command line of tavisk-host, parsed and checked before the
// host starts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace cli {

struct Args {
  std::string scene;
  std::string plugins;
  std::optional<std::string> select;
  std::vector<std::pair<std::int32_t, std::string>> sets;  // gadget id, value as typed
  std::optional<std::string> out;
  bool mirror = false;
  bool undo = false;
  bool trace = false;
  bool list = false;
  bool dialog = false;
  // Which dialog --dialog shows: "options" (the default), "usage" or "about".
  std::string dialog_name = "options";
  // Where --image writes the shown dialog's banner (PNG for ".png", else TIFF).
  std::optional<std::string> image;
  bool help = false;
};

// The arguments, or what is wrong with them.
std::variant<Args, std::string> parse_args(int argc, char** argv);

extern const char* const kUsage;

}  // namespace cli
