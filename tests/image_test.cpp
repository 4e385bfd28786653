// image_test.cpp - bitmaps and user-area pixels: TIFF loading and its
// result codes, drawing a bitmap scaled onto a user area (compared pixel by
// pixel), filling, and the PNG and TIFF files the host writes, read back
// independently (zlib's inflate for PNG).  A host built without TIFF
// support refuses TIFF files.
#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <sstream>

#include "fixture.h"
#include "host_fake_plugin.h"

namespace {

using host::Host;
using host_test::FakeArea;
using host_test::FakeDialog;
using host_test::table;

// Takes the samples by value and moves them in: three bytes per pixel, row after row from the top,
// so kQuad's 2x2 pixels need 12. Nothing checks rgb against w * h * 3.
Host::Pixels image(int w, int h, std::vector<std::uint8_t> rgb) { return {w, h, std::move(rgb)}; }

// Red, green / blue, white.
const Host::Pixels kQuad = image(2, 2, {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255});

struct Box {
  int x, y, w, h;
};

// The three bytes of one pixel, as a vector so that gtest can compare and print them. In kQuad,
// (1, 1) starts at (1 * 2 + 1) * 3 = 9, the white pixel. x and y must lie inside the image, as the
// index is not checked.
std::vector<std::uint8_t> at(const Host::Pixels& px, int x, int y) {
  const auto* p = &px.rgb[(std::size_t(y) * std::size_t(px.width) + std::size_t(x)) * 3];
  return {p[0], p[1], p[2]};
}

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The host reads and writes TIFF through libtiff, or on Windows through the
// Windows Imaging Component.
#if defined(TAVISK_HAVE_TIFF)
#define SKIP_WITHOUT_TIFF() static_cast<void>(0)
#else
// GTEST_SKIP returns from the function it stands in, so this belongs in the test body itself,
// ahead of the first bitmap() call; inside a helper it would leave only the helper.
#define SKIP_WITHOUT_TIFF() GTEST_SKIP() << "this host is built without libtiff"
#endif

class ImageTest : public tavisk_test::HostTest {
 protected:
  // table() goes through the current host, so the bitmaps are given back before the base fixture's
  // teardown runs.
  void TearDown() override {
    for (TaviskBitmap* b : bitmaps_) table().bitmaps->release(b);
    HostTest::TearDown();
  }

  // A host bitmap holding px, loaded from a TIFF file as a plug-in would.
  TaviskBitmap* bitmap(const Host::Pixels& px) {
    // The count of bitmaps so far keeps the names apart within a test: b0.tif, then b1.tif.
    const std::string path = (folder_.path() / ("b" + std::to_string(bitmaps_.size()) + ".tif")).string();
    std::string error;
    EXPECT_TRUE(Host::write_image(px, path, &error)) << error;
    TaviskBitmap* b = table().bitmaps->allocate();
    bitmaps_.push_back(b);
    EXPECT_EQ(table().bitmaps->load(b, path.data(), path.size(), -1), TAVISK_IMAGE_OK);
    return b;
  }

  // A window with one user area of w x h.
  void open_area(FakeDialog& d, FakeArea& area, int w, int h) {
    // The single gadget has id 1, which is the id the tests hand to pixels() and paint().
    folder_.description(
        600, R"({"id": 600, "gadgets": [{"id": 1, "kind": "userarea", "width": )" +
                 std::to_string(w) + R"(, "height": )" + std::to_string(h) + "}]}");
    // The handler stays in d after this function returns and refers to the caller's area, so both
    // must live as long as the dialog can be laid out. The description is loaded first because it
    // is what brings gadget 1, to which the area is attached.
    d.on_layout = [&](FakeDialog& self) {
      self.load(folder_, 600);
      area.attach(self, 1);
    };
    ASSERT_TRUE(d.open(TAVISK_DLG_ASYNC));
  }

  // Destination first, then source, each as a position and a size; fill_rect, by contrast, takes
  // two corners.
  int32_t draw(FakeArea& a, TaviskBitmap* b, Box d, Box s, int32_t mode) {
    return table().user_areas->draw_bitmap(a.handle, b, d.x, d.y, d.w, d.h, s.x, s.y, s.w, s.h, mode);
  }

