// image/io.h - reading and writing image files as RGB8 pixels: TIFF through
// libtiff (when the build has it), PNG through a small encoder of our own.
#pragma once

#include <iosfwd>
#include <string>

#include "host/host.h"

namespace host {

// What reading an image file came to, in the bitmap table's terms.
enum class ImageRead { Ok, Missing, WrongType, OutOfMemory, FileError };

ImageRead read_tiff_file(const std::string& path, Host::Pixels& out, std::string& error);
// The whole image file into out; false, with the reason, when it cannot be
// made or written.
bool write_tiff(const Host::Pixels& px, std::ostream& out, std::string& error);
bool write_png(const Host::Pixels& px, std::ostream& out, std::string& error);

}  // namespace host
