// host_cli_test.cpp - tavisk-host as a person runs it: the listing, the
// dialog, a mirror run written to a file, undo, and bad input, which is one
// line on stderr, exit code 2 and no output file.
#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <sys/stat.h>
#include <sys/wait.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include "fixture.h"
#include "host/scene.h"
#include "host_fake_plugin.h"

namespace {

constexpr const char* kScene = R"({"objects": [
  {"name": "Cube", "type": 5100, "matrix": {"off": [1, 2, 3]},
   "points": [[1, 0, 0], [0, 1, 0]], "children": [{"name": "Kid", "type": 5140}]}],
  "selection": ["Cube"]})";

// One argument for the shell that std::system starts: sh takes single
// quotes, cmd.exe only double ones.
std::string shell_word(const std::string& word) {
#if defined(_WIN32)
  return "\"" + word + "\"";
#else
  return "'" + word + "'";
#endif
}

// cmd.exe /c drops the first and the last quote of a line that starts with
// one, so the whole line goes in one more pair.
int run_shell(const std::string& line) {
#if defined(_WIN32)
  return std::system(("\"" + line + "\"").c_str());
#else
  const int status = std::system(line.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
}

struct Outcome {
  int code = -1;
  std::string out, err;
};

std::string slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class CliTest : public ::testing::Test {
 protected:
  void SetUp() override { scene_ = folder_.write("scene.json", kScene); }

  // The program with args and its output caught; `shell` is the line around
  // it, where RUN stands for it.
  Outcome run(const std::string& args, const std::string& shell = "RUN") {
    const auto out = folder_.path() / "stdout", err = folder_.path() / "stderr";
    const std::string program = shell_word(TAVISK_HOST_PROGRAM) + " " + args + " >" +
                                shell_word(out.string()) + " 2>" + shell_word(err.string());
    std::string command = shell;
    command.replace(command.find("RUN"), 3, program);
    Outcome r;
    r.code = run_shell(command);
    r.out = slurp(out);
    r.err = slurp(err);
    return r;
  }
  std::string output_file() const { return (folder_.path() / "out.json").string(); }

  host_test::TempFolder folder_;
  std::string scene_;
};

TEST_F(CliTest, ListShowsTheModuleAndTheCommand) {
  const Outcome r = run(shell_word(scene_) + " --list");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("module "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("depends on net.maxon.c4d.cinema.framework"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("command 1024416 \"Tavisk\": Mirrors objects across the selected axis"),
            std::string::npos)
      << r.out;
}

TEST_F(CliTest, DialogPrintsTheOptionsWindowWithTheSettingsApplied) {
  const Outcome r = run(shell_word(scene_) + " --dialog --set 10008=on");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("Window \"Tavisk\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("10008"), std::string::npos);
  EXPECT_EQ(r.out.find("10017 \"Name suffix\" text = \"_mirror\" (disabled)"), std::string::npos)
      << "the clone flag enables the suffix:\n"
      << r.out;
}

TEST_F(CliTest, AMirrorRunWritesTheSceneAndReports) {
  const Outcome r = run(shell_word(scene_) + " --set 10005=5001 --out " + shell_word(output_file()));
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("objects changed: "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("undo steps: 1"), std::string::npos) << r.out;
  host::Document doc;
  ASSERT_FALSE(host::load_scene(slurp(output_file()), doc).has_value());
  const host::Object* cube = doc.find("Cube");
  ASSERT_NE(cube, nullptr);
  EXPECT_EQ(cube->state.ml.off.y, -2.0) << "mirrored across Y";
  EXPECT_FALSE(std::filesystem::exists(folder_.path() / ".out.json.tmp"));
}

// A plug-in that misuses a handle is named in a warning line on stderr; the
// run itself goes on.
TEST_F(CliTest, PluginMisuseIsAWarningLine) {
  std::filesystem::create_directories(folder_.path() / "plugins" / "faulty");
  const std::string library = TEST_PLUGIN_DOUBLE_RELEASE;
  std::filesystem::copy_file(library, folder_.path() / "plugins" / "faulty" /
                                          std::filesystem::path(library).filename());
  Outcome r =
      run(shell_word(scene_) + " --plugins " + shell_word((folder_.path() / "plugins").string()) +
          " --list");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("command 777"), std::string::npos) << r.out;
  std::erase(r.err, '\r');  // Windows ends a line of text with \r\n
  EXPECT_EQ(r.err, "tavisk-host: warning: plug-in misuse: memory.release: memory released twice\n");
}

// The help dialogs are shown as the help menu opens them, and --image writes
// the banner as drawn: a PNG of the banner gadget's size, and nothing else.
TEST_F(CliTest, HelpDialogsShowAndTheirBannerIsWritten) {
  struct Case {
    const char* dialog;
    const char* shows;
    const char* image;
  };
  const Case cases[] = {{"about", "Current version: 1.2.0, October 26th 2021", "about.png"},
                        {"usage", "Window \"Tavisk: simple usage\"", "usage.png"},
                        {"options", "Window \"Tavisk\"", "options.tif"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialog);
    const std::string image = (folder_.path() / c.image).string();
    const Outcome r = run(shell_word(scene_) + " --dialog " + c.dialog + " --image " + shell_word(image));
#if !defined(TAVISK_HAVE_TIFF)
    // A host without libtiff cannot write TIFF: the run fails, says why and
    // leaves no file.
    if (!std::string(c.image).ends_with(".png")) {
      EXPECT_EQ(r.code, 2) << r.out;
      EXPECT_NE(r.err.find("without TIFF"), std::string::npos) << r.err;
      EXPECT_FALSE(std::filesystem::exists(image));
      continue;
    }
#endif
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find(c.shows), std::string::npos) << r.out;
    const std::string bytes = slurp(image);
    ASSERT_GT(bytes.size(), 8u);
    if (std::string(c.image).ends_with(".png"))
      EXPECT_EQ(bytes.substr(1, 3), "PNG");
    else
      EXPECT_TRUE(bytes.rfind("II*", 0) == 0 || bytes.rfind("MM", 0) == 0);
    EXPECT_FALSE(std::filesystem::exists(folder_.path() / (std::string(".~") + c.image)));
  }
}

// Windows refuses a plain rename onto an existing file; the written scene
// must still take the old file's place.
TEST_F(CliTest, AMirrorRunReplacesAnExistingOutputFile) {
  folder_.write("out.json", "an older file");
  const Outcome r = run(shell_word(scene_) + " --out " + shell_word(output_file()));
  ASSERT_EQ(r.code, 0) << r.err;
  host::Document doc;
  EXPECT_FALSE(host::load_scene(slurp(output_file()), doc).has_value());
  EXPECT_NE(doc.find("Cube"), nullptr);
  EXPECT_FALSE(std::filesystem::exists(folder_.path() / ".out.json.tmp"));
}

TEST_F(CliTest, UndoLeavesTheSceneAsItWas) {
  const Outcome r = run(shell_word(scene_) + " --undo --trace --out " + shell_word(output_file()));
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("objects changed: 0"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("register: command 1024416 Tavisk"), std::string::npos) << "--trace";
  host::Document before, after;
  ASSERT_FALSE(host::load_scene(kScene, before).has_value());
  ASSERT_FALSE(host::load_scene(slurp(output_file()), after).has_value());
  EXPECT_TRUE(before.same_as(after));
}

const std::string kLongNumberScene =
    R"({"objects": [{"name": "A", "type": "null", "matrix": {"off": [1)" + std::string(400, '0') + ", 0, 0]}}]}";

namespace fs = std::filesystem;

// What a case puts into the test's folder before the run.
using Prepare = void (*)(const fs::path& dir);

#if !defined(_WIN32)
// A link that leads to itself: looking through it fails.
void link_loop(const fs::path& link) { fs::create_symlink(link.filename(), link); }
#endif

struct BadInput {
  const char* what;
  // SCENE stands for the good scene, BAD for a malformed one, DIR for the
  // test's folder and NOTHING for an empty argument.  Without an --out of
  // its own a case writes to out.json in DIR.
  std::string args;
  const char* says;
  const char* bad = nullptr;       // the text of BAD, when not the default one
  Prepare prepare = nullptr;       // files the case needs, made before the run
  const char* prints = nullptr;    // what standard output must hold as well
  const char* shell = "RUN";       // the shell line around the program (RUN)
};
void PrintTo(const BadInput& c, std::ostream* os) { *os << c.what; }
const BadInput kBadInputs[] = {
    {"unknown option", "SCENE --frobnicate", "unknown option"},
    {"two scenes", "SCENE SCENE", "one scene"},
    {"missing value", "SCENE --plugins", "needs a value"},
    {"set without id", "SCENE --set =3", "ID=VALUE"},
    {"list with dialog", "SCENE --list --dialog", "do not combine"},
    {"no scene file", "/nonexistent/scene.json", "cannot read"},
    {"malformed scene", "BAD", "bad.json:2:"},
    {"no plug-in folder", "SCENE --plugins /nonexistent", "no plug-in folder"},
    {"unknown object", "SCENE --select Nobody", "Nobody"},
    {"unknown gadget", "SCENE --set 99999=1", "no gadget 99999"},
    {"disabled gadget", "SCENE --set 10017=abc", "disabled"},
    {"not a choice entry", "SCENE --set 10005=7", "no entry 7"},
    {"not a check box value", "SCENE --set 10007=maybe", "on/off"},
    {"not a colour", "SCENE --set 10008=on --set 10018=off --set 10019=5202 --set 10020=1,2", "r,g,b"},
    {"a button takes no value", "SCENE --set 10022=1", "takes no value"},
    // The scene file.
    {"truncated scene", "BAD", "bad.json:1:", R"({"objects": [{"name": "A", "type": "null")"},
    {"not JSON", "BAD", "bad.json:1:1:", "objects: A, B"},
    {"empty scene file", "BAD", "bad.json:1:1:", ""},
    {"wrong member type", "BAD", "\"matrix\" must be an object",
     R"({"objects": [{"name": "A", "type": "null", "matrix": "identity"}]})"},
    {"objects not a list", "BAD", "\"objects\" must be an array", R"({"objects": {"name": "A"}})"},
    {"unknown type name", "BAD", "unknown type name \"teapot\"",
     R"({"objects": [{"name": "A", "type": "teapot"}]})"},
    {"polygon index outside the points", "BAD", "polygon index 3",
     R"({"objects": [{"name": "A", "type": "polygon",
         "points": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "polygons": [[0, 1, 2], [0, 2, 3]]}]})"},
    {"infinite number", "BAD", "1e999",
     R"({"objects": [{"name": "A", "type": "null", "matrix": {"off": [1e999, 0, 0]}}]})"},
    {"selection names nothing", "BAD", "\"selection\" names no object",
     R"({"objects": [{"name": "A", "type": "null"}], "selection": ["Nobody"]})"},
    {"scene is a folder", "DIR", "is a directory, not a scene file"},
    {"no scene file says why", "/nonexistent/scene.json", "No such file or directory"},
    {"number too small for a double", "BAD", "number underflow parsing '4e-400'",
     R"({"objects": [{"name": "A", "type": "null", "matrix": {"off": [4e-400, 0, 0]}}]})"},
    {"data after the scene", "BAD", "bad.json:1:17: unexpected data after the scene", R"({"objects": []} x)"},
    {"control characters in a quoted name", "BAD", R"(unknown type name "\x1B]0;title\x07\x0Ax")",
     R"({"objects": [{"name": "A", "type": "\u001b]0;title\u0007\nx"}]})"},
    {"raw invalid byte", "BAD", "ill-formed UTF-8", "{\"objects\": [{\"name\": \"\xff\xfe\", \"type\": 5100}]}"},
    {"401-digit number", "BAD", "0...': too large for a double", kLongNumberScene.c_str()},
    // Gadget values.
    {"choice entry not a number", "SCENE --set 10005=X", "entry id"},
    {"infinite colour",
     "SCENE --set 10008=on --set 10018=off --set 10019=5202 --set 10020=1e999,0,0", "finite"},
    {"colour not a number",
     "SCENE --set 10008=on --set 10018=off --set 10019=5202 --set 10020=nan,0,0", "finite"},
    // The output path.
    {"output folder missing", "SCENE --out DIR/missing/out.json", "there is no folder"},
    {"output is a folder", "SCENE --out DIR", "is a folder"},
    {"empty output path", "SCENE --out NOTHING", "needs a file name"},
    // Values are read whole and strictly, and empty paths are no paths.
    {"colour in hexadecimal",
     "SCENE --set 10008=on --set 10018=off --set 10019=5202 --set 10020=0x10,0,0", "r,g,b"},
    {"colour with a leading space",
     "SCENE --set 10008=on --set 10018=off --set 10019=5202 --set \"10020= 1,2,3\"", "r,g,b"},
    {"colour with a trailing comma",
     "SCENE --set 10008=on --set 10018=off --set 10019=5202 --set 10020=0,0,0,", "r,g,b"},
    {"colour below the smallest number",
     "SCENE --set 10008=on --set 10018=off --set 10019=5202 --set 10020=4e-400,0,0", "r,g,b"},
    {"empty scene path", "NOTHING", "the scene needs a file name"},
    {"empty plug-in folder path", "SCENE --plugins NOTHING", "--plugins needs a folder name"},
    {"empty image path", "SCENE --dialog --image NOTHING", "--image needs a file name"},
    // Failures of --image are bad input too.
    {"image folder missing", "SCENE --dialog --image DIR/missing/b.png", "there is no folder"},
    {"image is a folder", "SCENE --dialog --image DIR", "is a folder"},
    // A failed run still prints the journal that --trace asked for.
    {"refused value with --trace", "SCENE --trace --set 10005=7", "no entry 7", nullptr, nullptr,
     "register: command 1024416 Tavisk"},
