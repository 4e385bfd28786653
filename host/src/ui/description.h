// ui/description.h - dialog descriptions: res/dialogs/<ID>.json under a
// resource folder, read into a window's title and gadgets.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"

namespace host {

struct Description {
  std::string title;
  std::vector<Gadget> gadgets;  // depth first; a group before what it holds
};

// Parses description text.  On failure answers false with why in error and
// leaves out untouched.  expected_id is the id the description must carry.
bool parse_description(std::string_view text, std::int32_t expected_id, Description& out,
                       std::string& error);

enum class DescriptionStatus { Loaded, Missing, Error };
// Reads <folder>/res/dialogs/<id>.json.
DescriptionStatus load_description_file(const std::string& folder, std::int32_t id,
                                        Description& out, std::string& error);

}  // namespace host
