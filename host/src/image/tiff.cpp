// image/tiff.cpp - TIFF files as the bitmap table and the Host read and
// write them: what every platform checks first (a missing file, a file that
// is no TIFF, pixels that make no image), before the platform's codec
// (image/tiff_codec.h) does the rest.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <vector>

#include "image/io.h"
#include "image/tiff_codec.h"

namespace host {
namespace {

bool looks_like_tiff(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char magic[4] = {};
  if (!in.read(magic, 4)) return false;
  const bool little = magic[0] == 'I' && magic[1] == 'I' && magic[2] == 42 && magic[3] == 0;
  const bool big = magic[0] == 'M' && magic[1] == 'M' && magic[2] == 0 && magic[3] == 42;
  const bool big_tiff = (magic[0] == 'I' && magic[2] == 43) || (magic[0] == 'M' && magic[3] == 43);
  return little || big || big_tiff;
}

}  // namespace

ImageRead check_tiff_size(std::uint64_t width, std::uint64_t height, std::string& error) {
  if (width == 0 || height == 0) {
    error = "the image has no size";
    return ImageRead::FileError;
  }
  if (width * height > kMaxTiffPixels) {
    error = "the image is too large";
    return ImageRead::OutOfMemory;
  }
  return ImageRead::Ok;
}

ImageRead read_tiff_file(const std::string& path, Host::Pixels& out, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    error = "no file " + path;
    return ImageRead::Missing;
  }
  if (!looks_like_tiff(path)) {
    error = path + " is not a TIFF file";
    return ImageRead::WrongType;
  }
  return decode_tiff(path, out, error);
}

bool write_tiff(const Host::Pixels& px, std::ostream& out, std::string& error) {
  if (px.width <= 0 || px.height <= 0 ||
      px.rgb.size() != std::size_t(px.width) * std::size_t(px.height) * 3) {
    error = "no pixels to write";
    return false;
  }
  std::vector<char> bytes;
  if (!encode_tiff(px, bytes, error)) return false;
  out.write(bytes.data(), std::streamsize(bytes.size()));
  if (!out) {
    error = "the image could not be written";
    return false;
  }
  return true;
}

}  // namespace host
