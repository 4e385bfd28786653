// abi/scene.h - the scene model's share of the host table: the documents,
// objects, containers, object-array and link-translator sub-tables, and the
// host commands, events, modelling commands and host libraries that act on
// the scene.  The rest of the host reaches the scene only through these.
#pragma once

#include <cstdint>

#include "sdk/host_abi.h"

namespace host {

const TaviskDocumentTable* document_table();            // documents.cpp
const TaviskObjectTable* object_table();                // objects.cpp
const TaviskContainerTable* container_table();          // containers.cpp
const TaviskObjectArrayTable* object_array_table();     // object_arrays.cpp
const TaviskLinkTranslatorTable* link_translator_table();  // link_translators.cpp

// The command sub-table's entries that act on the scene.
void scene_call_command(int32_t id, int32_t sub_id);                          // scene_commands.cpp
void scene_event_add(int32_t event);                                          // scene_commands.cpp
int32_t scene_modeling_command(int32_t command, TaviskModelingRecord* record);  // scene_commands.cpp
const void* scene_find_library(int32_t id);                                   // spline_library.cpp

}  // namespace host