#if !defined(_WIN32)
    // The system's reason reaches the user.
    {"plug-in folder is a link loop", "SCENE --plugins DIR/loop", "Too many levels of symbolic links",
     nullptr, [](const fs::path& dir) { link_loop(dir / "loop"); }},
    {"output larger than the file size limit", "--out DIR/out.json", "out.json: File too large", nullptr,
     nullptr, nullptr, "trap '' XFSZ; ulimit -f 1; RUN"},
    {"output link leads nowhere", "SCENE", "link to a file that does not exist", nullptr,
     [](const fs::path& dir) { fs::create_symlink("nowhere.json", dir / "out.json"); }},
#endif
};

// Every file below the folder, as paths relative to it; links are listed,
// never followed (a case may plant one that leads nowhere or to itself).
std::set<std::string> files_below(const fs::path& folder, const fs::path& root = {}) {
  std::set<std::string> out;
  const fs::path base = root.empty() ? folder : root;
  for (const auto& entry : fs::directory_iterator(folder)) {
    out.insert(entry.path().lexically_relative(base).generic_string());
    if (entry.symlink_status().type() == fs::file_type::directory)
      out.merge(files_below(entry.path(), base));
  }
  return out;
}

class CliBadInputTest : public CliTest, public ::testing::WithParamInterface<BadInput> {};

