// scene/internal.h - what a document keeps behind its interface, shared by
// the tree (tree.cpp) and the undo stack (undo.cpp): the pool that
// owns every object and the undo steps.
#pragma once

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "host/scene.h"

namespace host {

// The object after op in a depth-first walk that stays below root (root
// null: the whole forest), or null at the end.  Parents come before their
// children and the walk needs no stack.
inline const Object* walk_next(const Object* op, const Object* root) {
  if (op->down() != nullptr) return op->down();
  for (; op != nullptr && op != root; op = op->up())
    if (op->next() != nullptr) return op->next();
  return nullptr;
}

inline Object* walk_next(Object* op, const Object* root) {
  return const_cast<Object*>(walk_next(static_cast<const Object*>(op), root));
}

// One undo step.  A snapshot is taken the first time the step names an
// object.  Undo and redo swap it with the object's state, so that it holds
// the state before the step while the step is done and the state after it
// while undone: one copy per object, never more.
struct Document::Step {
  struct Snapshot {
    Object* op = nullptr;
    ObjectState state;
  };
  // An object created in the step, with the place undo took it from.
  struct Created {
    Object* op = nullptr;
    Object* parent = nullptr;
    Object* pred = nullptr;
    bool removed = false;
  };

  std::vector<Snapshot> snapshots;
  std::uint64_t serial = 0;  // this step's number, unique in its document
  std::vector<Created> created;
  std::unordered_set<const Object*> created_set;
  std::vector<Object*> selection_before, selection_after;
  Object* active_before = nullptr;
  Object* active_after = nullptr;

  bool empty() const { return snapshots.empty() && created.empty(); }
};

struct Document::Impl {
  // Every object the document made, in the tree or not.  Links between
  // objects own nothing, so freeing the pool never recurses.
  std::unordered_map<const Object*, std::unique_ptr<Object>> pool;
  // The object the last ownership test found: a run records one object many
  // times over, and this spares each record a hash lookup.  Cleared whenever
  // the pool loses an object.
  const Object* owned_hit = nullptr;
  Object* first = nullptr;

  std::vector<Step> undo;
  std::vector<Step> redo;
  std::unique_ptr<Step> open;  // the group being recorded
  std::uint64_t next_serial = 1;
  int depth = 0;               // nesting of start_undo

  std::unique_ptr<DocumentExtension> extension;
};

}  // namespace host
