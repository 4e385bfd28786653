// sdk_spline_library_test.cpp - SplineData::Mirror against hand-made
// spline-data library tables: a missing library, a size word too short for
// the mirror entry and an empty entry call nothing; a good entry is called
// once per Mirror with the spline data (the Itanium this-adjustment
// applied); a table once found is kept until the host goes, one not found is
// asked for again.  The entry sits where the platform's ABI puts it: byte
// 368 on Windows x64 (8-byte entries), byte 728 under the Itanium ABI
// (16-byte entries).
#include <gtest/gtest.h>

#include <cstring>

#include "sdk/scene.h"
#include "sdk_fake_host.h"

namespace {

using sdk_test::End;

constexpr std::uint32_t kEntryEnd =
    TAVISK_SPLINE_LIBRARY_MIRROR_OFFSET + TAVISK_SPLINE_LIBRARY_ENTRY_SIZE;
#if defined(_WIN32)
constexpr std::ptrdiff_t kAdjustment = 0;  // plain function pointers
#else
constexpr std::ptrdiff_t kAdjustment = 24;
#endif

struct Library {
  alignas(16) unsigned char bytes[kEntryEnd + 64] = {};
  const void* served = nullptr;  // what find_library answers
  int lookups = 0;
  int32_t looked_up_id = 0;
  int mirrors = 0;
  void* mirrored = nullptr;
};
Library* g_library = nullptr;

const void* FindLibrary(int32_t id) {
  ++g_library->lookups;
  g_library->looked_up_id = id;
  return g_library->served;
}

// The host's entry has this type; the SDK must call it through this type.
void MirrorEntry(TaviskCustomData* data) {
  ++g_library->mirrors;
  g_library->mirrored = data;
}

void SetSize(Library& library, std::uint32_t size) {
  std::memcpy(library.bytes + sizeof(std::uint32_t), &size, sizeof size);
}

void SetEntry(Library& library, void (*function)(TaviskCustomData*),
              std::size_t offset = TAVISK_SPLINE_LIBRARY_MIRROR_OFFSET) {
  unsigned char* entry = library.bytes + offset;
#if defined(_WIN32)
  std::memcpy(entry, &function, sizeof function);
#else
  const auto address = reinterpret_cast<std::uintptr_t>(function);
  std::memcpy(entry, &address, sizeof address);
  std::memcpy(entry + sizeof address, &kAdjustment, sizeof kAdjustment);
#endif
}

class SplineLibraryTest : public sdk_test::SdkTest {
 protected:
  void SetUp() override {
    commands_.find_library = &FindLibrary;
    fake.table().commands = &commands_;
    g_library = &library_;
    const std::uint32_t id = TAVISK_SPLINE_LIBRARY_ID;
    std::memcpy(library_.bytes, &id, sizeof id);
    SetSize(library_, sizeof library_.bytes);
    SetEntry(library_, &MirrorEntry);
    library_.served = library_.bytes;
    SdkTest::SetUp();
  }
  void TearDown() override {
    SdkTest::TearDown();
    g_library = nullptr;
  }
  sdk::SplineData* Spline() { return reinterpret_cast<sdk::SplineData*>(spline_bytes_); }
  void* Expected() { return spline_bytes_ + kAdjustment; }

  Library library_;
  TaviskCommandTable commands_ = sdk_test::Sized<TaviskCommandTable>();
  alignas(16) unsigned char spline_bytes_[64] = {};
};

TEST_F(SplineLibraryTest, CallsNothingWhenTheEntryCannotBeUsed) {
  struct Case {
    const char* name;
    void (*spoil)(Library&);
  };
  const Case cases[] = {
      {"library missing", [](Library& l) { l.served = nullptr; }},
      {"size word one byte short", [](Library& l) { SetSize(l, kEntryEnd - 1); }},
      {"size word ends at the entry", [](Library& l) { SetSize(l, TAVISK_SPLINE_LIBRARY_MIRROR_OFFSET); }},
      {"size word zero", [](Library& l) { SetSize(l, 0); }},
      {"entry empty", [](Library& l) { SetEntry(l, nullptr); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    End();  // a fresh host per case, so that nothing found earlier is kept
    library_ = Library();
    SetSize(library_, sizeof library_.bytes);
    SetEntry(library_, &MirrorEntry);
    library_.served = library_.bytes;
    c.spoil(library_);
    ASSERT_EQ(sdk_test::Initialise(&fake.table()), 1);

    Spline()->Mirror();
    EXPECT_EQ(library_.lookups, 1);
    EXPECT_EQ(library_.looked_up_id, TAVISK_SPLINE_LIBRARY_ID);
    EXPECT_EQ(library_.mirrors, 0);
  }
}

TEST_F(SplineLibraryTest, GoodEntryIsCalledWithTheSplineData) {
  SetSize(library_, kEntryEnd);  // exactly long enough
  Spline()->Mirror();
  EXPECT_EQ(library_.mirrors, 1);
  EXPECT_EQ(library_.mirrored, Expected());
}

// The offset is the host's table layout, written out here by hand rather
// than taken from the SDK's own constants.
TEST_F(SplineLibraryTest, EntryAtThePlatformsByteOffsetIsTheOneCalled) {
#if defined(_WIN32)
  constexpr std::size_t kOffset = 368;
  constexpr std::size_t kEntrySize = 8;
#else
  constexpr std::size_t kOffset = 728;
  constexpr std::size_t kEntrySize = 16;
#endif
  static_assert(kOffset + kEntrySize <= sizeof(Library{}.bytes));
  SetEntry(library_, nullptr);
  SetEntry(library_, &MirrorEntry, kOffset);
  SetSize(library_, std::uint32_t(kOffset + kEntrySize));
  Spline()->Mirror();
  EXPECT_EQ(library_.mirrors, 1);
  EXPECT_EQ(library_.mirrored, Expected());
}

TEST_F(SplineLibraryTest, FoundLibraryIsKeptMissingOneIsAskedAgain) {
  library_.served = nullptr;
  Spline()->Mirror();
  Spline()->Mirror();
  EXPECT_EQ(library_.lookups, 2);
  EXPECT_EQ(library_.mirrors, 0);

  library_.served = library_.bytes;  // the host registers it late
  Spline()->Mirror();
  Spline()->Mirror();
  EXPECT_EQ(library_.lookups, 3);
  EXPECT_EQ(library_.mirrors, 2);
}

// A kept table belongs to the host that served it.
TEST_F(SplineLibraryTest, KeptLibraryIsForgottenWhenTheHostGoes) {
  Spline()->Mirror();
  ASSERT_EQ(library_.lookups, 1);
  End();
  ASSERT_EQ(sdk_test::Initialise(&fake.table()), 1);
  Spline()->Mirror();
  EXPECT_EQ(library_.lookups, 2);
  EXPECT_EQ(library_.mirrors, 2);
}

TEST_F(SplineLibraryTest, WithoutAHostNothingIsAsked) {
  End();
  Spline()->Mirror();
  EXPECT_EQ(library_.lookups, 0);
  EXPECT_EQ(library_.mirrors, 0);
  ASSERT_EQ(sdk_test::Initialise(&fake.table()), 1);
}

}  // namespace
