// abi/table.cpp - the one host table of this process.  Its sub-tables are
// constant and its entries find the live host themselves, so the table stays
// valid for as long as a plug-in may hold it, also across hosts.
#include "host_impl.h"
#include "abi/scene.h"

namespace host {
namespace {

TaviskHostTable make_table() {
  TaviskHostTable t{};
  t.api_version = TAVISK_HOST_API_VERSION;
  t.size = sizeof(TaviskHostTable);
  t.memory = memory_table();
  t.console = console_table();
  t.commands = command_table();
  t.resources = resource_table();
  t.dialogs = dialog_table();
  t.user_areas = user_area_table();
  t.bitmaps = bitmap_table();
  fill_scene_tables(t);
  return t;
}

}  // namespace

const TaviskHostTable* host_table() {
  static const TaviskHostTable table = make_table();
  return &table;
}

}  // namespace host