  host_test::TempFolder folder_;
  // Owned by the fixture: a test that allocates a bitmap itself adds it here and leaves the
  // release to TearDown.
  std::vector<TaviskBitmap*> bitmaps_;
};

TEST_F(ImageTest, TiffWrittenAndReadBackIsTheSameImage) {
  SKIP_WITHOUT_TIFF();
  Host::Pixels px{5, 3, {}};
  // The 45 samples run from 0 to 220 in steps of 5, all different, so a swapped channel, pixel or
  // row would show.
  for (int i = 0; i < 5 * 3 * 3; ++i) px.rgb.push_back(std::uint8_t(i * 5));
  const std::string path = (folder_.path() / "round.tiff").string();
  ASSERT_TRUE(Host::write_image(px, path, nullptr));
  Host::Pixels back;
  std::string error;
  ASSERT_TRUE(Host::read_tiff(path, back, &error)) << error;
  EXPECT_EQ(back.width, 5);
  EXPECT_EQ(back.height, 3);
  EXPECT_EQ(back.rgb, px.rgb);
}

TEST_F(ImageTest, BitmapLoadTakesEitherSeparatorAndAnswersTheResultCode) {
  SKIP_WITHOUT_TIFF();
  const std::string good = (folder_.path() / "quad.tif").string();
  ASSERT_TRUE(Host::write_image(kQuad, good, nullptr));
  std::string backslashed = good;
  for (char& c : backslashed)
    if (c == '/') c = '\\';
  const std::string text = folder_.write("text.tif", "plain text, no image");
  // Twelve bytes keep the eight-byte header of a classic TIFF but cut off what follows, so the
  // file is still recognised and the answer is a file error, not a wrong type.
  const std::string truncated = folder_.write("cut.tif", slurp(good).substr(0, 12));
  struct Case {
    std::string path;
    int32_t code;
  };
  // The loadable file has to come first: the three failures after it are checked against the 2x2
  // size it leaves in the bitmap.
  const Case cases[] = {{backslashed, TAVISK_IMAGE_OK},
                        {folder_.str() + "/none.tif", TAVISK_IMAGE_NOTEXISTING},
                        {text, TAVISK_IMAGE_WRONGTYPE},
                        {truncated, TAVISK_IMAGE_FILEERROR}};
  TaviskBitmap* b = table().bitmaps->allocate();
  bitmaps_.push_back(b);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(table().bitmaps->load(b, c.path.data(), c.path.size(), -1), c.code);
    // A failed load leaves what the bitmap held.
    EXPECT_EQ(table().bitmaps->width(b), 2);
    EXPECT_EQ(table().bitmaps->height(b), 2);
    // The journal holds the path just as it was passed, backslashes included, followed by the
    // result code.
    EXPECT_EQ(host().journal().texts("image").back(), c.path + " " + std::to_string(c.code));
  }
}

TEST_F(ImageTest, AWholeAreaDrawIsExactAtTheCornersWhateverTheRatio) {
  SKIP_WITHOUT_TIFF();
  // Stretched, stretched unevenly, shrunk to one pixel and copied at its own size, over both
  // modes. The 1x1 round checks only that the draw succeeds and the width is right.
  const struct {
    int w, h;
    int32_t mode;
  } sizes[] = {{5, 5, 1}, {7, 3, 1}, {1, 1, 0}, {9, 4, 0}, {2, 2, 1}};
  TaviskBitmap* quad = bitmap(kQuad);
  for (const auto& s : sizes) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h) + " mode " + std::to_string(s.mode));
    FakeDialog d;
    FakeArea area;
    open_area(d, area, s.w, s.h);
    ASSERT_TRUE(draw(area, quad, {0, 0, s.w, s.h}, {0, 0, 2, 2}, s.mode));
    const Host::Pixels px = host().pixels(d.host_dialog(), 1);
    ASSERT_EQ(px.width, s.w);
    if (s.w == 1) continue;  // one pixel has no corners to tell apart
    EXPECT_EQ(at(px, 0, 0), at(kQuad, 0, 0));
    EXPECT_EQ(at(px, s.w - 1, 0), at(kQuad, 1, 0));
    EXPECT_EQ(at(px, 0, s.h - 1), at(kQuad, 0, 1));
    EXPECT_EQ(at(px, s.w - 1, s.h - 1), at(kQuad, 1, 1));
  }
}

