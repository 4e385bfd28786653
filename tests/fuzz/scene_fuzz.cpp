// scene_fuzz.cpp - the scene loader on arbitrary bytes: it must answer a
// scene or an error, never crash, and a scene it accepts must save and load
// back to the same scene.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/scene.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  host::Document doc;
  if (host::load_scene(text, doc)) return 0;  // rejected with a message: fine
  const std::string saved = host::save_scene(doc);
  host::Document again;
  if (host::load_scene(saved, again)) std::abort();  // what we write must read back
  if (!again.same_as(doc)) std::abort();
  if (host::save_scene(again) != saved) std::abort();
  return 0;
}
