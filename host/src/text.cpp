// text.cpp - small text helpers of the table's entries: numbers in the
// journal's form, text across the boundary, and file paths.
#include <cstdio>

#include "host_impl.h"

namespace host {

std::string number(double v) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.17g", v);
  return buffer;
}

std::string text_of(const char* text, std::size_t length) {
  if (text == nullptr) return {};
  return std::string(text, length);
}

bool write_text(TaviskTextSink sink, const std::string& text) {
  if (sink.write == nullptr) return false;
  return sink.write(sink.user, text.data(), text.size()) != 0;
}

// Plug-ins build paths with either separator (the SDK joins its resource
// folder with a backslash on every platform), so both mean "separator".
std::string native_path(const std::string& path) {
#if defined(_WIN32)
  constexpr char from = '/', to = '\\';
#else
  constexpr char from = '\\', to = '/';
#endif
  std::string out = path;
  for (char& c : out)
    if (c == from) c = to;
  return out;
}

}  // namespace host