// Each word of text replaced by its path, quoted for the shell.
using Words = std::vector<std::pair<std::string, std::string>>;
std::string with_paths(std::string text, const Words& words) {
  for (const auto& [word, path] : words)
    for (std::size_t at = 0; (at = text.find(word, at)) != std::string::npos;) {
      const std::string quoted = shell_word(path);
      text.replace(at, word.size(), quoted);
      at += quoted.size();
    }
  return text;
}

TEST_P(CliBadInputTest, IsOneLineOnStderrExitTwoAndNoFile) {
  const BadInput& c = GetParam();
  const std::string bad =
      folder_.write("bad.json", c.bad != nullptr ? c.bad : "{\"objects\": [\n  {\"name\": 3}]}");
  if (c.prepare != nullptr) c.prepare(folder_.path());
  std::string args = with_paths(
      c.args, {{"SCENE", scene_}, {"BAD", bad}, {"DIR", folder_.str()}, {"NOTHING", ""}});
  if (args.find("--out") == std::string::npos && args.find("--dialog") == std::string::npos)
    args += " --out " + shell_word(output_file());
  std::set<std::string> expected = files_below(folder_.path());
  expected.insert({"stdout", "stderr"});  // the harness's own

  const Outcome r = run(args, c.shell);
  EXPECT_EQ(r.code, 2) << r.out << r.err;
  EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  if (c.prints != nullptr) {
    EXPECT_NE(r.out.find(c.prints), std::string::npos) << r.out;
  }
  EXPECT_EQ(r.err.rfind("tavisk-host: ", 0), 0u) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line: " << r.err;
  EXPECT_EQ(files_below(folder_.path()), expected) << "no output and no temporary file";
}

