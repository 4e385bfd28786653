// banner.cpp - the one implementation behind the three banner user areas: the
// image comes from the resource folder at every initialisation and is drawn
// stretched over the whole area at every draw request.
#include "banner.h"

#include "resources.h"

namespace tavisk {

ImageBanner::ImageBanner(const char* imageFile) : imageFile_(imageFile) {
  bitmap_ = sdk::BaseBitmap::Alloc();
}

ImageBanner::~ImageBanner() {
  if (bitmap_ != nullptr) sdk::BaseBitmap::Free(bitmap_);
}

sdk::Bool ImageBanner::InitArea() {
  imagePath_.SetDirectory(BelowPluginFolder("\\res"));
  imagePath_.SetFile(sdk::String(imageFile_));
  // A missing image is silent: the banner then draws whatever the bitmap holds.
  if (bitmap_ != nullptr) bitmap_->Init(imagePath_, -1, nullptr);
  return true;
}

void ImageBanner::PaintRequest(sdk::Int32 x1, sdk::Int32 y1, sdk::Int32 x2, sdk::Int32 y2,
                               const sdk::GuiMessage& msg) {
  (void)x1;
  (void)y1;
  (void)x2;
  (void)y2;
  (void)msg;
  if (bitmap_ == nullptr) return;
  const sdk::Int32 width = GetWidth();
  const sdk::Int32 height = GetHeight();
  const sdk::Int32 imageWidth = bitmap_->GetBw();
  const sdk::Int32 imageHeight = bitmap_->GetBh();
  DrawBitmap(bitmap_, 0, 0, width, height, 0, 0, imageWidth, imageHeight, 1);
}

}  // namespace tavisk
