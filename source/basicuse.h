// basicuse.h - the modal usage dialog, and the layout build and command
// handling that it shares with the about dialog (version.h): the two differ
// only in the values of HelpDialogLayout and in the banner they hold.
#pragma once

#include "banner.h"
#include "sdk/gui.h"

namespace tavisk {

// The values in which the help dialogs differ.
struct HelpDialogLayout {
  sdk::Int32 description = 0;   // dialog description to load
  sdk::Int32 bannerGadget = 0;  // user area that shows the banner
  sdk::Int32 textGadget = 0;    // text gadget that shows `text`
  const char* text = nullptr;   // null: no text is shown
};

// The gadget that closes a help dialog with result true.
constexpr sdk::Int32 kHelpCloseGadget = 10022;

// Loads the description, attaches the banner and, after a successful load,
// keeps `layout.text` in *shownText and shows it; reports a failed load on the
// console.  Answers whether the description loaded.  The caller has run the
// base's layout step.
sdk::Bool BuildHelpLayout(sdk::GeDialog& dialog, sdk::GeUserArea& banner,
                          const HelpDialogLayout& layout, sdk::String* shownText);
// Closes the dialog with result true on kHelpCloseGadget; answers whether the
// gadget was handled.
sdk::Bool HandleHelpCommand(sdk::GeModalDialog& dialog, sdk::Int32 id);

class BasicUseDialog final : public sdk::GeModalDialog {
 public:
  BasicUseDialog() = default;
  ~BasicUseDialog() override = default;

  sdk::Bool BuildLayout() override;
  sdk::Bool LoadGadgetValues() override;
  sdk::Bool OnGadgetCommand(sdk::Int32 id, const sdk::GuiMessage& msg) override;

  UsageBanner& BannerArea() { return banner_; }

 private:
  UsageBanner banner_;
};

}  // namespace tavisk