INSTANTIATE_TEST_SUITE_P(Cases, CliBadInputTest, ::testing::ValuesIn(kBadInputs),
                         [](const auto& p) { return host_test::case_name(p.param.what); });

// The report names what the run changed, found from the run's undo step:
// a mirrored object, a clone (new), and nothing after undo.  Other, which
// the run does not touch, is never named.
TEST_F(CliTest, TheReportNamesWhatChanged) {
  const std::string scene = folder_.write("two.json", R"({"objects": [
    {"name": "Cube", "type": 5100, "matrix": {"off": [1, 2, 3]}, "points": [[1, 0, 0]],
     "children": [{"name": "Kid", "type": 5140, "matrix": {"off": [1, 0, 0]}}]},
    {"name": "Other", "type": 5140, "matrix": {"off": [5, 0, 0]}}], "selection": ["Cube"]})");
  struct Case {
    const char* args;
    const char* says;
  };
  const Case cases[] = {{"", "objects changed: 2 (Cube, Kid)\n"},
                        {"--set 10008=on", "objects changed: 2 (Cube_mirror, Kid)\n"},
                        {"--undo", "objects changed: 0\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const Outcome r = run(shell_word(scene) + " " + c.args);
    ASSERT_EQ(r.code, 0) << r.err;
    std::string out = r.out;
    std::erase(out, '\r');  // Windows writes text lines with CR LF
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
  }
}

