// report.h - what tavisk-host tells after a run: which objects changed, and
// the counts of undo steps, console lines and message boxes.
#pragma once

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "host/host.h"

namespace cli {

// The state of every object of a document, to compare after a run.
using Snapshot = std::map<const host::Object*, host::ObjectState>;
Snapshot snapshot(const host::Document& doc);
// The names of the objects new since the snapshot or whose state differs
// from it, in the document's order.
std::vector<std::string> objects_changed(const Snapshot& before, const host::Document& doc);

void print_list(std::ostream& out, const host::Host& h);
void print_report(std::ostream& out, host::Host& h, const std::vector<std::string>& changed);

}  // namespace cli
