// image/tiff_wic.cpp - the TIFF codec on Windows, through the Windows
// Imaging Component that every Windows (and wine) carries: read in any
// layout its TIFF decoder knows and converted to RGB8; written as 24-bit
// pixels.  Each call brings up COM for its own thread and takes it down
// again, so the host needs no set-up of its own.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
#include <objbase.h>
#include <wincodec.h>

#include <cstdint>
#include <string>
#include <vector>

#include "image/tiff_codec.h"

namespace host {
namespace {

// COM for the length of one call.  A thread that already runs COM in
// another mode keeps it, and this call uses it as it is.
class ComScope {
 public:
  ComScope() : result_(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
  ~ComScope() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;
  bool usable() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }

 private:
  HRESULT result_;
};

// One COM interface, released when it goes.
template <class T>
class Com {
 public:
  Com() = default;
  ~Com() {
    if (p_ != nullptr) p_->Release();
  }
  Com(const Com&) = delete;
  Com& operator=(const Com&) = delete;
  T* operator->() const { return p_; }
  T* get() const { return p_; }
  T** out() { return &p_; }
  void** out_void() { return reinterpret_cast<void**>(&p_); }

 private:
  T* p_ = nullptr;
};

std::wstring wide(const std::string& text) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
  std::wstring out(std::size_t(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), out.data(), n);
  return out;
}

bool make_factory(Com<IWICImagingFactory>& factory) {
  return SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IWICImagingFactory, factory.out_void()));
}

ImageRead decode_with(IWICImagingFactory* factory, const std::string& path, Host::Pixels& out,
                      std::string& error) {
  Com<IWICBitmapDecoder> decoder;
  if (FAILED(factory->CreateDecoderFromFilename(wide(path).c_str(), nullptr, GENERIC_READ,
                                                WICDecodeMetadataCacheOnDemand, decoder.out()))) {
    error = "cannot read " + path + " as a TIFF file";
    return ImageRead::FileError;
  }
  GUID container{};
  if (FAILED(decoder->GetContainerFormat(&container)) ||
      !IsEqualGUID(container, GUID_ContainerFormatTiff)) {
    error = path + " is not a TIFF file";
    return ImageRead::WrongType;
  }
  Com<IWICBitmapFrameDecode> frame;
  UINT w = 0, h = 0;
  if (FAILED(decoder->GetFrame(0, frame.out())) || FAILED(frame->GetSize(&w, &h))) {
    error = "the image data cannot be read";
    return ImageRead::FileError;
  }
  if (const ImageRead size = check_tiff_size(w, h, error); size != ImageRead::Ok) return size;
  Com<IWICFormatConverter> converter;
  Host::Pixels px;
  px.width = int(w);
  px.height = int(h);
  px.rgb.resize(std::size_t(w) * h * 3);
  const UINT stride = w * 3;
  if (FAILED(factory->CreateFormatConverter(converter.out())) ||
      FAILED(converter->Initialize(frame.get(), GUID_WICPixelFormat24bppRGB,
                                   WICBitmapDitherTypeNone, nullptr, 0.0,
                                   WICBitmapPaletteTypeCustom)) ||
      FAILED(converter->CopyPixels(nullptr, stride, UINT(px.rgb.size()), px.rgb.data()))) {
    error = "the image data cannot be read";
    return ImageRead::FileError;
  }
  out = std::move(px);
  return ImageRead::Ok;
}

// The bytes an encoder wrote into a memory stream, from its start to its
// end.
bool stream_bytes(IStream* stream, std::vector<char>& bytes) {
  STATSTG stat{};
  HGLOBAL memory = nullptr;
  if (FAILED(stream->Stat(&stat, STATFLAG_NONAME)) ||
      FAILED(GetHGlobalFromStream(stream, &memory)) || stat.cbSize.QuadPart > GlobalSize(memory))
    return false;
  const void* data = GlobalLock(memory);
  if (data == nullptr) return false;
  const auto* begin = static_cast<const char*>(data);
  bytes.assign(begin, begin + std::size_t(stat.cbSize.QuadPart));
  GlobalUnlock(memory);
  return true;
}

bool encode_with(IWICImagingFactory* factory, const Host::Pixels& px, std::vector<char>& bytes,
                 std::string& error) {
  // The encoder takes 24-bit pixels as blue, green, red.
  std::vector<BYTE> bgr(px.rgb.size());
  for (std::size_t i = 0; i < px.rgb.size(); i += 3) {
    bgr[i + 0] = px.rgb[i + 2];
    bgr[i + 1] = px.rgb[i + 1];
    bgr[i + 2] = px.rgb[i + 0];
  }
  Com<IStream> stream;
  Com<IWICBitmapEncoder> encoder;
  Com<IWICBitmapFrameEncode> frame;
  Com<IPropertyBag2> options;
  if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, stream.out()))) {
    error = "the TIFF file cannot be made";
    return false;
  }
  WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
  const UINT stride = UINT(px.width) * 3;
  const bool ok =
      SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatTiff, nullptr, encoder.out())) &&
      SUCCEEDED(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache)) &&
      SUCCEEDED(encoder->CreateNewFrame(frame.out(), options.out())) &&
      SUCCEEDED(frame->Initialize(options.get())) &&
      SUCCEEDED(frame->SetSize(UINT(px.width), UINT(px.height))) &&
      SUCCEEDED(frame->SetPixelFormat(&format)) &&
      IsEqualGUID(format, GUID_WICPixelFormat24bppBGR) &&
      SUCCEEDED(frame->WritePixels(UINT(px.height), stride, UINT(bgr.size()), bgr.data())) &&
      SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit()) &&
      stream_bytes(stream.get(), bytes);
  if (!ok) error = "the TIFF file cannot be made";
  return ok;
}

}  // namespace

ImageRead decode_tiff(const std::string& path, Host::Pixels& out, std::string& error) {
  const ComScope com;
  Com<IWICImagingFactory> factory;
  if (!com.usable() || !make_factory(factory)) {
    error = "the Windows Imaging Component is not available";
    return ImageRead::FileError;
  }
  return decode_with(factory.get(), path, out, error);
}

bool encode_tiff(const Host::Pixels& px, std::vector<char>& bytes, std::string& error) {
  const ComScope com;
  Com<IWICImagingFactory> factory;
  if (!com.usable() || !make_factory(factory)) {
    error = "the Windows Imaging Component is not available";
    return false;
  }
  return encode_with(factory.get(), px, bytes, error);
}

}  // namespace host
