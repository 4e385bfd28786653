// report.cpp - the listing of modules and commands, and the short report
// after a run.
#include "report.h"

namespace cli {

Snapshot snapshot(const host::Document& doc) {
  Snapshot out;
  for (const host::Object* op : doc.all()) out.emplace(op, op->state);
  return out;
}

std::size_t objects_changed(const Snapshot& before, const host::Document& doc) {
  std::size_t n = 0;
  for (const host::Object* op : doc.all()) {
    const auto it = before.find(op);
    if (it == before.end() || !host::identical(it->second, op->state)) ++n;
  }
  return n;
}

void print_list(std::ostream& out, const host::Host& h) {
  for (const host::Module& m : h.modules()) {
    out << "module " << m.identity << " (" << m.path << ")\n";
    for (const std::string& d : m.dependencies) out << "  depends on " << d << "\n";
  }
  for (const host::Command& c : h.commands()) {
    out << "command " << c.id << " \"" << c.name << "\": " << c.help << " (";
    if (c.icon_width > 0 && c.icon_height > 0)
      out << "icon " << c.icon_width << "x" << c.icon_height;
    else
      out << "no icon";
    out << ")\n";
  }
}

void print_report(std::ostream& out, host::Host& h, std::size_t changed) {
  out << "objects changed: " << changed << "\n"
      << "undo steps: " << h.document().undo_steps() << "\n"
      << "console lines: " << h.console().size() << "\n"
      << "message boxes: " << h.journal().count("messagebox") << "\n";
}

}  // namespace cli
