// scene_fuzz.cpp - the scene loader on arbitrary bytes: it must answer a
// scene or an error, never crash; the same bytes arriving in small pieces
// (as from a pipe) must give the same answer; and a scene it accepts must
// save and load back to the same scene.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/scene.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  host::Document doc;
  const auto error = host::load_scene(text, doc);

  // Pieces of 1 to 8 bytes, the size chosen by the input's first byte.
  const std::size_t piece = size > 0 ? data[0] % 8 + 1 : 1;
  std::size_t at = 0;
  const host::SceneSource more = [&](std::string& out) {
    out.append(text.substr(at, piece));
    at += piece;
    return at < text.size();
  };
  host::Document pieces;
  const auto pieces_error = host::load_scene(more, pieces);
  if (error.has_value() != pieces_error.has_value()) std::abort();
  if (error && error->message != pieces_error->message) std::abort();
  if (error) return 0;  // rejected with a message: fine
  if (!pieces.same_as(doc)) std::abort();

  const std::string saved = host::save_scene(doc);
  host::Document again;
  if (host::load_scene(saved, again)) std::abort();  // what we write must read back
  if (!again.same_as(doc)) std::abort();
  if (host::save_scene(again) != saved) std::abort();
  return 0;
}
