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
