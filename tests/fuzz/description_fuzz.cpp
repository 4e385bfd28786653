// description_fuzz.cpp - the dialog-description parser on arbitrary bytes: a
// description or an error with a reason, never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ui/description.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  host::Description out;
  std::string error;
  if (!host::parse_description(text, 10001, out, error) && error.empty()) std::abort();
  return 0;
}
