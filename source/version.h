// version.h - the modal about dialog, which shows the version text beside its
// banner.  Its layout build and command handling are the usage dialog's
// (basicuse.h) with other values.
#pragma once

#include "banner.h"
#include "basicuse.h"
#include "sdk/gui.h"

namespace tavisk {

constexpr char kVersionText[] = "Current version: 1.2.0, October 26th 2021";

class VersionDialog final : public sdk::GeModalDialog {
 public:
  VersionDialog() = default;
  ~VersionDialog() override = default;

  sdk::Bool BuildLayout() override;
  sdk::Bool LoadGadgetValues() override;
  sdk::Bool OnGadgetCommand(sdk::Int32 id, const sdk::GuiMessage& msg) override;

  VersionBanner& BannerArea() { return banner_; }
  const sdk::String& VersionText() const { return versionText_; }

 private:
  VersionBanner banner_;
  sdk::String versionText_;  // replaced by every successful layout build
};

}  // namespace tavisk
