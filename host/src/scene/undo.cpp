// scene/undo.cpp - the document's undo stack.  A step snapshots an object
// once, the first time the step names it, and finds it again by a hash
// lookup, so a group that records one object a million times costs one
// snapshot.  Undo puts the snapshots back and takes out the objects created
// in the step; what undo found is kept for redo.
#include <utility>

#include "scene/internal.h"

namespace host {

void Document::start_undo() {
  if (impl_->depth++ > 0) return;
  impl_->open = std::make_unique<Step>();
  impl_->open->serial = impl_->next_serial++;
  impl_->open->selection_before = selection_;
  impl_->open->active_before = active_;
}

bool Document::end_undo() {
  if (impl_->depth == 0) return false;
  if (--impl_->depth > 0) return true;
  std::unique_ptr<Step> step = std::move(impl_->open);
  if (!step->empty()) commit(std::move(*step));
  return true;
}

void Document::record(Step& step, std::int32_t type, Object* op) {
  if (type == TAVISK_UNDO_CHANGE) {
    if (op->snapshot_step_ == step.serial) return;  // the snapshot stands
    op->snapshot_step_ = step.serial;
    step.snapshots.push_back({op, op->state});
  } else {
    if (!step.created_set.insert(op).second) return;
    step.created.push_back({op});
  }
  ++op->undo_refs_;
}

bool Document::add_undo(std::int32_t type, Object* op) {
  // A run records one object many times (a lattice: once before every
  // coordinate): a repeated change record of the object last found owned
  // needs no more than this test.
  Step* open = impl_->open.get();
  if (open != nullptr && type == TAVISK_UNDO_CHANGE && op == impl_->owned_hit &&
      op->snapshot_step_ == open->serial)
    return true;
  return add_first_undo(type, op);
}

bool Document::add_first_undo(std::int32_t type, Object* op) {
  if (type != TAVISK_UNDO_CHANGE && type != TAVISK_UNDO_NEWOBJ) return false;
  if (!owns(op)) return false;
  if (impl_->open != nullptr) {
    record(*impl_->open, type, op);
    return true;
  }
  // Outside a group the record is a step of its own, as if the caller had
  // opened a group around it: the change that follows can still be undone.
  Step step;
  step.serial = impl_->next_serial++;
  step.selection_before = selection_;
  step.active_before = active_;
  record(step, type, op);
  commit(std::move(step));
  return true;
}

void Document::commit(Step step) {
  drop_redo();
  impl_->undo.push_back(std::move(step));
}

void Document::close_groups() {
  while (impl_->depth > 0) end_undo();
}

bool Document::undo() {
  close_groups();
  if (impl_->undo.empty()) return false;
  Step step = std::move(impl_->undo.back());
  impl_->undo.pop_back();

  // The snapshot takes the state the object leaves, for redo.
  for (Step::Snapshot& s : step.snapshots) std::swap(s.op->state, s.state);
  step.selection_after = selection_;
  step.active_after = active_;
  // Taken out newest first, so that redo, putting them back oldest first,
  // finds each one's predecessor where it left it.
  for (auto it = step.created.rbegin(); it != step.created.rend(); ++it) {
    it->removed = it->op->in_tree_;
    if (!it->removed) continue;
    it->parent = it->op->parent_;
    it->pred = it->op->pred_;
    unlink(it->op);
    mark_tree(it->op, false);
  }
  selection_ = step.selection_before;
  active_ = step.active_before;
  scrub_selection();
  impl_->redo.push_back(std::move(step));
  return true;
}

bool Document::redo() {
  close_groups();
  if (impl_->redo.empty()) return false;
  Step step = std::move(impl_->redo.back());
  impl_->redo.pop_back();

  for (Step::Created& c : step.created) {
    // Someone may have put the object back meanwhile; it then stays where it is.
    if (!c.removed || c.op->in_tree_ || c.op->parent_ != nullptr) continue;
    Object* parent = c.parent;
    Object* pred = c.pred;
    if (!fits(parent, pred)) {
      parent = c.parent;
      pred = nullptr;
      if (!fits(parent, nullptr)) parent = nullptr;
    }
    link(c.op, parent, pred);
    mark_tree(c.op, true);
  }
  for (Step::Snapshot& s : step.snapshots) std::swap(s.op->state, s.state);
  selection_ = step.selection_after;
  active_ = step.active_after;
  scrub_selection();
  impl_->undo.push_back(std::move(step));
  return true;
}

// A new step ends what could be redone.  The objects those steps had taken
// out can never come back then; unless an older step still names them, they
// are freed.
void Document::drop_redo() {
  if (impl_->redo.empty()) return;
  std::vector<Object*> candidates;
  for (Step& step : impl_->redo) {
    for (const Step::Snapshot& s : step.snapshots) --s.op->undo_refs_;
    for (const Step::Created& c : step.created) {
      --c.op->undo_refs_;
      if (c.removed) candidates.push_back(c.op);
    }
  }
  impl_->redo.clear();
  for (Object* root : candidates) reclaim(root);
}

void Document::reclaim(Object* root) {
  // An earlier reclaim may have freed it as part of a larger subtree.
  if (!owns(root) || root->in_tree_ || root->parent_ != nullptr) return;
  std::vector<const Object*> doomed;
  for (const Object* op = root; op != nullptr; op = walk_next(op, root)) {
    if (op->undo_refs_ != 0) return;
    doomed.push_back(op);
  }
  impl_->owned_hit = nullptr;
  for (const Object* op : doomed) impl_->pool.erase(op);
}

std::size_t Document::undo_steps() const { return impl_->undo.size(); }
std::size_t Document::redo_steps() const { return impl_->redo.size(); }
bool Document::undo_group_open() const { return impl_->depth > 0; }

std::uint64_t Document::undo_mark() const { return impl_->next_serial; }

void Document::changes_since(
    std::uint64_t mark, const std::function<void(const Object&, const ObjectState&)>& f) const {
  // Steps are kept oldest first and serials only grow; an object's first
  // snapshot from the mark on is its state before them.
  std::unordered_set<const Object*> met;
  for (const Step& step : impl_->undo) {
    if (step.serial < mark) continue;
    for (const Step::Snapshot& s : step.snapshots)
      if (met.insert(s.op).second) f(*s.op, s.state);
  }
}

std::size_t Document::undo_snapshots() const {
  if (impl_->open != nullptr) return impl_->open->snapshots.size();
  return impl_->undo.empty() ? 0 : impl_->undo.back().snapshots.size();
}

}  // namespace host
