// banner.h - the banner user areas of the three dialogs.  One implementation
// (ImageBanner) loads an image from the resource folder and stretches it over
// its whole area; Banner, UsageBanner and VersionBanner only name the image.
#pragma once

#include "sdk/gui.h"

namespace tavisk {

class ImageBanner : public sdk::GeUserArea {
 public:
  ~ImageBanner() override;

  // Loads the image into the bitmap; a missing image is no failure.
  sdk::Bool InitArea() override;
  // Draws the whole bitmap over the whole area, whatever region is asked for.
  void PaintRequest(sdk::Int32 x1, sdk::Int32 y1, sdk::Int32 x2, sdk::Int32 y2,
                    const sdk::GuiMessage& msg) override;

  sdk::BaseBitmap* Bitmap() const { return bitmap_; }
  const sdk::Filename& ImagePath() const { return imagePath_; }

 protected:
  // imageFile is a literal: the banner keeps the pointer.
  explicit ImageBanner(const char* imageFile);

 private:
  sdk::BaseBitmap* bitmap_ = nullptr;  // owned; null when none could be had
  sdk::Filename imagePath_;
  const char* imageFile_;
};

class Banner final : public ImageBanner {
 public:
  Banner() : ImageBanner("banner.tif") {}
};

class UsageBanner final : public ImageBanner {
 public:
  UsageBanner() : ImageBanner("usage.tif") {}
};

class VersionBanner final : public ImageBanner {
 public:
  VersionBanner() : ImageBanner("version.tif") {}
};

}  // namespace tavisk
