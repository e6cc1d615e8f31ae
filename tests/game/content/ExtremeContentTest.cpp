// Content that a level designer's slip or a hostile file would bring, run through the
// stretcher-run executable as a designer runs it: each case ends with the right exit
// status and a message that names the file and the field. What stops each one is the
// loader's own budgets (nesting depth, vertices, objects, lengths, file sizes), so no case
// needs a time or memory limit of its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

struct AppRun {
  int status = -1;
  std::string out;  // stdout and stderr, in order
};

// Runs the executable with `args` in the folder `work` (so that files are named as a
// designer names them), its output captured in a file there.
AppRun RunApp(const std::vector<std::string>& args, const fs::path& work) {
  // The child opens this path after it has changed folder while the parent reads it from its own,
  // so `work` has to be an absolute path.
  const fs::path output = work / "output.txt";
  const pid_t child = ::fork();
  // The child may leave only through execv or _exit. Returning from here would carry on with the
  // remaining tests in a second copy of the test process.
  if (child == 0) {
    // 126 and, after a failed execv, 127 are neither the 1 nor the 2 that the tests expect, so an
    // app that could not be started never passes for one that refused its input.
    if (::chdir(work.c_str()) != 0) ::_exit(126);
    // Both streams go to the one open file and share its offset, which keeps their text in the
    // order it was written. O_TRUNC matters because a case runs the app twice in the same folder,
    // and the second run must not show the first one's messages.
    const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(fd, 1);
    ::dup2(fd, 2);
    // execv takes a null-terminated array of mutable pointers. They point into `app` and `copies`,
    // so neither may change once its pointers have been taken.
    std::vector<char*> argv;
    std::string app = STRETCHER_APP;
    argv.push_back(app.data());
    std::vector<std::string> copies = args;
    for (std::string& arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);
    ::execv(app.c_str(), argv.data());
    ::_exit(127);
  }
  // Waiting comes before reading, so the output file is complete by the time it is returned.
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child killed by a signal has no exit status and is reported as -1. A crash, such as a stack
  // overflow on nested input, therefore fails the status checks.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(output)};
}

// A copy of the default content to break.
class Folder {
 public:
  // Without the recursive option, copy takes the files directly in the content folder and leaves
  // out any subfolders.
  Folder() : _content(_dir.Path() / "content") {
    fs::copy(testing_support::SourceDir() / "content", _content);
  }
  const fs::path& Path() const { return _content; }
  const fs::path& Work() const { return _dir.Path(); }

  // Parsing throws on malformed text, so this suits only files that are still valid JSON.
  Json Read(const std::string& file) const { return Json::parse(ReadFile(_content / file)); }
  void Write(const std::string& file, const Json& json) const { WriteFile(_content / file, json.dump(2)); }
  // The callback edits the parsed document in place and the whole file is written afterwards. If
  // the callback throws, because an id is missing for instance, the file stays as it was.
  void Change(const std::string& file, const std::function<void(Json&)>& change) const {
    Json json = Read(file);
    change(json);
    Write(file, json);
  }

 private:
  // Has to stay declared before `_content`: members are initialised in order of declaration, and
  // that path is built from this folder.
  TempDir _dir;
  fs::path _content;
};

// Returns a reference into `list`, so that edits reach the document being changed. Entries without
// an id read as "" and are passed over. An unknown id throws, so a case whose target was renamed
// in the content fails loudly instead of testing unbroken content.
Json& ById(Json& list, const std::string& id) {
  for (Json& object : list) {
    if (object.value("id", "") == id) return object;
  }
  throw std::runtime_error("no object " + id);
}

// A component without "fields" gains a null entry here, which becomes an object on the first
// assignment to one of its keys. The reference stays good only while the document's arrays are not
// resized.
Json& FieldsOf(Json& object, const std::string& type) {
  for (Json& component : object["components"]) {
    if (component["type"] == type) return component["fields"];
  }
  throw std::runtime_error("no component " + type);
}

// These three shorthands chain the lookups above, so each throws when its object or component is
// gone from the default content.
Json& RunwayFields(Json& pieces) { return FieldsOf(ById(pieces["objects"], "runway"), "RunwayGenerator"); }
Json& Levels(Json& levels) { return FieldsOf(ById(levels["objects"], "levels"), "LevelController")["levelList"]; }
Json& Builder(Json& scenery) { return FieldsOf(ById(scenery["objects"], "scenery"), "SceneryBuilder"); }

