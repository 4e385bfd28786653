// sdk_base_test.cpp - memory, strings and file paths of the SDK against a
// hand-made host: every block comes from the host's allocator and goes back
// to it, a String whose allocation fails is empty (an append that fails
// keeps the old text), and file paths split at either separator and join
// with the platform's.
#include <gtest/gtest.h>

#include <string>

#include "sdk/base.h"
#include "sdk_fake_host.h"

namespace {

using sdk::Filename;
using sdk::String;

#if defined(_WIN32)
constexpr const char* kSep = "\\";
#else
constexpr const char* kSep = "/";
#endif

std::string Text(const String& s) { return std::string(s.View()); }
std::string Text(const Filename& f) { return Text(f.GetString()); }

using BaseTest = sdk_test::SdkTest;

TEST_F(BaseTest, StringsLiveInHostBlocks) {
  const std::size_t kept = fake.live.size();  // the SDK's copy of the library path
  {
    String empty("");
    EXPECT_EQ(fake.live.size(), kept) << "empty text needs no block";
    String name("Tavisk");
    String copy(name);
    EXPECT_EQ(fake.live.size(), kept + 2);
    copy += String(" mirror");
    EXPECT_EQ(Text(copy), "Tavisk mirror");
    EXPECT_EQ(Text(name), "Tavisk");
    EXPECT_EQ(fake.live.size(), kept + 2) << "the old block goes back once replaced";
    String moved(std::move(copy));
    EXPECT_TRUE(copy.IsEmpty());  // NOLINT: a moved-from String is empty
    EXPECT_EQ(Text(moved), "Tavisk mirror");
    moved += moved;
    EXPECT_EQ(Text(moved), "Tavisk mirrorTavisk mirror");
  }
  EXPECT_EQ(fake.live.size(), kept);
}

TEST_F(BaseTest, FailedAllocationGivesEmptyStringAndKeepsAnAppendee) {
  fake.fail_allocation = fake.allocations + 1;
  const String lost("Tavisk");
  EXPECT_TRUE(lost.IsEmpty());
  EXPECT_STREQ(lost.Data(), "");

  String kept("Tav");
  fake.fail_allocation = fake.allocations + 1;
  kept += String("isk");  // the argument is made, the join fails
  EXPECT_EQ(Text(kept), "Tav") << "a failed append loses nothing";

  String assigned("old");
  fake.fail_allocation = fake.allocations + 1;
  assigned = kept;
  EXPECT_TRUE(assigned.IsEmpty()) << "a copy that could not be made is empty";

  fake.fail_allocation = fake.allocations + 1;
  EXPECT_TRUE((kept + kept).IsEmpty());
}

struct Counted {
  Counted() { ++made; }
  ~Counted() { ++ended; }
  int value = 7;
  static inline int made = 0;
  static inline int ended = 0;
};

TEST_F(BaseTest, AllocationsCarryTheirSourceLocationAndObjectsAreMadeInThem) {
  Counted* object = NewObjClear(Counted);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->value, 7);
  EXPECT_NE(fake.live.at(object).find("sdk_base_test.cpp"), std::string::npos)
      << fake.live.at(object);
  sdk::DeleteObj(object);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(Counted::ended, 1);

  fake.fail_allocation = fake.allocations + 1;
  EXPECT_EQ(NewObjClear(Counted), nullptr);
  EXPECT_EQ(Counted::made, 1) << "nothing is constructed without a block";
  sdk::Free(nullptr);  // no block, no call
}

TEST_F(BaseTest, PathsSplitAtEitherSeparator) {
  struct Case {
    const char* text;
    const char* directory;
    const char* file;
  };
  const Case cases[] = {
      {"/a/b/c.tif", "/a/b", "c.tif"},
      {"C:\\x\\y\\Tavisk.pdf", "C:\\x\\y", "Tavisk.pdf"},
      {"/plugins/tavisk\\res", "/plugins/tavisk", "res"},
      {"name.tif", "", "name.tif"},
      {"/root", "/", "root"},
      {"a/b/", "a/b", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    const Filename path(c.text);
    EXPECT_EQ(Text(path), c.text);
    EXPECT_EQ(Text(path.GetDirectory()), c.directory) << c.text;
    EXPECT_EQ(Text(path.GetFileString()), c.file) << c.text;
  }
}

TEST_F(BaseTest, PartsJoinWithThePlatformSeparator) {
  const std::string folder = sdk_test::kPluginFolder;

  // As a banner builds its image path: an empty path, its directory set to
  // the folder's text with "\res", then its file.
  Filename image;
  image.SetDirectory(Filename(String(folder.c_str()) + String("\\res")));
  EXPECT_EQ(Text(image), folder + "\\res");
  image.SetFile(String("banner.tif"));
  EXPECT_EQ(Text(image), folder + "\\res" + kSep + "banner.tif");
  EXPECT_EQ(Text(image.GetFileString()), "banner.tif");

  Filename from_text("/a/b/c.tif");
  from_text.SetFile(String("d.tif"));
  EXPECT_EQ(Text(from_text), std::string("/a/b") + kSep + "d.tif");
  from_text.SetDirectory(Filename("/x"));
  EXPECT_EQ(Text(from_text), std::string("/x") + kSep + "d.tif");

  EXPECT_EQ(Text(sdk::GeGetPluginPath() + String("res")), folder + kSep + "res");
  EXPECT_EQ(Text(Filename("/a/") + String("b")), "/a/b") << "no doubled separator";
  EXPECT_EQ(Text(Filename("") + String("b")), "b");
  EXPECT_EQ(Text(Filename("/a") + String("")), "/a");
}

TEST_F(BaseTest, ConsoleGetsOneLine) {
  sdk::ApplicationOutput(String("Failed to register Tavisk."));
  ASSERT_EQ(fake.console.size(), 1u);
  EXPECT_EQ(fake.console[0], "Failed to register Tavisk.");
}

TEST_F(BaseTest, WithoutAHostNothingIsAskedAndNothingBreaks) {
  sdk_test::End();
  const int allocations = fake.allocations;
  EXPECT_EQ(sdk::AllocClear(16, __FILE__, __LINE__), nullptr);
  EXPECT_TRUE(String("text").IsEmpty());
  sdk::ApplicationOutput(String("lost"));
  EXPECT_TRUE(sdk::GeGetPluginPath().GetString().IsEmpty());
  EXPECT_EQ(fake.allocations, allocations);
  EXPECT_TRUE(fake.console.empty());
  ASSERT_EQ(sdk_test::Initialise(&fake.table()), 1);
}

}  // namespace
