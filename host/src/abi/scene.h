// abi/scene.h - the scene model's share of the host table: the documents,
// objects, containers, object-array and link-translator sub-tables, and the
// host commands, events, modelling commands and host libraries that act on
// the scene.  The rest of the host reaches the scene only through these.
#pragma once

#include <cstdint>

#include "sdk/host_abi.h"

namespace host {

// Points the scene sub-tables of table at the scene model's entries.
void fill_scene_tables(TaviskHostTable& table);

void scene_call_command(int32_t id, int32_t sub_id);
void scene_event_add(int32_t event);
int32_t scene_modeling_command(int32_t command, TaviskModelingRecord* record);
const void* scene_find_library(int32_t id);

}  // namespace host