TEST_F(ImageTest, NearestAndBilinearScalingGiveTheExpectedPixels) {
  SKIP_WITHOUT_TIFF();
  TaviskBitmap* quad = bitmap(kQuad);
  FakeDialog d;
  FakeArea area;
  open_area(d, area, 4, 4);
  ASSERT_TRUE(draw(area, quad, {0, 0, 4, 4}, {0, 0, 2, 2}, 0));
  Host::Pixels px = host().pixels(d.host_dialog(), 1);
  // Doubling the size turns each source pixel into a 2x2 block: columns 0 and 1 come from source
  // column 0, columns 2 and 3 from column 1.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(at(px, x, y), at(kQuad, x / 2, y / 2)) << x << "," << y;

  // Three pixels across two: the middle one is the even mix.
  TaviskBitmap* bar = bitmap(image(2, 1, {0, 100, 200, 200, 100, 0}));
  // The outer pixels match the two source pixels, so the middle one lies halfway: (0 + 200) / 2,
  // (100 + 100) / 2 and (200 + 0) / 2 all give 100.
  ASSERT_TRUE(draw(area, bar, {0, 0, 3, 1}, {0, 0, 2, 1}, 1));
  px = host().pixels(d.host_dialog(), 1);
  EXPECT_EQ(at(px, 1, 0), (std::vector<std::uint8_t>{100, 100, 100}));
  // Column 3 still shows green from the 4x4 draw before, since the area keeps its pixels between
  // draws.
  EXPECT_EQ(at(px, 3, 0), at(kQuad, 1, 0)) << "outside the destination nothing changes";
}

TEST_F(ImageTest, ASourceRectangleLandsOnlyOnItsDestination) {
  SKIP_WITHOUT_TIFF();
  TaviskBitmap* quad = bitmap(kQuad);
  FakeDialog d;
  FakeArea area;
  open_area(d, area, 6, 6);
  ASSERT_TRUE(draw(area, quad, {2, 2, 2, 2}, {1, 1, 1, 1}, 1));  // the white pixel
  // The destination spans 5 to 8 each way, but the area ends at 5, so a single red pixel remains.
  // A partly clipped draw still counts as a success.
  ASSERT_TRUE(draw(area, quad, {5, 5, 4, 4}, {0, 0, 1, 1}, 1));  // clipped at the edge
  const Host::Pixels px = host().pixels(d.host_dialog(), 1);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) {
      const bool white = x >= 2 && x < 4 && y >= 2 && y < 4;
      const bool red = x == 5 && y == 5;
      const std::vector<std::uint8_t> want =
          white ? at(kQuad, 1, 1) : red ? at(kQuad, 0, 0) : std::vector<std::uint8_t>{0, 0, 0};
      EXPECT_EQ(at(px, x, y), want) << x << "," << y;
    }
}

TEST_F(ImageTest, ADrawThatCannotBeDoneFailsAndChangesNothing) {
  SKIP_WITHOUT_TIFF();
  TaviskBitmap* quad = bitmap(kQuad);
  TaviskBitmap* empty = table().bitmaps->allocate();
  bitmaps_.push_back(empty);
  FakeDialog d;
  FakeArea area;
  open_area(d, area, 4, 4);
  const Host::Pixels before = host().pixels(d.host_dialog(), 1);
  // Source columns and rows 1 and 2 are asked for, but the bitmap has only 0 and 1; a source that
  // reaches too far is refused, not clipped as a destination is.
  EXPECT_FALSE(draw(area, quad, {0, 0, 4, 4}, {1, 1, 2, 2}, 1));  // beyond the bitmap
  EXPECT_FALSE(draw(area, quad, {0, 0, 4, 4}, {0, 0, 0, 2}, 1));  // no source width
  EXPECT_FALSE(draw(area, quad, {0, 0, 0, 4}, {0, 0, 2, 2}, 1));  // no destination width
  EXPECT_FALSE(draw(area, quad, {0, 0, 4, 4}, {0, 0, 2, 2}, 99));  // unknown mode
  EXPECT_FALSE(draw(area, empty, {0, 0, 4, 4}, {0, 0, 0, 0}, 1));  // nothing loaded
  EXPECT_EQ(host().pixels(d.host_dialog(), 1).rgb, before.rgb);
  // A refused draw is journalled too: gadget 1, destination 0 0 4 4, source 0 0 0 0, mode 1.
  EXPECT_EQ(host().journal().texts("draw").back(), "1 0 0 4 4 0 0 0 0 1");
}

