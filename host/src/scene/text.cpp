// scene/text.cpp - UTF-8 checks and the safe display of file text in
// messages, for the scene file's reader and writer.
#include "scene/text.h"

#include "host/scene.h"

namespace host::scene_text {

// The caller must keep i below s.size(), because the lead byte is read before any check of the
// length.
std::size_t utf8_length(std::string_view s, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  // C0 and C1 could only begin overlong two-byte forms, so the range starts at C2.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
  } else {
    return 0;
  }
  // Tested before any later byte is read, so a sequence cut off by the end of s gives 0 instead of
  // a read past it.
  if (i + length > s.size()) return 0;
  if (byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k)
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  return length;
}

bool is_utf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = utf8_length(s, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string shown(std::string_view s) {
  constexpr std::size_t kLongest = 60;
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  std::size_t i = 0;
  // The limit is tested only where a character starts, so none is split: a four-byte sequence
  // starting at byte 59 is still copied whole and ends the loop at 63.
  while (i < s.size() && i < kLongest) {
    const auto c = static_cast<unsigned char>(s[i]);
    const std::size_t n = utf8_length(s, i);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (n > 1) {
      out.append(s, i, n);
      i += n;
      continue;
    } else if (n == 0 || c < 0x20 || c == 0x7F) {
      // One bad byte is consumed at a time, so a lone C3 becomes \xC3 and decoding resumes at the
      // very next byte.
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
    ++i;
  }
  if (i < s.size()) out += "...";
  return out;
}

std::string quoted(std::string_view s) { return "\"" + shown(s) + "\""; }

}  // namespace host::scene_text

namespace host {

bool is_utf8_text(std::string_view text) { return scene_text::is_utf8(text); }
std::string shown_text(std::string_view text) { return scene_text::shown(text); }

}  // namespace host
