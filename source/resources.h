// resources.h - what every dialog of the plug-in shares about its folder: the
// console line for a description that does not load, and the paths below the
// plug-in's folder, which are formed as text with a backslash on every
// platform (the host's file paths take either separator).
#pragma once

#include "sdk/base.h"

namespace tavisk {

constexpr char kResourceLoadError[] = "Tavisk: could not load resource file.";

// The plug-in's folder as text with tail appended; tail starts with "\".
inline sdk::Filename BelowPluginFolder(const char* tail) {
  sdk::String text = sdk::GeGetPluginPath().GetString();
  text += sdk::String(tail);
  return sdk::Filename(text);
}

}  // namespace tavisk
