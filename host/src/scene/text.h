// scene/text.h - text rules that the scene file's reader and writer share:
// what counts as UTF-8, and how a piece of a file is shown in a message
// without sending raw bytes or a page of digits to a terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace host::scene_text {

// The length of the well-formed UTF-8 sequence that starts at s[i] (1 for
// ASCII), or 0 when there is none: a stray continuation byte, an overlong
// form, a surrogate, a code point past U+10FFFF or a cut-off sequence.
std::size_t utf8_length(std::string_view s, std::size_t i);
bool is_utf8(std::string_view s);

// s as a message shows it: printable ASCII and well-formed UTF-8 as they
// are, quotes and backslashes escaped, every other byte as \xNN; cut after
// about 60 bytes, with "..." to say so.
std::string shown(std::string_view s);
// The same inside double quotes.
std::string quoted(std::string_view s);

}  // namespace host::scene_text
