// image/files.cpp - the Host's image files: a user area's pixels written out for
// a person to look at, and TIFF read as the bitmap table reads it.
#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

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

bool Host::write_image(const Pixels& px, const std::string& name, std::ostream& out,
                       std::string* error) {
  std::string why;
  const bool ok = ends_with_png(name) ? write_png(px, out, why) : write_tiff(px, out, why);
  if (!ok && error != nullptr) *error = why;
  return ok;
}

// Made in memory first, so that an image that cannot be made leaves no file.
bool Host::write_image(const Pixels& px, const std::string& path, std::string* error) {
  const std::string native = native_path(path);
  std::ostringstream image;
  if (!write_image(px, native, image, error)) return false;
  const std::string bytes = std::move(image).str();
  std::ofstream out(native, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  out.close();
  if (!out) {
    if (error != nullptr) *error = "cannot write " + path;
    return false;
  }
  return true;
}

bool Host::read_tiff(const std::string& path, Pixels& px, std::string* error) {
  std::string why;
  const bool ok = read_tiff_file(native_path(path), px, why) == ImageRead::Ok;
  if (!ok && error != nullptr) *error = why;
  return ok;
}

}  // namespace host
