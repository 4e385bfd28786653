// help_banner_test.cpp - the banner user areas, in a plug-in folder of the
// test's own: the whole image over the whole area whatever the ratio, no
// bitmap, a missing image, the image path, and loading again on reopening.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "host_fake_plugin.h"
#include "plugin_support.h"

namespace tavisk_test {
namespace {

namespace fs = std::filesystem;
using Pixels = host::Host::Pixels;

// The SDK joins a file to a folder with the platform's separator.
#if defined(_WIN32)
constexpr const char* kSep = "\\";
#else
constexpr const char* kSep = "/";
#endif

// An image whose every pixel differs from its neighbours.
Pixels Pattern(int w, int h) {
  Pixels px{w, h, std::vector<std::uint8_t>(std::size_t(w) * std::size_t(h) * 3)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = &px.rgb[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 3];
      p[0] = std::uint8_t(37 * x + 11 * y);
      p[1] = std::uint8_t(255 - 23 * y);
      p[2] = std::uint8_t(91 * (x + y));
    }
  return px;
}

// The image stretched over w x h, the first and last pixels' centres on the
// image's first and last pixels' centres, sampled bilinearly.
Pixels Stretched(const Pixels& src, int w, int h) {
  const auto at = [](int i, int n, int length) {
    return n <= 1 || length <= 1 ? (length - 1) / 2.0 : double(i) * (length - 1) / (n - 1);
  };
  Pixels out{w, h, std::vector<std::uint8_t>(std::size_t(w) * std::size_t(h) * 3)};
  const auto p = [&](int x, int y, int k) {
    return double(src.rgb[(std::size_t(y) * std::size_t(src.width) + std::size_t(x)) * 3 + k]);
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double sx = at(x, w, src.width), sy = at(y, h, src.height);
      const int x0 = int(std::floor(sx)), y0 = int(std::floor(sy));
      const int x1 = std::min(x0 + 1, src.width - 1), y1 = std::min(y0 + 1, src.height - 1);
      for (int k = 0; k < 3; ++k) {
        const double top = p(x0, y0, k) + (p(x1, y0, k) - p(x0, y0, k)) * (sx - x0);
        const double bottom = p(x0, y1, k) + (p(x1, y1, k) - p(x0, y1, k)) * (sx - x0);
        out.rgb[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 3 + k] =
            std::uint8_t(std::lround(top + (bottom - top) * (sy - y0)));
      }
    }
  return out;
}

struct Ratio {
  int areaWidth, areaHeight, imageWidth, imageHeight;
};
std::string NameOf(const Ratio& r) {
  return std::to_string(r.areaWidth) + "x" + std::to_string(r.areaHeight) + "_from_" +
         std::to_string(r.imageWidth) + "x" + std::to_string(r.imageHeight);
}
void PrintTo(const Ratio& r, std::ostream* os) { *os << NameOf(r); }

// A plug-in folder with a description that holds only the banner's area.
class BannerTest : public InProcessTest {
 protected:
  void SetUp() override {
    fs::create_directories(Folder() / "res" / "dialogs");
    Prepare();
    InProcessTest::SetUp();
  }
  // A folder of this process's own, so that runs side by side never meet.
  fs::path Folder() const { return folder_.path(); }
  std::string LibraryPath() override { return (Folder() / "tavisk.so").string(); }

  // What the folder holds; the default is a 400 x 80 area and a 7 x 5 image.
  virtual void Prepare() { Lay({400, 80, 7, 5}, true); }

  void Lay(const Ratio& r, bool image) {
    std::ofstream(Folder() / "res" / "dialogs" / "10001.json")
        << R"({"id": 10001, "title": "Tavisk", "gadgets": [)"
        << R"({"id": 10002, "kind": "userarea", "width": )"
        << r.areaWidth << R"(, "height": )" << r.areaHeight << "}]}";
    image_ = Pattern(r.imageWidth, r.imageHeight);
    std::string error;
    if (!image) return;
#if !defined(TAVISK_HAVE_TIFF)
    GTEST_SKIP() << "the host is built without libtiff: no banner image to lay out";
#endif
    const std::string path = (Folder() / "res" / "banner.tif").string();
    ASSERT_TRUE(host::Host::write_image(image_, path, &error)) << error;
  }

  std::string ImageEntry(const char* result) const {
    return Folder().string() + "\\res" + kSep + "banner.tif " + result;
  }