// The integer -0 in a float member is written back as -0.0, not 0.
TEST_F(CliTest, ANegativeZeroKeepsItsSign) {
  const std::string scene = folder_.write("zero.json", R"({"objects": [
    {"name": "Cube", "type": 5100, "points": [[1, 0, 0]]},
    {"name": "Other", "type": 5140, "matrix": {"off": [-0, 1, 2]}, "params": {"1201": {"float": -0}}}],
    "selection": ["Cube"]})");
  const Outcome r = run(shell_word(scene) + " --out " + shell_word(output_file()));
  ASSERT_EQ(r.code, 0) << r.err;
  host::Document doc;
  ASSERT_FALSE(host::load_scene(slurp(output_file()), doc).has_value());
  const host::Object* other = doc.find("Other");
  ASSERT_NE(other, nullptr);
  EXPECT_TRUE(std::signbit(other->state.ml.off.x));
  EXPECT_TRUE(std::signbit(std::get<double>(other->state.params.values.at(1201))));
}

#if !defined(_WIN32)
// A name the scene file cannot hold (a suffix that is not UTF-8) is refused
// as the option it comes from, before the run, with one line and no output;
// that line, like the one for an object name that is not there, shows the
// bytes escaped, never raw.
TEST_F(CliTest, TextOptionsThatAreNotUtf8AreRefusedAndShownEscaped) {
  Outcome r = run(shell_word(scene_) + " --set 10008=on --set 10017=" + shell_word("_\xff") + " --out " +
                  shell_word(output_file()));
  EXPECT_EQ(r.code, 2) << r.out;
  EXPECT_NE(r.err.find("--set 10017=_\\xFF: gadget 10017 takes UTF-8 text only"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find('\xff'), std::string::npos) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_FALSE(std::filesystem::exists(output_file()));
  EXPECT_FALSE(std::filesystem::exists(folder_.path() / ".out.json.tmp"));

  r = run(shell_word(scene_) + " --select " + shell_word("\x1b]0;x\x07"));
  EXPECT_EQ(r.code, 2) << r.out;
  EXPECT_NE(r.err.find("no object named \\x1B]0;x\\x07"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
}

// What is not a file is refused before anything is read from it: a device
// that never ends, and a pipe that delivers garbage without end.
TEST_F(CliTest, EndlessInputIsRefusedAtOnce) {
  const Outcome r = run("/dev/zero");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("/dev/zero is not a regular file or a pipe"), std::string::npos) << r.err;

  const std::string fifo = (folder_.path() / "pipe").string();
  ASSERT_EQ(run_shell("mkfifo " + shell_word(fifo)), 0);
  // The writer ends with a broken pipe once the host has stopped reading.
  const std::string err = (folder_.path() / "stderr").string();
  const int code = run_shell("cat /dev/zero >" + shell_word(fifo) + " 2>/dev/null & " +
                             shell_word(TAVISK_HOST_PROGRAM) + " " + shell_word(fifo) + " 2>" + shell_word(err) +
                             " >/dev/null; status=$?; wait; exit $status");
  EXPECT_EQ(code, 2);
  EXPECT_NE(slurp(err).find("pipe:1:1: invalid literal"), std::string::npos) << slurp(err);
}

// Running out of memory while reading is one line that says so, exit 2, and
// no output or temporary file.  The limit is on the child's address space.
TEST_F(CliTest, OutOfMemoryWhileReadingIsOneLine) {
  constexpr const char* kLimit = "ulimit -v 65536; ";  // 64 MiB
  const auto limited = [&](const std::string& args) {
    const auto out = folder_.path() / "stdout", err = folder_.path() / "stderr";
    Outcome o;
    o.code = run_shell("sh -c " + shell_word(std::string(kLimit) + "exec \"" + TAVISK_HOST_PROGRAM + "\" " +
                                             args + " >\"" + out.string() + "\" 2>\"" + err.string() + "\""));
    o.out = slurp(out);
    o.err = slurp(err);
    return o;
  };
  // memcheck, following children, cannot start within the limit either.
  if (const char* preload = std::getenv("LD_PRELOAD"); preload != nullptr && std::strstr(preload, "vgpreload"))
    GTEST_SKIP() << "under valgrind";
  if (limited(scene_).code != 0)
    GTEST_SKIP() << "the host cannot start within the limit (a sanitizer reserves more)";
  std::string big = R"({"objects": [{"name": "A", "type": "polygon", "points": [)";
  for (int k = 0; k < 3000000; ++k) big += "[0,0,0],";
  big += "[0,0,0]]}]}";
  const std::string scene = folder_.write("big.json", big);
  big.clear();
  big.shrink_to_fit();
  std::set<std::string> expected = files_below(folder_.path());

  const Outcome r = limited(scene + " --out " + output_file());
  EXPECT_EQ(r.code, 2) << r.out;
  EXPECT_EQ(r.err, "tavisk-host: out of memory while reading " + scene + "\n");
  EXPECT_EQ(files_below(folder_.path()), expected) << "no output and no temporary file";
}
#endif


// ---- runs that must end with a whole output, or fail saying why -------------------

constexpr const char* kHugeAxisScene =
    R"({"objects":[{"name":"A","type":"null","matrix":{"v1":[2e154,0,0]}}],"selection":["A"]})";
constexpr const char* kSweepScene = R"({"objects": [{"name": "Sweep", "type": "sweep",
  "params": {"1016": {"spline": [[0, 0.2], [1, 0.4]]}}}], "selection": ["Sweep"]})";

