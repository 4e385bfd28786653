// report.h - what tavisk-host tells after a run: which objects changed, and
// the counts of undo steps, console lines and message boxes.
#pragma once

#include <map>
#include <ostream>
#include <string>

#include "host/host.h"

namespace cli {

// The state of every object of a document, to compare after a run.
using Snapshot = std::map<const host::Object*, host::ObjectState>;
Snapshot snapshot(const host::Document& doc);
// Objects new since the snapshot or whose state differs from it.
std::size_t objects_changed(const Snapshot& before, const host::Document& doc);

void print_list(std::ostream& out, const host::Host& h);
void print_report(std::ostream& out, host::Host& h, std::size_t changed);

}  // namespace cli
