// image/tiff_codec.h - the platform's TIFF codec behind read_tiff_file and
// write_tiff: libtiff on Linux and macOS (image/tiff_libtiff.cpp), the
// Windows Imaging Component on Windows (image/tiff_wic.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image/io.h"

namespace host {

// Larger images than this are refused as out of memory rather than tried.
constexpr std::uint64_t kMaxTiffPixels = std::uint64_t(1) << 26;

// Whether a decoder may go on with an image of this size: Ok, or what the
// answer is, with the reason in error.
ImageRead check_tiff_size(std::uint64_t width, std::uint64_t height, std::string& error);

// Reads a file that exists and starts as a TIFF file does, as RGB8; out is
// untouched unless the answer is Ok, and error says why otherwise.
ImageRead decode_tiff(const std::string& path, Host::Pixels& out, std::string& error);
// Makes a TIFF file of whole RGB8 pixels in memory (the encoders seek back
// to fill in their directory, which a stream to a FIFO could not follow);
// false with a reason otherwise.
bool encode_tiff(const Host::Pixels& px, std::vector<char>& bytes, std::string& error);

}  // namespace host