// The scene in the file, which must load.
std::unique_ptr<host::Document> loaded(const fs::path& file) {
  auto doc = std::make_unique<host::Document>();
  const auto error = host::load_scene(slurp(file), *doc);
  EXPECT_FALSE(error.has_value()) << file << ": " << (error ? error->message : "");
  return doc;
}

#if !defined(_WIN32)
void expect_text(const fs::path& file, const std::string& text) {
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file))) << file;
  EXPECT_EQ(slurp(file), text) << file;
}
#endif

struct RunCase {
  const char* what;
  std::string args;  // SCENE, DIR and OUT (DIR/out.json) as in the bad-input table
  int code;
  const char* prints;                       // what standard output holds
  const char* says = "";                    // standard error's one line; "" for none
  const char* scene = kScene;               // the text of SCENE
  Prepare prepare = nullptr;                // files the case needs, made before the run
  void (*check)(const fs::path& dir) = nullptr;  // what must hold after the run
  const char* shell = "RUN";                // the shell line around the program
};
void PrintTo(const RunCase& c, std::ostream* os) { *os << c.what; }

const RunCase kRunCases[] = {
    // Squares of an axis beyond the range of a double: the written scene
    // must still load.
    {"huge axis", "SCENE --out OUT", 0, "objects changed: 1 (A)", "", kHugeAxisScene, nullptr,
     [](const fs::path& dir) {
       const auto doc = loaded(dir / "out.json");
       const host::Object* a = doc->find("A");
       ASSERT_NE(a, nullptr);
       const TaviskVector v = a->state.ml.v1;
       EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
       EXPECT_DOUBLE_EQ(std::abs(v.x), 2e154);
     }},
    // The host library's mirror entry, called by the SDK through its own type.
    {"spline data through the host library", "SCENE --out OUT", 0, "objects changed: 1", "",
     kSweepScene, nullptr,
     [](const fs::path& dir) {
       const auto doc = loaded(dir / "out.json");
       const host::Object* sweep = doc->find("Sweep");
       ASSERT_NE(sweep, nullptr);
       const auto& spline = std::get<host::SplineData>(sweep->state.params.values.at(1016));
       ASSERT_EQ(spline.knots.size(), 2u);
       EXPECT_EQ(spline.knots[0].value, -0.2);
       EXPECT_EQ(spline.knots[1].value, -0.4);
     }},
    // A description the plug-in needs is missing: the run fails, and the
    // journal and console lines asked for are printed all the same.
    {"options description missing", "SCENE --plugins DIR/plugins --trace --out OUT", 1,
     "console: Tavisk: could not load resource file.", "the command opened no options dialog",
     kScene,
     [](const fs::path& dir) {
       fs::create_directories(dir / "plugins");
       fs::copy(TAVISK_PLUGIN_FOLDER, dir / "plugins" / "tavisk", fs::copy_options::recursive);
       fs::remove(dir / "plugins" / "tavisk" / "res" / "dialogs" / "10001.json");
     },
     [](const fs::path& dir) { EXPECT_FALSE(fs::exists(dir / "out.json")); }},
#if !defined(_WIN32)
    // Files planted where the output used to be written first.
    {"link at the old temporary name", "SCENE --out OUT", 0, "objects changed", "", kScene,
     [](const fs::path& dir) {
       std::ofstream(dir / "victim.txt") << "precious";
       fs::create_symlink("victim.txt", dir / ".out.json.tmp");
     },
     [](const fs::path& dir) {
       expect_text(dir / "victim.txt", "precious");
       EXPECT_TRUE(fs::is_symlink(dir / ".out.json.tmp"));
       EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "out.json")));
       EXPECT_NE(loaded(dir / "out.json")->find("Cube"), nullptr);
     }},
    {"folder at the old temporary name", "SCENE --out OUT", 0, "objects changed", "", kScene,
     [](const fs::path& dir) { fs::create_directory(dir / ".out.json.tmp"); },
     [](const fs::path& dir) {
       EXPECT_TRUE(fs::is_directory(dir / ".out.json.tmp"));
       EXPECT_NE(loaded(dir / "out.json")->find("Cube"), nullptr);
     }},
    {"link at the old temporary image name", "SCENE --dialog about --image DIR/b.png", 0,
     "Current version", "", kScene,
     [](const fs::path& dir) {
       std::ofstream(dir / "victim.txt") << "precious";
       fs::create_symlink("victim.txt", dir / ".~b.png");
     },
     [](const fs::path& dir) {
       expect_text(dir / "victim.txt", "precious");
       EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "b.png")));
       EXPECT_EQ(slurp(dir / "b.png").substr(1, 3), "PNG");
     }},
    // An existing output keeps what it was: its permission bits, a link.
    {"existing output keeps its permission bits", "SCENE --out OUT", 0, "objects changed", "",
     kScene,
     [](const fs::path& dir) {
       std::ofstream(dir / "out.json") << "old";
       fs::permissions(dir / "out.json", fs::perms::owner_read | fs::perms::owner_write |
                                             fs::perms::group_read);
     },
     [](const fs::path& dir) {
       EXPECT_EQ(fs::status(dir / "out.json").permissions() & fs::perms::all,
                 fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
       EXPECT_NE(loaded(dir / "out.json")->find("Cube"), nullptr);
     }},
    {"output that is a link to a file", "SCENE --out OUT", 0, "objects changed", "", kScene,
     [](const fs::path& dir) {
       std::ofstream(dir / "real.json") << "old";
       fs::create_symlink("real.json", dir / "out.json");
     },
     [](const fs::path& dir) {
       EXPECT_TRUE(fs::is_symlink(dir / "out.json"));
       EXPECT_NE(loaded(dir / "real.json")->find("Cube"), nullptr);
     }},
    // A FIFO is written in place and stays a FIFO.
    {"output that is a FIFO", "SCENE --out DIR/fifo", 0, "objects changed", "", kScene,
     [](const fs::path& dir) { ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0); },
     [](const fs::path& dir) {
       EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
       EXPECT_NE(loaded(dir / "copy")->find("Cube"), nullptr);
     },
     // the reader, which gives up should the run never open the FIFO
     "timeout 20 cat DIR/fifo > DIR/copy & RUN; s=$?; wait; exit $s"},
    // Runs onto one output at the same time each finish with a whole file.
    {"eight runs onto one output at once", "SCENE --out OUT", 0, "objects changed", "", kScene,
     nullptr, [](const fs::path& dir) { EXPECT_NE(loaded(dir / "out.json")->find("Cube"), nullptr); },
     "pids=; for i in 1 2 3 4 5 6 7 8; do RUN & pids=\"$pids $!\"; done; "
     "s=0; for p in $pids; do wait $p || s=1; done; exit $s"},
    // A plug-in folder that cannot be read says why, not only what is missing.
    {"unreadable plug-in folder", "SCENE --plugins DIR/plugins --out OUT", 1,
     "console: Plug-in folder", "Too many levels of symbolic links", kScene,
     [](const fs::path& dir) {
       fs::create_directory(dir / "plugins");
       link_loop(dir / "plugins" / "tavisk");
     },
     [](const fs::path& dir) { EXPECT_FALSE(fs::exists(dir / "out.json")); }},
#endif
};

class CliRunTest : public CliTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(CliRunTest, EndsAsItMustWithTheOutputWholeOrNone) {
  const RunCase& c = GetParam();
  scene_ = folder_.write("scene.json", c.scene);
  if (c.prepare != nullptr) c.prepare(folder_.path());
  const Words words = {{"SCENE", scene_}, {"DIR", folder_.str()}, {"OUT", output_file()}};

  const Outcome r = run(with_paths(c.args, words), with_paths(c.shell, words));
  EXPECT_EQ(r.code, c.code) << r.out << r.err;
  EXPECT_NE(r.out.find(c.prints), std::string::npos) << r.out;
  if (*c.says == '\0') {
    EXPECT_EQ(r.err, "");
  } else {
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line: " << r.err;
  }
  for (const std::string& file : files_below(folder_.path()))
    EXPECT_FALSE(file.ends_with(".tmp") && file.size() > 22 && file[file.size() - 21] == '.')
        << "a temporary file is left: " << file;
  if (c.check != nullptr) c.check(folder_.path());
}

INSTANTIATE_TEST_SUITE_P(Cases, CliRunTest, ::testing::ValuesIn(kRunCases),
                         [](const auto& p) { return host_test::case_name(p.param.what); });

}  // namespace
