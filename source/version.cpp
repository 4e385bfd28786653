// version.cpp - the about dialog: the usage dialog's layout build and command
// handling with its own description, banner gadget and the version text.
#include "version.h"

namespace tavisk {
namespace {

constexpr HelpDialogLayout kAboutLayout{10026, 10027, 10028, kVersionText};

}  // namespace

sdk::Bool VersionDialog::BuildLayout() {
  GeModalDialog::BuildLayout();
  return BuildHelpLayout(*this, banner_, kAboutLayout, &versionText_);
}

sdk::Bool VersionDialog::LoadGadgetValues() { return GeModalDialog::LoadGadgetValues(); }

sdk::Bool VersionDialog::OnGadgetCommand(sdk::Int32 id, const sdk::GuiMessage& msg) {
  (void)msg;
  return HandleHelpCommand(*this, id);
}

}  // namespace tavisk