// A file of one object whose children nest `depth` deep.
std::string NestedChildren(int depth) {
  // Opens all the levels and then closes them, without recursion, so the test can go deeper than
  // its own stack would allow. A depth of 1 gives {"objects": [{"name": "n", "children": []}]}.
  std::string text = R"({"objects": [)";
  for (int i = 0; i < depth; ++i) text += R"({"name": "n", "children": [)";
  for (int i = 0; i < depth; ++i) text += "]}";
  return text + "]}";
}

// One way to break the content: `make` edits a fresh copy, and the other members say what the
// output of the check must and must not contain.
struct Case {
  const char* name;
  std::function<void(const Folder&)> make;
  std::vector<std::string> expected;  // parts of the output, each in it
  const char* notExpected = nullptr;  // a part that must not be in it
};

}  // namespace

// Each case is run twice on the same broken folder: `check` has to list the problem and exit with
// 1, and `autoplay` has to refuse to start and exit with 2.
TEST(ExtremeContent, EndsFastWithAClearMessageAndExitStatus) {
  const Case cases[] = {
      {"a path whose points lie far apart",
       [](const Folder& f) {
         f.Change("scene.json", [](Json& j) {
           j["objects"].push_back(Json::parse(R"({"name": "Drive", "components": [
               {"type": "PathCreator", "fields": {"points": [[0, 0, 0], [1e20, 0, 0]]}}]})"));
         });
       },
       {"content/scene.json:", "Drive.PathCreator.points: when it wakes: PathCreator on \"Drive\"",
        "more than a path is sampled along"}},
      {"a track a width no level can use",
       [](const Folder& f) { f.Change("pieces.json", [](Json& j) { RunwayFields(j)["runWayWide"] = 1e30; }); },
       {"content/pieces.json:", "Runway.RunwayGenerator.runWayWide: expected a number from 1 to 30, got 1e+30"}},
      {"a track width of 0",
       [](const Folder& f) { f.Change("pieces.json", [](Json& j) { RunwayFields(j)["runWayWide"] = 0; }); },
       {"Runway.RunwayGenerator.runWayWide: expected a number from 1 to 30, got 0"}},
      {"a file of deeply nested arrays",
       [](const Folder& f) {
         // The brackets are balanced, so the text is well-formed JSON and depth alone is left to
         // object to.
         WriteFile(f.Path() / "deep.json", "{\"objects\": " + std::string(30000, '[') + std::string(30000, ']') + "}");
       },
       {"content/deep.json:1:", "values are nested deeper than 100 levels"}},
      {"children nested past the stack",
       [](const Folder& f) { WriteFile(f.Path() / "deep.json", NestedChildren(20000)); },
       {"content/deep.json:1:", "nested deeper than 100 levels"}},
      {"a level that lays two billion pieces",
       [](const Folder& f) { f.Change("levels.json", [](Json& j) { Levels(j)[3]["map"]["length"] = 2147483647; }); },
       {"content/levels.json:", "levelList[3].map.length: expected an integer of at most 1000, got 2147483647"}},
      {"a level list longer than any game",
       [](const Folder& f) {
         // The entries are appended to the ten levels already there, which is where the 20010 in
         // the expected message comes from. The objects are empty, as the length is to be refused
         // whatever they hold.
         f.Change("levels.json", [](Json& j) {
           Json& levels = Levels(j);
           for (int i = 0; i < 20000; ++i) levels.push_back(Json::object());
         });
       },
       {"content/levels.json:", "levelList: a list of 20010 entries, more than the 10000 a field holds"}},
      {"a piece template that is the generator's own object",
       [](const Folder& f) { f.Change("pieces.json", [](Json& j) { RunwayFields(j)["allRunwayItems"][1]["obj"] = "runway"; }); },
       {"content/pieces.json:", "Runway.RunwayGenerator.allRunwayItems[1].obj: \"runway\" holds this RunwayGenerator itself"}},
      {"a map of 100000 by 100000 tiles",
       [](const Folder& f) {
         // A braced list of pairs that each start with a string becomes a JSON object, so this
         // replaces mapSize with both x and y out of range, and both must be reported.
         f.Change("scenery.json", [](Json& j) { Builder(j)["map"]["mapSize"] = {{"x", 100000}, {"y", 100000}}; });
       },
       {"content/scenery.json:", "Scenery.SceneryBuilder.map.mapSize.x: expected an integer from 0 to 256, got 100000",
        "map.mapSize.y: expected an integer from 0 to 256"}},
      {"an island row of two billion islands",
       [](const Folder& f) { f.Change("scenery.json", [](Json& j) { Builder(j)["island"]["length"] = 2147483647; }); },
       {"content/scenery.json:", "Scenery.SceneryBuilder.island.length: expected an integer of at most 1000"}},
      {"an obstacle share above 1",
       [](const Folder& f) { f.Change("scenery.json", [](Json& j) { Builder(j)["map"]["obstaclePercent"] = 5; }); },
       {"Scenery.SceneryBuilder.map.obstaclePercent: expected a number from 0 to 1, got 5"}},
      {"a map size below 0",
       [](const Folder& f) { f.Change("scenery.json", [](Json& j) { Builder(j)["map"]["mapSize"]["x"] = -1; }); },
       {"Scenery.SceneryBuilder.map.mapSize.x: expected an integer from 0 to 256, got -1"}},
      {"a long string of the wrong type",
       [](const Folder& f) {
         // Three million characters keep the file under the 4194304 bytes a content file may hold,
         // so the type of the value is what gets reported. The message must show only the start of
         // the string and its length.
         f.Change("pieces.json", [](Json& j) { RunwayFields(j)["runWayWide"] = std::string(3000000, 'w'); });
       },
       {"Runway.RunwayGenerator.runWayWide: expected a number, got \"wwwwwwwwwwww", "... (3000000 bytes)"}},
      {"more objects than the content may hold",
       [](const Folder& f) {
         std::string text = R"({"templates": [)";
         // One entry more than the limit. At about 14 bytes each they come to some 1.4 million
         // bytes, which keeps the file size limit out of the way.
         for (int i = 0; i < 100001; ++i) text += std::string(i ? "," : "") + R"({"name": "o"})";
         WriteFile(f.Path() / "many.json", text + "]}");
       },
       {"content/many.json:1:", "more than 100000 game objects and components"}},
      {"a file larger than a content file holds",
       [](const Folder& f) {
         WriteFile(f.Path() / "huge.json", "{}");
         // 5u << 20 is 5242880, the size named in the expected message. The file is lengthened
         // with zero bytes, which are not JSON, so the case also shows that the size is reported
         // in place of a syntax error.
         fs::resize_file(f.Path() / "huge.json", 5u << 20);
       },
       {"content/huge.json: the file is 5242880 bytes, more than the 4194304 a content file may hold"}},
      {"a negative collider size on a template",
       [](const Folder& f) {
         f.Change("obstacles.json", [](Json& j) {
           for (Json& c : ById(j["templates"], "obstacle.crates")["children"][0]["components"]) {
             // Replaces all the fields of the collider, so the negative size is the only value set
             // on it.
             if (c["type"] == "BoxCollider") c["fields"] = {{"size", {-1, 1, 1}}};
           }
         });
       },
       {"content/obstacles.json:", ".BoxCollider.size: when it wakes: BoxCollider on"}},
      {"an empty level list",
       [](const Folder& f) { f.Change("levels.json", [](Json& j) { Levels(j) = Json::array(); }); },
       {"content/levels.json:", "Level.LevelController.levelList: expected at least one entry"}},
      {"no level file",
       [](const Folder& f) { fs::remove(f.Path() / "levels.json"); },
       {"no object has a LevelController, so the game builds no level"}},
      {"a folder in the level file's place",
       [](const Folder& f) {
         // The file has to go first, since a directory cannot be created under a name that a file
         // holds.
         fs::remove(f.Path() / "levels.json");
         fs::create_directory(f.Path() / "levels.json");
       },
       {"content/levels.json: is a folder, not a content file"}},
      {"a link out of the folder",
       [](const Folder& f) { fs::create_symlink("/etc/passwd", f.Path() / "zz.json"); },
       {"content/zz.json: the link leads outside the content folder, to \"/etc/passwd\""}, "root:"},
      {"a broken link",
       [](const Folder& f) { fs::create_symlink("gone.json", f.Path() / "zz.json"); },
       {"content/zz.json: a broken link: it leads to \"gone.json\", which does not exist"}},
      {"a loop of links",
       [](const Folder& f) {
         // A link's target need not exist when the link is made, so the first can name the second
         // before it is there. Relative targets are resolved from the link's own folder, which
         // closes the loop.
         fs::create_symlink("b.json", f.Path() / "a.json");
         fs::create_symlink("a.json", f.Path() / "b.json");
       },
       {"content/a.json: the link loops", "content/b.json: the link loops"}},
      {"more problems than a list shows",
       [](const Folder& f) {
         // Each file has a problem of its own, an unclosed brace, so 500 of them run well past the
         // 200 after which the search stops.
         for (int i = 0; i < 500; ++i) WriteFile(f.Path() / ("broken" + std::to_string(i) + ".json"), "{");
       },
       {"content/broken0.json:1:2: not valid JSON", "content: stopped looking after 200 problems"}},
      {"a named pipe, which a plain read waits on for ever",
       [](const Folder& f) { ASSERT_EQ(::mkfifo((f.Path() / "zz.json").c_str(), 0644), 0); },
       {"content/zz.json: is a named pipe, not a content file"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for every case, so that no breakage carries over into the next one.
    const Folder folder;
    c.make(folder);
    const AppRun check = RunApp({"--content", "content", "check"}, folder.Work());
    EXPECT_EQ(check.status, 1) << check.out;
    for (const std::string& part : c.expected) {
      EXPECT_NE(check.out.find(part), std::string::npos) << "no \"" << part << "\" in\n" << check.out.substr(0, 4000);
    }
    // Used by the link that leads outside the folder: the text of the file it points to must not
    // turn up in the messages.
    if (c.notExpected) {
      EXPECT_EQ(check.out.find(c.notExpected), std::string::npos) << check.out;
    }
    // No line is longer than a message needs, whatever the content held.
    size_t longest = 0;
    // The last line may lack a newline: find then gives npos and min brings it back to the end of
    // the text. For "ab\nc" the lines measure 2 and 1, and the loop ends with start at 5.
    for (size_t start = 0; start < check.out.size();) {
      const size_t end = std::min(check.out.find('\n', start), check.out.size());
      longest = std::max(longest, end - start);
      start = end + 1;
    }
    EXPECT_LT(longest, 600u);
    // The game refuses to start on it, as a usage error.
    const AppRun play = RunApp({"--content", "content", "--prefs", "prefs.json", "autoplay", "--seconds", "1"},
                            folder.Work());
    EXPECT_EQ(play.status, 2) << play.out.substr(0, 2000);
  }
}

// The values cover each way a duration can be unusable: not a number, infinite, finite as a double
// but beyond a float (1e40), zero, negative, too long, and not numeric at all.
TEST(ExtremeContent, AutoplayRefusesADurationItCannotRun) {
  TempDir dir;
  for (const char* seconds : {"nan", "inf", "-inf", "1e40", "0", "-3", "1000001", "ten"}) {
    SCOPED_TRACE(seconds);
    const AppRun run = RunApp({"--prefs", (dir.Path() / "prefs.json").string(), "autoplay", "--seconds", seconds},
                              dir.Path());
    EXPECT_EQ(run.status, 2) << run.out;
    EXPECT_NE(run.out.find("--max-seconds: expected a number of seconds"), std::string::npos) << run.out;
    // The window's run length is the same kind of value, and falls back to autoplay.
    const AppRun play = RunApp({"--prefs", (dir.Path() / "prefs.json").string(), "play", "--max-seconds", seconds},
                               dir.Path());
    EXPECT_EQ(play.status, 2) << play.out;
  }
  // Half a second is too short for a level: the bot gives up on it, and says so.
  const AppRun run = RunApp(
      {"--prefs", (dir.Path() / "prefs.json").string(), "autoplay", "--levels", "1", "--seconds", "0.5"}, dir.Path());
  // 1 tells a run that started but did not finish its level from the 2 of a run that was refused.
  EXPECT_EQ(run.status, 1) << run.out;
  EXPECT_NE(run.out.find("\"frames\":31,\"ended\":\"timeout\""), std::string::npos) << run.out;
}

// Levels count from 0, so the last of the ten is 9. The output has to give that number with its
// name, not the 40 from the store. The exit status is not checked, as a tenth of a second is no
// time to finish a level.
TEST(ExtremeContent, AutoplayNamesTheLevelItBuiltNotTheStoredIndex) {
  TempDir dir;
  // An index past the ten levels, as a store written by a build with more levels holds.
  WriteFile(dir.File("prefs.json"), R"({"levelIndex": 40})");
  const AppRun run = RunApp({"--prefs", dir.File("prefs.json").string(), "autoplay", "--seconds", "0.1"}, dir.Path());
  EXPECT_NE(run.out.find("{\"level\":9,\"name\":\"Last Stand\""), std::string::npos) << run.out;
}
