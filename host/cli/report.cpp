// report.cpp - the listing of modules and commands, and the short report
// after a run.
#include "report.h"

namespace cli {

// Records the undo mark and the addresses of the present objects, to be taken before a run;
// objects_changed later holds the document against both, and print_report prints such a list of
// names.
Snapshot snapshot(const host::Document& doc) {
  Snapshot out;
  out.undo_mark = doc.undo_mark();
  for (const host::Object* op : doc.all()) out.objects.insert(op);
  return out;
}

std::vector<std::string> objects_changed(const Snapshot& before, const host::Document& doc) {
  std::unordered_set<const host::Object*> changed;
  doc.changes_since(before.undo_mark, [&](const host::Object& op, const host::ObjectState& was) {
    // An object whose state is identical to the earlier one is not counted, and the set keeps one
    // reported twice from counting twice.
    if (!host::identical(was, op.state)) changed.insert(&op);
  });
  std::vector<std::string> names;
  // Walking the document, not the set, gives its order and leaves out objects no longer in it; a
  // new object is known by its address missing from the snapshot.
  for (const host::Object* op : doc.all())
    if (before.objects.count(op) == 0 || changed.count(op) != 0) names.push_back(op->state.name);
  return names;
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

void print_report(std::ostream& out, host::Host& h, const std::vector<std::string>& changed) {
  // A person reads the names; a scene of thousands shows the first few.
  constexpr std::size_t kNamed = 12;
  out << "objects changed: " << changed.size();
  // The parenthesis opens with the first name, so an empty list prints none.
  for (std::size_t i = 0; i < changed.size() && i < kNamed; ++i)
    out << (i == 0 ? " (" : ", ") << changed[i];
  // With 15 names, 12 are shown and then ", ..."; the count above is still 15.
  if (changed.size() > kNamed) out << ", ...";
  if (!changed.empty()) out << ")";
  out << "\n"
      << "undo steps: " << h.document().undo_steps() << "\n"
      << "console lines: " << h.console().size() << "\n"
      << "message boxes: " << h.journal().count("messagebox") << "\n";
}

}  // namespace cli
