// image_png.cpp - a minimal PNG encoder: RGB8, no filtering, the image data
// in zlib stored blocks (no compression), with the CRC-32 of each chunk and
// the Adler-32 of the data.  Enough to look at a user area in any viewer
// without another dependency.
#include <algorithm>
#include <array>
#include <cstdint>
#include <ostream>
#include <vector>

#include "image_io.h"

namespace host {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::array<std::uint32_t, 256> make_crc_table() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
  static const std::array<std::uint32_t, 256> table = make_crc_table();
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

std::uint32_t adler32(const Bytes& data) {
  std::uint32_t a = 1, b = 0;
  for (const std::uint8_t byte : data) {
    a = (a + byte) % 65521u;
    b = (b + a) % 65521u;
  }
  return (b << 16) | a;
}

void put32(Bytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
}

void chunk(Bytes& out, const char type[4], const Bytes& data) {
  put32(out, std::uint32_t(data.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  put32(out, crc32(out.data() + start, out.size() - start));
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
  put32(z, adler32(raw));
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
