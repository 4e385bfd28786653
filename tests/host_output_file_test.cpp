// host_output_file_test.cpp - the helper through which tavisk-host writes
// --out and --image: the target ends as the old file or the whole new one,
// whatever the content does (fails, throws, is ended by a signal), a name as
// long as the folder allows still gets its temporary file, and nothing but
// the target is left in the folder.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

#include "host_fake_plugin.h"
#include "output_file.h"

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> out;
  for (const auto& entry : fs::directory_iterator(folder)) out.insert(entry.path().filename().string());
  return out;
}

// Content of some size, so that it passes through the stream's buffer.
const std::string kContent = [] {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "line " + std::to_string(i) + "\n";
  return text;
}();

enum class Fill { Writes, Fails, Throws };

struct Case {
  const char* what;
  std::string name;  // of the target, in the test's folder
  bool existing;     // the target holds "old" before
  Fill fill;
  bool ok;
};

const Case kCases[] = {
    {"new file", "out.json", false, Fill::Writes, true},
    {"existing file", "out.json", true, Fill::Writes, true},
    {"name as long as the folder allows", std::string(255, 'n'), true, Fill::Writes, true},
    {"content that cannot be made", "out.json", true, Fill::Fails, false},
    {"content that throws", "out.json", true, Fill::Throws, false},
};

TEST(OutputFile, EndsWithTheOldFileOrTheWholeNewOne) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    host_test::TempFolder folder;
    const fs::path target = folder.path() / c.name;
    if (c.existing) std::ofstream(target) << "old";
    const auto fill = [&](std::ostream& out, std::string& why) {
      out << kContent.substr(0, kContent.size() / 2);
      if (c.fill == Fill::Throws) throw std::runtime_error("out of memory");
      out << kContent.substr(kContent.size() / 2);
      if (c.fill == Fill::Fails) why = "a value cannot be written";
      return c.fill == Fill::Writes;
    };
    std::string error;
    bool ok = false;
    try {
      ok = cli::write_output(target, fill, error);
    } catch (const std::runtime_error&) {
      EXPECT_EQ(c.fill, Fill::Throws);
    }
    EXPECT_EQ(ok, c.ok) << error;
    EXPECT_EQ(slurp(target), c.ok ? kContent : c.existing ? "old" : "");
    EXPECT_EQ(names_in(folder.path()), (std::set<std::string>{c.name})) << "only the target is left";
    if (c.fill == Fill::Fails) {
      EXPECT_EQ(error, "cannot write " + target.string() + ": a value cannot be written");
    }
  }
}

#if !defined(_WIN32)
// SIGINT or SIGTERM halfway through the content: the program ends by the
// signal, as it would have, and takes its temporary file with it.
TEST(OutputFileDeathTest, AnEndingSignalRemovesTheTemporaryFile) {
  // The child must be a fork of this process, writing where this one looks.
  GTEST_FLAG_SET(death_test_style, "fast");
  for (const int signal_number : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal_number);
    host_test::TempFolder folder;
    const fs::path target = folder.path() / "out.json";
    std::ofstream(target) << "old";
    const auto interrupted = [&](std::ostream& out, std::string&) {
      out << kContent;
      out.flush();
      std::raise(signal_number);
      return true;
    };
    std::string error;
    EXPECT_EXIT(cli::write_output(target, interrupted, error), ::testing::KilledBySignal(signal_number),
                "");
    EXPECT_EQ(slurp(target), "old");
    EXPECT_EQ(names_in(folder.path()), (std::set<std::string>{"out.json"}));
  }
}
#endif

}  // namespace
