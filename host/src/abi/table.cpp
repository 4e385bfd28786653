// abi/table.cpp - the one host table of this process.  Its sub-tables are
// constant and its entries find the live host themselves, so the table stays
// valid for as long as a plug-in may hold it, also across hosts.
#include "abi/scene.h"
#include "host_impl.h"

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
  t.documents = document_table();
  t.objects = object_table();
  t.containers = container_table();
  t.object_arrays = object_array_table();
  t.link_translators = link_translator_table();
  return t;
}

}  // namespace

const TaviskHostTable* host_table() {
  static const TaviskHostTable table = make_table();
  return &table;
}

}  // namespace host
