// bitmaps.cpp - host bitmaps, icons loaded from the plug-in's resource
// folder, and resource objects for folders of dialog descriptions.  A
// BaseBitmap pointer is the host's bitmap handle; ResourceBitmap and
// GeResource own theirs and give them back when they go.
#include "host_access.h"
#include "sdk/gui.h"

namespace sdk {
namespace {

TaviskBitmap* Host(BaseBitmap* bmp) { return detail::HandleOf<TaviskBitmap>(bmp); }
const TaviskBitmap* Host(const BaseBitmap* bmp) { return detail::HandleOf<TaviskBitmap>(bmp); }

}  // namespace

// ---- BaseBitmap ---------------------------------------------------------------
BaseBitmap* BaseBitmap::Alloc() {
  const TaviskBitmapTable* bitmaps = detail::Bitmaps();
  return bitmaps == nullptr ? nullptr : detail::ObjectOf<BaseBitmap>(bitmaps->allocate());
}

void BaseBitmap::Free(BaseBitmap*& bmp) {
  const TaviskBitmapTable* bitmaps = detail::Bitmaps();
  if (bitmaps != nullptr && bmp != nullptr) bitmaps->release(Host(bmp));
  bmp = nullptr;
}

IMAGERESULT BaseBitmap::Init(const Filename& name, Int32 frame, Bool* ismovie) {
  if (ismovie != nullptr) *ismovie = false;  // the host loads still images only
  const TaviskBitmapTable* bitmaps = detail::Bitmaps();
  if (bitmaps == nullptr) return IMAGERESULT::OUTOFMEMORY;
  const String& path = name.GetString();
  return IMAGERESULT(bitmaps->load(Host(this), path.Data(), path.Length(), frame));
}

Int32 BaseBitmap::GetBw() const {
  const TaviskBitmapTable* bitmaps = detail::Bitmaps();
  return bitmaps == nullptr ? 0 : bitmaps->width(Host(this));
}

Int32 BaseBitmap::GetBh() const {
  const TaviskBitmapTable* bitmaps = detail::Bitmaps();
  return bitmaps == nullptr ? 0 : bitmaps->height(Host(this));
}

// ---- ResourceBitmap ----------------------------------------------------------------
ResourceBitmap::ResourceBitmap(const String& name, Float pixel_ratio) : ratio_(pixel_ratio) {
  BaseBitmap* bitmap = BaseBitmap::Alloc();
  if (bitmap == nullptr) return;
  const Filename file = GeGetPluginPath() + String("res") + name;
  if (bitmap->Init(file) != IMAGERESULT::OK) {
    BaseBitmap::Free(bitmap);
    return;
  }
  bitmap_ = bitmap;
}

void ResourceBitmap::Free() { BaseBitmap::Free(bitmap_); }

// ---- GeResource ------------------------------------------------------------------------
Bool GeResource::Init(const Filename& folder, Bool flag) {
  Free();
  const TaviskResourceTable* resources = detail::Resources();
  if (resources == nullptr) return false;
  const String& path = folder.GetString();
  handle_ = resources->create(path.Data(), path.Length(), flag ? 1 : 0);
  return handle_ != nullptr;
}

void GeResource::Free() {
  const TaviskResourceTable* resources = detail::Resources();
  if (resources != nullptr && handle_ != nullptr) resources->release(handle_);
  handle_ = nullptr;
}

}  // namespace sdk
