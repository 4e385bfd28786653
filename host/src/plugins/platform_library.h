// plugins/platform_library.h - the platform's loader for plug-in libraries:
// dlopen/dlsym on POSIX, LoadLibraryA/GetProcAddress on Windows.
#pragma once

#include <string>

namespace host {

// The library's handle, or null with the loader's reason in error.
void* open_library(const std::string& path, std::string& error);
// The address of an exported symbol, or null.
void* find_symbol(void* library, const char* name);
void close_library(void* library);

}  // namespace host
