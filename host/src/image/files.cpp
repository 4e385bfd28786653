// image/files.cpp - the Host's image files: a user area's pixels written out for
// a person to look at, and TIFF read as the bitmap table reads it.
#include <algorithm>
#include <cctype>

#include "host_impl.h"
#include "image/io.h"

namespace host {
namespace {

bool ends_with_png(const std::string& path) {
  if (path.size() < 4) return false;
  std::string tail = path.substr(path.size() - 4);
  std::transform(tail.begin(), tail.end(), tail.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return tail == ".png";
}

}  // namespace

bool Host::write_image(const Pixels& px, const std::string& path, std::string* error) {
  std::string why;
  const std::string native = native_path(path);
  const bool ok = ends_with_png(native) ? write_png_file(px, native, why)
                                        : write_tiff_file(px, native, why);
  if (!ok && error != nullptr) *error = why;
  return ok;
}

bool Host::read_tiff(const std::string& path, Pixels& px, std::string* error) {
  std::string why;
  const bool ok = read_tiff_file(native_path(path), px, why) == ImageRead::Ok;
  if (!ok && error != nullptr) *error = why;
  return ok;
}

}  // namespace host