TEST_F(ImageTest, FillRectIncludesBothCornersAndClips) {
  FakeDialog d;
  FakeArea area;
  open_area(d, area, 4, 3);
  // The corners come in reverse order and still fill columns 1 to 3 of rows 1 and 2. The 0.5 of
  // green is 127.5 out of 255 and is expected as 128.
  ASSERT_TRUE(table().user_areas->fill_rect(area.handle, 3, 2, 1, 1, {1, 0.5, 0}));
  // Of this rectangle only its far corner, (0, 0), lies in the area; (0, 1) is outside both fills
  // and stays black.
  ASSERT_TRUE(table().user_areas->fill_rect(area.handle, -5, -5, 0, 0, {0, 0, 1}));
  const Host::Pixels px = host().pixels(d.host_dialog(), 1);
  EXPECT_EQ(at(px, 1, 1), (std::vector<std::uint8_t>{255, 128, 0}));
  EXPECT_EQ(at(px, 3, 2), (std::vector<std::uint8_t>{255, 128, 0}));
  EXPECT_EQ(at(px, 0, 1), (std::vector<std::uint8_t>{0, 0, 0}));
  EXPECT_EQ(at(px, 0, 0), (std::vector<std::uint8_t>{0, 0, 255}));
}

TEST_F(ImageTest, PaintAsksForTheWholeArea) {
  FakeDialog d;
  FakeArea area;
  open_area(d, area, 30, 20);
  EXPECT_TRUE(host().paint(d.host_dialog(), 1));
  EXPECT_TRUE(table().user_areas->redraw(area.handle));
  // One paint each for the opening, paint() and redraw(). The corners are inclusive, so 30 x 20
  // ends at 29 19.
  EXPECT_EQ(area.log, (std::vector<std::string>{"init", "paint 0 0 29 19", "paint 0 0 29 19",
                                                "paint 0 0 29 19"}));
  // The description has no gadget 2.
  EXPECT_FALSE(host().paint(d.host_dialog(), 2));
}

