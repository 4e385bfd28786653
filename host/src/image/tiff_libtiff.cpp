// image/tiff_libtiff.cpp - the TIFF codec through libtiff: read in any
// layout libtiff knows and kept as RGB8; written as plain RGB8 strips.
// libtiff's own messages are caught so that a bad file is a reason, not
// console noise.  A build without libtiff refuses TIFF files with a reason.
#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "image/tiff_codec.h"

#if defined(TAVISK_HAVE_TIFF)
#include <tiffio.h>
#endif

namespace host {
namespace {

#if defined(TAVISK_HAVE_TIFF)
// libtiff's error handler gets no context argument, so the message travels through this variable;
// being per thread, it keeps calls on different threads apart.
thread_local std::string t_tiff_error;

// Each message replaces the one before, so the last error is what tiff_error() reports. Text
// beyond 511 characters is cut off.
void on_tiff_error(const char* module, const char* format, va_list args) {
  char text[512];
  std::vsnprintf(text, sizeof text, format, args);
  t_tiff_error = (module != nullptr ? std::string(module) + ": " : std::string()) + text;
}
void on_tiff_warning(const char*, const char*, va_list) {}

// The handlers are process-wide in libtiff, so they are set from the constructor of function-local
// statics, which runs once for each static.
struct TiffHandlers {
  TiffHandlers() {
    TIFFSetErrorHandler(on_tiff_error);
    TIFFSetWarningHandler(on_tiff_warning);
  }
};

TIFF* open_tiff(const std::string& path, const char* mode) {
  static const TiffHandlers handlers;
  // Without this, a failure that reports nothing would be explained by an earlier file's message.
  t_tiff_error.clear();
  return TIFFOpen(path.c_str(), mode);
}

std::string tiff_error(const std::string& fallback) {
  return t_tiff_error.empty() ? fallback : t_tiff_error;
}

// A TIFF file made in memory: libtiff seeks back to fill in the directory,
// which a stream to a FIFO or a device could not follow.
struct MemoryFile {
  std::vector<char> bytes;
  std::uint64_t at = 0;
};
MemoryFile& memory(thandle_t handle) { return *static_cast<MemoryFile*>(handle); }
tmsize_t memory_read(thandle_t handle, void* data, tmsize_t size) {
  MemoryFile& f = memory(handle);
  // A position at or past the end reads as end of file; the check also keeps the subtraction below
  // from wrapping.
  if (size <= 0 || f.at >= f.bytes.size()) return 0;
  const std::uint64_t n = std::min<std::uint64_t>(std::uint64_t(size), f.bytes.size() - f.at);
  std::memcpy(data, f.bytes.data() + f.at, std::size_t(n));
  f.at += n;
  return tmsize_t(n);
}
tmsize_t memory_write(thandle_t handle, void* data, tmsize_t size) {
  MemoryFile& f = memory(handle);
  if (size <= 0) return 0;
  const std::uint64_t end = f.at + std::uint64_t(size);
  // Grows the file only when the write passes its end: with 8 bytes and position 4, writing 6
  // makes it 10 bytes, the first 4 of the write replacing old ones. A gap left by seeking past the
  // end is filled with zeros.
  if (f.bytes.size() < end) f.bytes.resize(std::size_t(end));
  std::memcpy(f.bytes.data() + f.at, data, std::size_t(size));
  f.at += std::uint64_t(size);
  return size;
}
toff_t memory_seek(thandle_t handle, toff_t offset, int whence) {
  MemoryFile& f = memory(handle);
  const std::uint64_t base = whence == SEEK_CUR ? f.at : whence == SEEK_END ? f.bytes.size() : 0;
  // The offset is unsigned, so a step back arrives as a wrapped value and the addition wraps it
  // back: position 100 with offset -4 gives 96.
  f.at = base + offset;
  return f.at;
}
// Nothing is freed here, because encode_tiff() owns the MemoryFile and takes its bytes after
// TIFFClose.
int memory_close(thandle_t) { return 0; }
toff_t memory_size(thandle_t handle) { return memory(handle).bytes.size(); }
// Returning 0 declines mapping, so libtiff goes through memory_read instead.
int memory_map(thandle_t, void**, toff_t*) { return 0; }
void memory_unmap(thandle_t, void*, toff_t) {}

ImageRead read_open(TIFF* tif, Host::Pixels& out, std::string& error) {
  // A tag that is absent leaves its zero, which check_tiff_size() then refuses.
  std::uint32_t w = 0, h = 0;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
  // Must precede the allocation: it limits the raster to 2^26 four-byte pixels, 256 MiB, and so
  // also keeps both sides within int.
  if (const ImageRead size = check_tiff_size(w, h, error); size != ImageRead::Ok) return size;
  std::vector<std::uint32_t> raster(std::size_t(w) * h);
  // Top-left orientation puts the top row first, as Pixels has it. The final 0 asks libtiff to
  // carry on past errors in the data where it can.
  if (!TIFFReadRGBAImageOriented(tif, w, h, raster.data(), ORIENTATION_TOPLEFT, 0)) {
    error = tiff_error("the image data cannot be read");
    return ImageRead::FileError;
  }
  Host::Pixels px;
  px.width = int(w);
  px.height = int(h);
  px.rgb.resize(raster.size() * 3);
  // Each raster element packs four channels; alpha is dropped.
  for (std::size_t i = 0; i < raster.size(); ++i) {
    px.rgb[i * 3 + 0] = std::uint8_t(TIFFGetR(raster[i]));
    px.rgb[i * 3 + 1] = std::uint8_t(TIFFGetG(raster[i]));
    px.rgb[i * 3 + 2] = std::uint8_t(TIFFGetB(raster[i]));
  }
  out = std::move(px);
  return ImageRead::Ok;
}
#endif

}  // namespace

ImageRead decode_tiff(const std::string& path, Host::Pixels& out, std::string& error) {
#if defined(TAVISK_HAVE_TIFF)
  TIFF* tif = open_tiff(path, "r");
  if (tif == nullptr) {
    error = tiff_error("cannot open " + path);
    return ImageRead::FileError;
  }
  // read_open() has several exits, so the file is closed here, once for all of them.
  const ImageRead result = read_open(tif, out, error);
  TIFFClose(tif);
  return result;
#else
  (void)path;
  (void)out;
  error = "this host was built without TIFF support";
  return ImageRead::WrongType;
#endif
}

bool encode_tiff(const Host::Pixels& px, std::vector<char>& bytes, std::string& error) {
#if defined(TAVISK_HAVE_TIFF)
  static const TiffHandlers handlers;
  t_tiff_error.clear();
  MemoryFile file;
  TIFF* tif = TIFFClientOpen("image", "w", &file, memory_read, memory_write, memory_seek,
                             memory_close, memory_size, memory_map, memory_unmap);
  if (tif == nullptr) {
    error = tiff_error("the TIFF file cannot be made");
    return false;
  }
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, std::uint32_t(px.width));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, std::uint32_t(px.height));
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
  // The default strip size is worked out from the width and sample layout, so those fields must be
  // set first.
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
  // TIFFWriteScanline takes a non-const buffer, so each row is copied out of the const pixels. The
  // row offsets rely on rgb holding width * height * 3 bytes, which write_tiff() checks: at width
  // 4, row 2 starts at byte 24.
  std::vector<std::uint8_t> row(std::size_t(px.width) * 3);
  bool ok = true;
  for (int y = 0; ok && y < px.height; ++y) {
    const auto* begin = px.rgb.data() + row.size() * std::size_t(y);
    std::copy(begin, begin + row.size(), row.begin());
    ok = TIFFWriteScanline(tif, row.data(), std::uint32_t(y), 0) == 1;
  }
  // TIFFClose returns no result, so flushing first is what brings a late write failure to light.
  // The flush stands before ok so that it runs even after a failed row.
  ok = TIFFFlush(tif) == 1 && ok;
  TIFFClose(tif);
  if (!ok) {
    error = tiff_error("the TIFF file cannot be made");
    return false;
  }
  // Taken only after the close, when libtiff has finished writing to the buffer.
  bytes = std::move(file.bytes);
  return true;
#else
  (void)px;
  (void)bytes;
  error = "this host was built without TIFF support";
  return false;
#endif
}

}  // namespace host
