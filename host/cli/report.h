// report.h - what tavisk-host tells after a run: which objects changed, and
// the counts of undo steps, console lines and message boxes.
#pragma once

#include <cstdint>
#include <unordered_set>
#include <ostream>
#include <string>
#include <vector>

#include "host/host.h"

namespace cli {

// What a run is compared with: the objects the document had and the undo
// step the run starts at.  No state is copied: the undo steps of the run
// hold each changed object's state before it.
struct Snapshot {
  std::unordered_set<const host::Object*> objects;
  std::uint64_t undo_mark = 0;
};
Snapshot snapshot(const host::Document& doc);
// The names of the objects new since the snapshot or whose state differs
// from what it was then, in the document's order.
std::vector<std::string> objects_changed(const Snapshot& before, const host::Document& doc);

void print_list(std::ostream& out, const host::Host& h);
void print_report(std::ostream& out, host::Host& h, const std::vector<std::string>& changed);

}  // namespace cli
