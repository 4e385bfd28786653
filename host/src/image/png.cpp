// image/png.cpp - a minimal PNG encoder: RGB8, no filtering, the image data
// in zlib stored blocks (no compression), with the CRC-32 of each chunk and
// the Adler-32 of the data as zlib computes them.  Enough to look at a user
// area in any viewer.
#include <algorithm>
#include <cstdint>
#include <ostream>
#include <vector>

#include <zlib.h>

#include "image/io.h"

namespace host {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint32_t crc32_of(const std::uint8_t* data, std::size_t size) {
  return std::uint32_t(crc32_z(crc32_z(0, Z_NULL, 0), data, size));
}

std::uint32_t adler32_of(const Bytes& data) {
  return std::uint32_t(adler32_z(adler32_z(0, Z_NULL, 0), data.data(), data.size()));
}

void put32(Bytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
}

void chunk(Bytes& out, const char type[4], const Bytes& data) {
  put32(out, std::uint32_t(data.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  put32(out, crc32_of(out.data() + start, out.size() - start));
}

// Each row behind a filter byte 0 (none).
Bytes scanlines(const Host::Pixels& px) {
  const std::size_t row = std::size_t(px.width) * 3;
  Bytes raw;
  raw.reserve((row + 1) * std::size_t(px.height));
  for (int y = 0; y < px.height; ++y) {
    raw.push_back(0);
    const auto* begin = px.rgb.data() + row * std::size_t(y);
    raw.insert(raw.end(), begin, begin + row);
  }
  return raw;
}

// A zlib stream of stored (uncompressed) blocks of at most 65535 bytes.
Bytes zlib_stored(const Bytes& raw) {
  Bytes z{0x78, 0x01};
  std::size_t at = 0;
  do {
    const std::size_t n = std::min<std::size_t>(raw.size() - at, 65535);
    const bool last = at + n == raw.size();
    z.push_back(last ? 1 : 0);
    z.push_back(std::uint8_t(n & 0xFF));
    z.push_back(std::uint8_t(n >> 8));
    z.push_back(std::uint8_t(~n & 0xFF));
    z.push_back(std::uint8_t((~n >> 8) & 0xFF));
    z.insert(z.end(), raw.begin() + std::ptrdiff_t(at), raw.begin() + std::ptrdiff_t(at + n));
    at += n;
  } while (at < raw.size());
  put32(z, adler32_of(raw));
  return z;
}

}  // namespace

bool write_png(const Host::Pixels& px, std::ostream& out, std::string& error) {
  if (px.width <= 0 || px.height <= 0 ||
      px.rgb.size() != std::size_t(px.width) * std::size_t(px.height) * 3) {
    error = "no pixels to write";
    return false;
  }
  Bytes file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  put32(header, std::uint32_t(px.width));
  put32(header, std::uint32_t(px.height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter, no interlace
  chunk(file, "IHDR", header);
  chunk(file, "IDAT", zlib_stored(scanlines(px)));
  chunk(file, "IEND", {});
  out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  if (!out) {
    error = "the image could not be written";
    return false;
  }
  return true;
}

}  // namespace host