// Reads a PNG with zlib: checks each chunk's CRC, inflates the image data
// and undoes the (none) filter.
bool read_png(const std::string& bytes, Host::Pixels& out) {
  if (bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return false;
  // Big-endian, as PNG stores its numbers. Each char passes through uint8_t first, or a byte from
  // 0x80 up could be sign-extended and spoil the higher bits.
  auto u32 = [&](std::size_t at) {
    return std::uint32_t(std::uint8_t(bytes[at])) << 24 | std::uint32_t(std::uint8_t(bytes[at + 1])) << 16 |
           std::uint32_t(std::uint8_t(bytes[at + 2])) << 8 | std::uint32_t(std::uint8_t(bytes[at + 3]));
  };
  std::string data;
  std::size_t at = 8;
  bool ended = false;
  // Twelve bytes frame a chunk's data: length, type and CRC, four each.
  while (!ended && at + 12 <= bytes.size()) {
    const std::uint32_t length = u32(at);
    const std::string type = bytes.substr(at + 4, 4);
    const auto* chunk = reinterpret_cast<const Bytef*>(bytes.data() + at + 4);
    // The CRC covers type and data but not the length field, hence the start at the type and the
    // four extra bytes.
    if (crc32(0, chunk, uInt(length + 4)) != u32(at + 8 + length)) return false;
    if (type == "IHDR") {
      out.width = int(u32(at + 8));
      out.height = int(u32(at + 12));
      // Only eight bits per sample and colour type 2, plain RGB, are accepted, matching the three
      // bytes per pixel of Pixels.
      if (bytes[at + 16] != 8 || bytes[at + 17] != 2) return false;
    }
    // The image data is one zlib stream that may be split over several chunks, so the pieces are
    // joined before inflating.
    if (type == "IDAT") data += bytes.substr(at + 8, length);
    ended = type == "IEND";
    at += 12 + length;
  }
  // Each row is led by a filter byte: a 3x2 image has rows of 10 bytes and inflates to 20.
  const std::size_t row = std::size_t(out.width) * 3 + 1;
  std::string raw(row * std::size_t(out.height), '\0');
  // Goes in as the room available and comes back as the bytes produced; data that is too long
  // makes uncompress fail, and data that is too short is caught by the size comparison.
  uLongf size = uLongf(raw.size());
  if (!ended || uncompress(reinterpret_cast<Bytef*>(raw.data()), &size,
                           reinterpret_cast<const Bytef*>(data.data()), uLong(data.size())) != Z_OK ||
      size != raw.size())
    return false;
  out.rgb.clear();
  for (int y = 0; y < out.height; ++y) {
    if (raw[std::size_t(y) * row] != 0) return false;
    // Copies the row without its filter byte; with rows of 10, row 1 gives bytes 11 to 19.
    out.rgb.insert(out.rgb.end(), raw.begin() + std::ptrdiff_t(std::size_t(y) * row + 1),
                   raw.begin() + std::ptrdiff_t(std::size_t(y + 1) * row));
  }
  return true;
}

TEST_F(ImageTest, PngFilesReadBackWithZlib) {
  // The second size needs more than one stored block.
  for (const auto& [w, h] : {std::pair{3, 2}, std::pair{200, 150}}) {
    SCOPED_TRACE(w);
    Host::Pixels px{w, h, {}};
    // A row's length is no multiple of 251 at either size, so neighbouring rows differ and a
    // misplaced one is noticed.
    for (int i = 0; i < w * h * 3; ++i) px.rgb.push_back(std::uint8_t((i * 7) % 251));
    // The capital extension must select PNG as well; read_png would reject another format.
    const std::string path = (folder_.path() / "out.PNG").string();
    std::string error;
    ASSERT_TRUE(Host::write_image(px, path, &error)) << error;
    Host::Pixels back;
    ASSERT_TRUE(read_png(slurp(path), back));
    EXPECT_EQ(back.width, w);
    EXPECT_EQ(back.height, h);
    EXPECT_EQ(back.rgb, px.rgb);
  }
  std::string error;
  // An image without pixels is refused with a reason.
  EXPECT_FALSE(Host::write_image({}, (folder_.path() / "empty.png").string(), &error));
  EXPECT_FALSE(error.empty());
}

#if !defined(TAVISK_HAVE_TIFF)
// Without libtiff a real TIFF file is refused with a result code, the
// bitmap stays empty, and writing TIFF fails with a reason.
TEST_F(ImageTest, WithoutLibtiffATiffFileIsRefused) {
  // Taken from the source tree, because this host cannot write a TIFF file to test with.
  const std::string icon = std::string(TAVISK_SOURCE_DIR) + "/res/mirror.tif";
  TaviskBitmap* b = table().bitmaps->allocate();
  bitmaps_.push_back(b);
  EXPECT_EQ(table().bitmaps->load(b, icon.data(), icon.size(), -1), TAVISK_IMAGE_WRONGTYPE);
  EXPECT_EQ(table().bitmaps->width(b), 0);
  EXPECT_EQ(host().journal().texts("image").back(), icon + " " + std::to_string(TAVISK_IMAGE_WRONGTYPE));
  std::string error;
  EXPECT_FALSE(Host::write_image(kQuad, (folder_.path() / "quad.tif").string(), &error));
  EXPECT_FALSE(error.empty());
}
#endif

}  // namespace
