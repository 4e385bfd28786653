// abi/bitmaps.cpp - the bitmap sub-table: bitmaps that hold RGB8 pixels,
// loaded from TIFF files.  A failed load leaves the bitmap as it was.
#include <array>

#include "host_impl.h"
#include "image/io.h"

namespace host {
namespace {

struct ResultCode {
  ImageRead read;
  int32_t code;
};
constexpr std::array<ResultCode, 5> kResults{{
    {ImageRead::Ok, TAVISK_IMAGE_OK},
    {ImageRead::Missing, TAVISK_IMAGE_NOTEXISTING},
    {ImageRead::WrongType, TAVISK_IMAGE_WRONGTYPE},
    {ImageRead::OutOfMemory, TAVISK_IMAGE_OUTOFMEMORY},
    {ImageRead::FileError, TAVISK_IMAGE_FILEERROR},
}};

int32_t code_of(ImageRead read) {
  for (const ResultCode& r : kResults)
    if (r.read == read) return r.code;
  return TAVISK_IMAGE_FILEERROR;
}

// The bitmap behind a handle; a handle that is not a live bitmap is misuse.
Bitmap* bitmap_of(Host::Impl& h, const TaviskBitmap* handle,
                  const char* where = __builtin_FUNCTION()) {
  Bitmap* bitmap = h.find_bitmap(handle);
  if (bitmap == nullptr && handle != nullptr) h.misuse("bitmaps", "bitmap", handle, where);
  return bitmap;
}

TaviskBitmap* allocate() {
  Host::Impl* h = live();
  if (h == nullptr || h->faults.should_fail(Fault::BitmapAllocate)) return nullptr;
  auto bmp = std::make_unique<Bitmap>();
  const void* handle = bmp.get();
  h->accounting.acquire("bitmap", handle);
  h->abi.bitmaps.emplace(handle, std::move(bmp));
  return reinterpret_cast<TaviskBitmap*>(const_cast<void*>(handle));
}

void release(TaviskBitmap* bmp) {
  Host::Impl* h = live();
  if (h == nullptr || bmp == nullptr) return;
  h->take_back(h->abi.bitmaps, bmp, "bitmaps", "bitmap");
}

// The frame selects an image of a movie; a TIFF here has one, whatever the
// frame asked for.
int32_t load(TaviskBitmap* bmp, const char* path, size_t length, int32_t) {
  Host::Impl* h = live();
  if (h == nullptr) return TAVISK_IMAGE_FILEERROR;
  Bitmap* bitmap = bitmap_of(*h, bmp);
  if (bitmap == nullptr) return TAVISK_IMAGE_FILEERROR;
  const std::string given = text_of(path, length);
  int32_t code = TAVISK_IMAGE_FILEERROR;
  if (!h->faults.should_fail(Fault::ImageLoad, given)) {
    std::string error;
    code = code_of(read_tiff_file(native_path(given), bitmap->image, error));
  }
  h->journal.add("image", given + " " + std::to_string(code));
  return code;
}

int32_t width(const TaviskBitmap* bmp) {
  Host::Impl* h = live();
  const Bitmap* bitmap = h == nullptr ? nullptr : bitmap_of(*h, bmp);
  return bitmap == nullptr ? 0 : bitmap->image.width;
}

int32_t height(const TaviskBitmap* bmp) {
  Host::Impl* h = live();
  const Bitmap* bitmap = h == nullptr ? nullptr : bitmap_of(*h, bmp);
  return bitmap == nullptr ? 0 : bitmap->image.height;
}

constexpr TaviskBitmapTable kBitmaps{
    sizeof(TaviskBitmapTable), allocate, release, load, width, height};

}  // namespace

const TaviskBitmapTable* bitmap_table() { return &kBitmaps; }

}  // namespace host
