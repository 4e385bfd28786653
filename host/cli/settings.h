// settings.h - --set ID=VALUE: writing a gadget of the options dialog as a
// person would, so that the dialog's own rules (enabling) follow.
#pragma once

#include <cstdint>
#include <string>

#include "host/host.h"

namespace cli {

// Empty on success, else why the value was refused.
std::string apply_setting(host::Host& h, host::Dialog* dlg, std::int32_t id,
                          const std::string& value);

}  // namespace cli
