// mirror_run.cpp - one mirror run: the first selected object (or a clone of
// it, inserted, named and coloured as the options say) and the objects below
// it are mirrored as one undo step, optionally followed by the post command.

#include "flipit.h"

namespace tavisk {
namespace {

using sdk::UNDOTYPE;

constexpr char kDuplicateError[] =
    "Tavisk system error: unable to duplicate requested object\n"
    "(are you short of system memory?).";

// The host command and the object message of the post step.
constexpr Int32 kPostCommand = 1023335;
constexpr Int32 kPostMessage = sdk::MSG_UPDATE;

// Use-colour modes of the display-colour record, by choice of gadget 10019.
struct UseColor {
  Int32 choice;
  Int32 mode;
};
constexpr UseColor kUseColors[] = {
    {kColorOff, 0}, {kColorAutomatic, 1}, {kColorAlways, 2}, {kColorLayer, 3}};

// A choice the dialog never offers carries mode 0 (off): the colour and the
// X-ray flag still reach the host, but no use-colour mode is claimed that the
// user did not choose.
Int32 UseColorMode(Int32 choice) {
  for (const UseColor& row : kUseColors)
    if (row.choice == choice) return row.mode;
  return 0;
}

// The object after op in a depth-first walk of start's subtree, parents
// before children, each child's subtree before its next sibling; nullptr at
// the end.  start's own siblings are never reached.  A loop, so that neither
// wide nor deep hierarchies nest calls.
BaseObject* NextBelow(BaseObject* op, BaseObject* start) {
  if (BaseObject* down = op->GetDown()) return down;
  for (BaseObject* at = op; at != nullptr && at != start; at = at->GetUp())
    if (BaseObject* next = at->GetNext()) return next;
  return nullptr;
}

}  // namespace

void FlipItDialog::MirrorSelection() const {
  // Without an active document there is nothing to mirror: no undo group.
  BaseDocument* const doc = sdk::GetActiveDocument();
  if (doc == nullptr) return;
  sdk::AtomArray* selection = sdk::AtomArray::Alloc();
  if (selection == nullptr) return;
  doc->GetActiveObjects(*selection, sdk::GETACTIVEOBJECTFLAGS::NONE);
  BaseObject* const selected = selection->GetCount() > 0 ? selection->GetIndex(0) : nullptr;
  if (selected == nullptr) {
    sdk::AtomArray::Free(selection);
    return;
  }

  doc->StartUndo();
  BaseObject* clone = nullptr;
  if (GadgetFlag(gadget::kDuplicate)) clone = DuplicateSelected(selected, doc);
  BaseObject* const target = clone != nullptr ? clone : selected;
  MirrorHierarchy(target, doc);
  if (GadgetFlag(gadget::kPostCommand)) {
    if (clone != nullptr) doc->SetActiveObject(clone, 0);
    RunPostCommand(target, doc);
  }
  doc->EndUndo();
  sdk::AtomArray::Free(selection);
}

BaseObject* FlipItDialog::DuplicateSelected(BaseObject* selected, BaseDocument* doc) const {
  sdk::AliasTrans* trans = sdk::AliasTrans::Alloc();
  BaseObject* clone = nullptr;
  if (trans != nullptr && trans->Init(doc)) {
    const sdk::COPYFLAGS flags = GadgetFlag(gadget::kDuplicateWithoutChildren)
                                     ? sdk::COPYFLAGS::NO_HIERARCHY
                                     : sdk::COPYFLAGS::NONE;
    clone = selected->GetClone(flags, trans);
  }
  if (clone == nullptr) {
    sdk::MessageDialog(String(kDuplicateError), sdk::GEMB::OK | sdk::GEMB::ICONEXCLAMATION);
    if (trans != nullptr) sdk::AliasTrans::Free(trans);
    return nullptr;
  }

  doc->AddUndo(UNDOTYPE::NEWOBJ, clone);
  trans->Translate(true);
  const Int32 naming = GadgetInt(gadget::kNaming);
  doc->AddUndo(UNDOTYPE::CHANGE, clone);
  doc->InsertObject(clone, nullptr, nullptr, naming == kNameByHost);
  doc->AddUndo(UNDOTYPE::CHANGE, clone);
  doc->SetActiveObject(clone, 0);
  if (naming == kNameRenamePrimary || naming == kNameRenameAll) {
    String suffix;
    GetString(gadget::kSuffix, suffix);
    RenameHierarchy(clone, suffix, naming == kNameRenameAll);
  }
  if (!GadgetFlag(gadget::kKeepColor)) ApplyDisplayColor(clone);
  sdk::AliasTrans::Free(trans);
  return clone;
}

void FlipItDialog::MirrorHierarchy(BaseObject* op, BaseDocument* doc) const {
  MirrorObject(op, doc);
  if (GadgetFlag(gadget::kSkipChildren)) return;
  for (BaseObject* at = NextBelow(op, op); at != nullptr; at = NextBelow(at, op))
    MirrorObject(at, doc);
}

void FlipItDialog::RenameHierarchy(BaseObject* op, const String& suffix, Bool recurse) const {
  for (BaseObject* at = op; at != nullptr; at = recurse ? NextBelow(at, op) : nullptr) {
    // A name that cannot be read, or text that cannot be allocated (it comes
    // back short), leaves the object its name rather than lose it.
    String name;
    if (!at->GetName(name)) continue;
    const String renamed = name + suffix;
    if (renamed.Length() != name.Length() + suffix.Length()) continue;
    at->SetName(renamed);
  }
}

void FlipItDialog::ApplyDisplayColor(BaseObject* op) const {
  sdk::ObjectColorProperties props;
  props.xray = GadgetFlag(gadget::kXray);
  props.usecolor = UseColorMode(GadgetInt(gadget::kColorMode));
  Float brightness = 0.0;  // the field's brightness is not part of the record
  GetColorField(gadget::kColor, props.color, brightness);
  op->SetColorProperties(props);
}

void FlipItDialog::RunPostCommand(BaseObject* op, BaseDocument* doc) const {
  doc->AddUndo(UNDOTYPE::CHANGE, op);
  sdk::CallCommand(kPostCommand, 0);
  op->Message(kPostMessage, nullptr);
}

}  // namespace tavisk