  host_test::TempFolder folder_;
  Pixels image_;
};

class RatioTest : public BannerTest, public ::testing::WithParamInterface<Ratio> {
 protected:
  void Prepare() override { Lay(GetParam(), true); }
};

TEST_P(RatioTest, WholeImageFillsTheWholeArea) {
  const Ratio& r = GetParam();
  host::Dialog* dlg = Options();
  ASSERT_NE(dlg, nullptr);
  const std::string draw = "10002 0 0 " + std::to_string(r.areaWidth) + " " +
                           std::to_string(r.areaHeight) + " 0 0 " +
                           std::to_string(r.imageWidth) + " " + std::to_string(r.imageHeight) +
                           " 1";
  EXPECT_EQ(Texts(host(), "draw"), std::vector<std::string>{draw});
  const Pixels shown = host().pixels(dlg, kBanner);
  const Pixels expected = Stretched(image_, r.areaWidth, r.areaHeight);
  ASSERT_EQ(shown.width, r.areaWidth);
  ASSERT_EQ(shown.height, r.areaHeight);
  int worst = 0;
  for (std::size_t i = 0; i < expected.rgb.size(); ++i)
    worst = std::max(worst, std::abs(int(shown.rgb[i]) - int(expected.rgb[i])));
  EXPECT_LE(worst, 1);
  // The corners carry the image's corners exactly (a one-pixel side takes the middle).
  if (r.areaWidth > 1 && r.areaHeight > 1) {
    EXPECT_TRUE(std::equal(shown.rgb.begin(), shown.rgb.begin() + 3, image_.rgb.begin()));
    EXPECT_TRUE(std::equal(shown.rgb.end() - 3, shown.rgb.end(), image_.rgb.end() - 3));
  }

  // Whatever region a draw request names, the whole area is drawn.
  host().journal().clear();
  Flip().BannerArea().PaintRequest(3, 4, 5, 6, sdk::GuiMessage{});
  EXPECT_EQ(Texts(host(), "draw"), std::vector<std::string>{draw});
}

INSTANTIATE_TEST_SUITE_P(Ratios, RatioTest,
                         ::testing::Values(Ratio{400, 80, 7, 5}, Ratio{30, 90, 64, 16},
                                           Ratio{50, 50, 3, 9}, Ratio{13, 7, 13, 7},
                                           Ratio{1, 1, 4, 4}),
                         [](const auto& p) { return NameOf(p.param); });

TEST_F(BannerTest, ImageIsLookedForBelowTheFolderTextAndBackslashRes) {
  ASSERT_NE(Options(), nullptr);
  EXPECT_EQ(Texts(host(), "image").back(), ImageEntry("1"));
  EXPECT_EQ(Flip().BannerArea().ImagePath().GetString().View(),
            Folder().string() + "\\res" + kSep + "banner.tif");
}

TEST_F(BannerTest, SecondOpeningLoadsIntoTheSameBitmap) {
  host::Dialog* dlg = Options();
  ASSERT_NE(dlg, nullptr);
  sdk::BaseBitmap* const bitmap = Flip().BannerArea().Bitmap();
  const int allocations = host().faults().calls(host::Fault::BitmapAllocate);
  ASSERT_TRUE(host().request_close(dlg));
  host().journal().clear();
  ASSERT_EQ(Options(), dlg);
  EXPECT_EQ(Flip().BannerArea().Bitmap(), bitmap);
  EXPECT_EQ(host().faults().calls(host::Fault::BitmapAllocate), allocations);
  EXPECT_EQ(Texts(host(), "image"), std::vector<std::string>{ImageEntry("1")});
  EXPECT_EQ(Texts(host(), "draw").size(), 1u);
}

class MissingImageTest : public BannerTest {
 protected:
  void Prepare() override { Lay({40, 20, 2, 2}, false); }
};

TEST_F(MissingImageTest, IsSilentAndInitStillAnswersTrue) {
  host::Dialog* dlg = Options();
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(Texts(host(), "image").back(), ImageEntry("-1"));
  EXPECT_TRUE(host().console().empty());
  EXPECT_TRUE(Texts(host(), "messagebox").empty());
  EXPECT_TRUE(Flip().BannerArea().InitArea());
  EXPECT_TRUE(host().is_open(dlg));
}

class NoBitmapTest : public BannerTest {
 protected:
  // The options dialog's banner allocates the command object's third bitmap.
  void BeforeAttach() override { host().faults().fail(host::Fault::BitmapAllocate, 3); }
};

TEST_F(NoBitmapTest, NothingIsDrawnAndNothingFails) {
  ASSERT_EQ(Flip().BannerArea().Bitmap(), nullptr);
  host::Dialog* dlg = Options();
  ASSERT_NE(dlg, nullptr);
  EXPECT_TRUE(Texts(host(), "draw").empty());
  const std::vector<std::string> images = Texts(host(), "image");
  EXPECT_TRUE(std::none_of(images.begin(), images.end(), [](const std::string& s) {
    return s.find("banner.tif") != std::string::npos;
  }));
  EXPECT_TRUE(Flip().BannerArea().InitArea());
  EXPECT_TRUE(host().console().empty());
  EXPECT_TRUE(host().is_open(dlg));
}

}  // namespace
}  // namespace tavisk_test
