// abi/state.h - what the table's own sub-tables keep for a host: bitmaps,
// resource objects and memory blocks handed to the plug-in.  Handles are the
// addresses of these objects.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_set>

#include "host/host.h"

namespace host {

class Bitmap {
 public:
  Host::Pixels image;
};

class Resource {
 public:
  std::string folder;  // native path of the folder
};

struct TableState {
  std::map<const void*, std::unique_ptr<Bitmap>> bitmaps;    // abi/bitmaps.cpp
  std::map<const void*, std::unique_ptr<Resource>> resources;  // abi/resources.cpp
  std::unordered_set<void*> blocks;                           // abi/memory.cpp
};

}  // namespace host
