// basicuse.cpp - the usage dialog, and the layout build and command handling
// that both help dialogs share.
#include "basicuse.h"

#include "resources.h"

namespace tavisk {
namespace {

// The null text goes with the zero text gadget: BuildHelpLayout then skips its text step, so
// gadget 0 is never addressed.
constexpr HelpDialogLayout kUsageLayout{10024, 10025, 0, nullptr};

}  // namespace

sdk::Bool BuildHelpLayout(sdk::GeDialog& dialog, sdk::GeUserArea& banner,
                          const HelpDialogLayout& layout, sdk::String* shownText) {
  sdk::GeResource resource;
  resource.Init(sdk::GeGetPluginPath(), true);
  const sdk::Bool loaded = dialog.LoadDialogResource(layout.description, &resource, 0);
  // Attached even after a failed load; the result of the load decides only between the console
  // message and the text.
  dialog.AttachUserArea(banner, layout.bannerGadget, sdk::USERAREAFLAGS::NONE);
  if (!loaded) {
    sdk::ApplicationOutput(sdk::String(kResourceLoadError));
  } else if (layout.text != nullptr && shownText != nullptr) {
    *shownText = sdk::String(layout.text);
    dialog.SetString(layout.textGadget, *shownText, false, 0);
  }
  // Both outcomes come through here, so the resource is freed once, and only after the load that
  // uses it.
  resource.Free();
  return loaded;
}

sdk::Bool HandleHelpCommand(sdk::GeModalDialog& dialog, sdk::Int32 id) {
  // False leaves the dialog open and tells the caller the id was not handled: 10022 closes, 10021
  // does not.
  if (id != kHelpCloseGadget) return false;
  dialog.Close(true);
  return true;
}

sdk::Bool BasicUseDialog::BuildLayout() {
  GeModalDialog::BuildLayout();
  return BuildHelpLayout(*this, banner_, kUsageLayout, nullptr);
}

sdk::Bool BasicUseDialog::LoadGadgetValues() { return GeModalDialog::LoadGadgetValues(); }

sdk::Bool BasicUseDialog::OnGadgetCommand(sdk::Int32 id, const sdk::GuiMessage& msg) {
  (void)msg;
  return HandleHelpCommand(*this, id);
}

}  // namespace tavisk
