/*
 * Runs a preferences store against real files and checks its values, its log lines and the folder
 * it leaves behind. The file-backed tests build a temporary folder, put a file, folder, link or
 * leftover in it, and open a store on the path. The store reads the file as it is constructed and
 * saves on each change, so a second store on the same path shows what reached the disk. A
 * LogCapture has to exist before the store whose opening errors it counts. Two outcomes are kept
 * apart: unusable content is replaced by the next save, while something that must not be
 * overwritten stays and the values live in memory.
 */
#include "engine/prefs/PrefStore.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::PrefStore;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

// Sorted because a directory iterator gives no fixed order, so callers can compare against an
// exact list. Hidden names are included, which is how a leftover temporary shows up.
std::vector<std::string> FileNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Whether this user can create a file in `folder`, found by trying: permission bits do not
// stop root, and access() under node (where the web build's tests run) does not know that.
bool CanCreateFileIn(const fs::path& folder) {
  const fs::path probe = folder / "probe";
  // The stream is a temporary, closed at the end of this statement, so the probe is no longer open
  // when it is removed.
  const bool created = std::ofstream(probe).good();
  // The overload taking an error code does not throw, so a folder that refuses the probe gives
  // false, not an exception.
  std::error_code ignored;
  fs::remove(probe, ignored);
  return created;
}

TEST(PrefStore, MemoryOnlyStoreKeepsValuesAndWritesNothing) {
  LogCapture log;
  PrefStore store;
  EXPECT_EQ(store.GetInt("levelIndex"), 0);
  EXPECT_EQ(store.GetInt("levelIndex", 5), 5);
  // Asking with a default of 5 must not have stored the 5.
  EXPECT_FALSE(store.HasKey("levelIndex"));
  store.SetInt("levelIndex", 3);
  EXPECT_EQ(store.GetInt("levelIndex", 5), 3);
  EXPECT_TRUE(store.HasKey("levelIndex"));
  store.DeleteAll();
  EXPECT_FALSE(store.HasKey("levelIndex"));
  EXPECT_TRUE(store.Path().empty());
  EXPECT_TRUE(log.ErrorLines().empty());
}

TEST(PrefStore, ValuesSurviveIntoTheNextStoreAndNoTemporaryFileStays) {
  TempDir dir;
  const fs::path file = dir.Path() / "nested" / "folder" / "prefs.json";  // created on write
  LogCapture log;
  {
    PrefStore first(file);
    EXPECT_FALSE(first.HasKey("levelIndex"));
    first.SetInt("levelIndex", 3);
    first.SetInt("levelIndex", 4);
    // The two ends of the range show that nothing is narrowed or rounded on the way through the
    // file.
    first.SetInt("lowest", std::numeric_limits<int32_t>::min());
    first.SetInt("highest", std::numeric_limits<int32_t>::max());
  }
  PrefStore second(file);
  EXPECT_EQ(second.Path(), file);
  EXPECT_EQ(second.GetInt("levelIndex"), 4);
  EXPECT_EQ(second.GetInt("lowest"), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(second.GetInt("highest"), std::numeric_limits<int32_t>::max());
  // An exact list, so a temporary left by any of the four saves would fail here.
  EXPECT_EQ(FileNames(file.parent_path()), std::vector<std::string>{"prefs.json"});
  EXPECT_TRUE(log.ErrorLines().empty());
}

TEST(PrefStore, DeleteAllClearsTheFileToo) {
  TempDir dir;
  const fs::path file = dir.File("prefs.json");
  PrefStore first(file);
  first.SetInt("levelIndex", 2);
  first.SetInt("other", 9);
  first.DeleteAll();
  EXPECT_FALSE(first.HasKey("other"));

  PrefStore second(file);
  EXPECT_FALSE(second.HasKey("levelIndex"));
  EXPECT_FALSE(second.HasKey("other"));
  // Clearing saves an empty store; it does not remove the file.
  EXPECT_TRUE(fs::is_regular_file(file));
}

TEST(PrefStore, UnreadableFileReadsAsEmptyWithOneErrorAndIsLeftUntouched) {
  struct Case {
    const char* name;
    std::string content;
    const char* problem;  // part of the error line
  };
  // The first two fail to parse and the empty file has a message of its own. The last two are
  // valid JSON but not objects, so the error names the kind that was found.
  const Case cases[] = {
      {"truncated object", "{\"levelIndex\": 3", "not valid JSON"},
      {"garbage", "\x7f\x45\x4c\x46\x02\x01", "not valid JSON"},
      {"empty file", "", "empty"},
      {"array", "[1, 2, 3]", "array"},
      {"bare number", "42", "number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path file = dir.File("prefs.json");
    WriteFile(file, c.content);

    LogCapture log;
    PrefStore store(file);
    EXPECT_FALSE(store.HasKey("levelIndex"));
    EXPECT_EQ(store.GetInt("levelIndex"), 0);
    ASSERT_EQ(log.ErrorLines().size(), 1u);
    EXPECT_NE(log.ErrorLines()[0].find(file.string()), std::string::npos) << log.ErrorLines()[0];
    EXPECT_NE(log.ErrorLines()[0].find(c.problem), std::string::npos) << log.ErrorLines()[0];
    EXPECT_EQ(ReadFile(file), c.content);
    // No backup or temporary may appear beside the bad file just from opening it.
    EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{"prefs.json"});

    // The next write replaces it with a sound file.
    store.SetInt("levelIndex", 1);
    EXPECT_EQ(PrefStore(file).GetInt("levelIndex"), 1);
    // Still the one line from opening: neither the save nor the second store's read of the new
    // file added another.
    EXPECT_EQ(log.ErrorLines().size(), 1u);
  }
}

// A newer version's keys, of any kind, survive an older build's save as they were; a key
// read as a type it does not hold is one error line and the default, and stays.
TEST(PrefStore, KeepsWhatItDoesNotKnowAndWarnsOfAKeyReadAsTheWrongType) {
  TempDir dir;
  const fs::path file = dir.File("prefs.json");
  // The last row sits just outside int32: 2147483648 is one above the highest value and
  // -2147483649 one below the lowest, while 18446744073709551615 is the top of an unsigned 64-bit
  // integer. All three must survive a save unchanged.
  const std::string unknown = R"({
    "levelIndex": 3, "lowest": -2147483648, "highest": 2147483647,
    "fraction": 1.5, "wholeFloat": 2.0, "text": "3", "flag": true, "nothing": null,
    "list": [1, "two", {"three": 3}], "object": {"a": [], "b": {"c": false}},
    "tooBig": 2147483648, "tooSmall": -2147483649, "huge": 18446744073709551615
  })";
  WriteFile(file, unknown);
  LogCapture log;
  PrefStore store(file);
  EXPECT_EQ(store.GetInt("levelIndex"), 3);
  // Spelled as a subtraction because 2147483648 does not fit an int, so the plain literal would
  // have a wider type.
  EXPECT_EQ(store.GetInt("lowest"), -2147483647 - 1);
  EXPECT_EQ(store.GetInt("highest"), 2147483647);
  EXPECT_EQ(store.GetFloat("fraction"), 1.5f);
  EXPECT_EQ(store.GetFloat("levelIndex"), 3.0f);  // an integer is a number too
  EXPECT_EQ(store.GetString("text"), "3");
  EXPECT_TRUE(log.ErrorLines().empty());

  struct Wrong {
    const char* key;
    int32_t (*read)(const PrefStore&);
  };
  // Each reader gives -7 only when the store handed back the default, whatever type it asked for:
  // the float default is cast, and the string default "x" is mapped to -7.
  const Wrong wrong[] = {
      {"fraction", [](const PrefStore& s) { return s.GetInt("fraction", -7); }},
      {"text", [](const PrefStore& s) { return s.GetInt("text", -7); }},
      {"tooBig", [](const PrefStore& s) { return s.GetInt("tooBig", -7); }},
      {"list", [](const PrefStore& s) { return static_cast<int32_t>(s.GetFloat("list", -7.0f)); }},
      {"flag", [](const PrefStore& s) { return s.GetString("flag", "x") == "x" ? -7 : 0; }},
  };
  for (const Wrong& w : wrong) {
    EXPECT_EQ(w.read(store), -7) << w.key;
    // The second read must give the default again without a second error line; the count after the
    // loop checks that.
    EXPECT_EQ(w.read(store), -7) << w.key;
    EXPECT_TRUE(log.HasError("\"" + std::string(w.key) + "\"")) << w.key;
  }
  // Five keys read twice make ten wrong reads but five lines.
  EXPECT_EQ(log.ErrorLines().size(), std::size(wrong));  // once a key

  store.SetInt("levelIndex", 4);
  store.SetFloat("volume", 0.8f);
  store.SetString("quality", "low");
  nlohmann::json expected = nlohmann::json::parse(unknown);
  expected["levelIndex"] = 4;
  // This is the double 0.8, while 0.8f widened to double is about 0.800000012. The comparison
  // holds only if the float was written in its short decimal form, not widened first.
  expected["volume"] = 0.8;
  expected["quality"] = "low";
  // Compared as parsed values, so key order and spacing in the saved file do not matter.
  EXPECT_EQ(nlohmann::json::parse(ReadFile(file)), expected);
  PrefStore again(file);
  EXPECT_EQ(again.GetFloat("volume"), 0.8f);
  EXPECT_EQ(again.GetString("quality"), "low");
}

TEST(PrefStore, AFolderInTheFilesPlaceIsLeftAloneAndTheValueKeptInMemory) {
  TempDir dir;
  const fs::path file = dir.File("prefs.json");
  fs::create_directory(file);
  WriteFile(file / "keep.txt", "old content");

  LogCapture log;
  PrefStore store(file);
  ASSERT_EQ(log.ErrorLines().size(), 1u) << "reading a folder is reported";
  EXPECT_NE(log.ErrorLines()[0].find("is a folder"), std::string::npos) << log.ErrorLines()[0];
  store.SetInt("levelIndex", 7);
  EXPECT_EQ(store.GetInt("levelIndex"), 7);
  EXPECT_EQ(log.ErrorLines().size(), 1u) << "said once, at the start";
  EXPECT_EQ(ReadFile(file / "keep.txt"), "old content");
  EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{"prefs.json"});
  // The save must leave no temporary inside the folder either, just as the line above checks
  // beside it.
  EXPECT_EQ(FileNames(file), std::vector<std::string>{"keep.txt"});
}

TEST(PrefStore, FolderThatCannotBeCreatedIsOneErrorPerWrite) {
  TempDir dir;
  WriteFile(dir.File("blocker"), "a file where a folder should be");
  // The path runs through a regular file, so the parent folder can never be made and every save
  // has to fail.
  const fs::path file = dir.Path() / "blocker" / "prefs.json";
  LogCapture log;
  PrefStore store(file);
  EXPECT_TRUE(log.ErrorLines().empty()) << "a file that cannot exist is just absent";
  store.SetInt("levelIndex", 2);
  store.DeleteAll();
  store.SetInt("levelIndex", 5);
  EXPECT_EQ(store.GetInt("levelIndex"), 5);
  // Three changes, three failed saves: clearing counts as one too. Opening added nothing, unlike a
  // folder in the file's place, which is reported at opening and then stays quiet.
  EXPECT_EQ(log.ErrorLines().size(), 3u);
  EXPECT_EQ(ReadFile(dir.File("blocker")), "a file where a folder should be");
}

TEST(PrefStore, KeyThatJsonCannotHoldIsReportedNotThrown) {
  TempDir dir;
  const fs::path file = dir.File("prefs.json");
  PrefStore store(file);
  store.SetInt("levelIndex", 1);
  // Taken before the bad key goes in, as the last state that could be saved.
  const std::string before = ReadFile(file);

  LogCapture log;
  // The byte 0xff never occurs in UTF-8, and the JSON library throws by default when asked to
  // write such a string. The store has to catch that, keep the value in memory and log one line.
  const std::string badKey = "level\xff";  // not UTF-8
  EXPECT_NO_THROW(store.SetInt(badKey, 2));
  EXPECT_EQ(store.GetInt(badKey), 2);
  EXPECT_EQ(log.ErrorLines().size(), 1u);
  // The failed save must not have truncated or changed the earlier file.
  EXPECT_EQ(ReadFile(file), before);
}

// What a store does in a folder it may not write to; 0 when it does the right thing, else
// the number of the expectation that failed. Runs in a child process when the tests run as
// root, so it returns a code rather than failing a test.
int WriteIntoALockedFolder(const fs::path& folder, const fs::path& file, const std::string& before) {
  LogCapture log;
  PrefStore store(file);
  store.SetInt("levelIndex", 2);
  if (store.GetInt("levelIndex") != 2) return 1;
  if (log.ErrorLines().size() != 1u) return 2;
  if (log.ErrorLines()[0].find(file.string()) == std::string::npos) return 3;
  if (ReadFile(file) != before) return 4;
  // Listing still works here, since mode 0555 denies only writing. A temporary that was started
  // and abandoned would show.
  if (FileNames(folder) != std::vector<std::string>{"prefs.json"}) return 5;
  return 0;
}

TEST(PrefStore, ReadOnlyFolderKeepsTheOldFile) {
  TempDir dir;
  // Not created here: the store's first save makes the folder, which is then locked.
  const fs::path folder = dir.Path() / "locked";
  const fs::path file = folder / "prefs.json";
  { PrefStore(file).SetInt("levelIndex", 1); }
  const std::string before = ReadFile(file);
  ::chmod(folder.c_str(), 0555);
  // Three ways on: the permission bits hold and the check runs in this process; they do not and
  // this is root, so a child drops its rights first; or neither, and the test is skipped.
  if (!CanCreateFileIn(folder)) {
    EXPECT_EQ(WriteIntoALockedFolder(folder, file, before), 0);
  } else if (::geteuid() == 0) {
    // Permissions do not stop root, as CI runs: the case runs as an unprivileged user, who
    // owns the folder (and may reach it) but has no right to write in it.
    const passwd* nobody = ::getpwnam("nobody");
    // 65534 is the customary id of nobody on Linux, used when the account lookup finds no entry.
    const uid_t uid = nobody ? nobody->pw_uid : 65534;
    const gid_t gid = nobody ? nobody->pw_gid : 65534;
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
    // Ownership alone grants no writing: the owner's bits in 0555 are read and search.
    ASSERT_EQ(::chown(folder.c_str(), uid, gid), 0);
    // A process that gives up root with setuid cannot take it back, so the change is confined to a
    // child and the remaining tests keep their rights.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The group goes first, because after setuid the process may no longer change it. _exit ends
      // the child on the spot, without running exit handlers or flushing buffers copied from the
      // parent. The code 100 lies outside the 0 to 5 that the check returns.
      if (::setgid(gid) != 0 || ::setuid(uid) != 0) ::_exit(100);
      ::_exit(WriteIntoALockedFolder(folder, file, before));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // False when a signal killed the child, in which case the exit status below would mean
    // nothing.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "100: the user could not be changed; else the failed expectation";
  } else {
    ::chmod(folder.c_str(), 0755);
    // Skipping returns from the test, so the restore at its end is not reached; the one above
    // stands in for it.
    GTEST_SKIP() << "permissions do not stop this user from writing";
  }
  ::chmod(folder.c_str(), 0755);
}

TEST(PrefStore, OnlyARegularFileOfSaneSizeIsReadAndTheOddOneIsLeftAlone) {
  struct Case {
    const char* name;
    std::function<fs::path(const TempDir&)> make;
    const char* problem;
  };
  const Case cases[] = {
      {"a named pipe, which a plain read would wait on for ever",
       [](const TempDir& d) {
         const fs::path fifo = d.File("prefs.json");
         // EXPECT, not ASSERT: a fatal assertion returns without a value, which a lambda returning
         // a path cannot do.
         EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
         return fifo;
       },
       "is a named pipe"},
      {"a device that reads without end", [](const TempDir&) { return fs::path("/dev/zero"); }, "is a device"},
      {"a file far larger than a store",
       [](const TempDir& d) {
         const fs::path big = d.File("prefs.json");
         WriteFile(big, "{}");
         // One byte over the limit, so the size alone is what turns the file away.
         fs::resize_file(big, PrefStore::kMaxFileSize + 1);  // sparse: costs no disk
         return big;
       },
       "far more than a preferences file holds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path file = c.make(dir);
    // The type is compared, not the content: reading the pipe would block and the device never
    // ends.
    const auto before = fs::status(file).type();
    const auto names = FileNames(dir.Path());
    LogCapture log;
    PrefStore store(file);
    ASSERT_EQ(log.ErrorLines().size(), 1u);
    EXPECT_NE(log.ErrorLines()[0].find(file.string()), std::string::npos) << log.ErrorLines()[0];
    EXPECT_NE(log.ErrorLines()[0].find(c.problem), std::string::npos) << log.ErrorLines()[0];
    EXPECT_EQ(store.GetInt("levelIndex", 3), 3);
    // Progress is kept for the session, and the odd file is never written over.
    store.SetInt("levelIndex", 2);
    store.DeleteAll();
    store.SetInt("levelIndex", 5);
    EXPECT_EQ(store.GetInt("levelIndex"), 5);
    EXPECT_EQ(log.ErrorLines().size(), 1u);
    EXPECT_EQ(fs::status(file).type(), before);
    EXPECT_EQ(FileNames(dir.Path()), names);
  }
}

TEST(PrefStore, OpeningTheStoreRemovesTheTemporariesThatKilledWritesLeft) {
  TempDir dir;
  const fs::path file = dir.File("prefs.json");
  // A process that is gone, for the name of a write it never finished.
  const pid_t gone = ::fork();
  // The child ends at once and is then waited for. Until it is reaped its id still counts as an
  // existing process, so without the wait the name below would not belong to a dead one.
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  const std::string dead = ".prefs.json.tmp-" + std::to_string(gone) + "-3";
  // A leftover carrying this process's own id is cleared as well; it is absent from the kept list
  // below.
  const std::string ours = ".prefs.json.tmp-" + std::to_string(::getpid()) + "-17";
  // The parent process is alive for as long as the test runs, so its temporary has to stay.
  const std::string live = ".prefs.json.tmp-" + std::to_string(::getppid()) + "-0";  // writing now
  for (const std::string& name : {dead, ours, live, std::string(".prefs.json.tmp-x"),
                                  std::string(".other.json.tmp-1-1"), std::string("notes.txt")}) {
    WriteFile(dir.File(name), "{\"levelIndex\": ");
  }
  // Gone as soon as the store opens: the game may never save again in this session.
  PrefStore store(file);
  // Listed in the byte order FileNames sorts by: the dot comes before letters, and the digits of a
  // process id before the x. Only the dead and own leftovers are gone; a name without a process
  // id, another file's temporary and an ordinary file stay.
  const std::vector<std::string> kept{".other.json.tmp-1-1", live, ".prefs.json.tmp-x", "notes.txt"};
  EXPECT_EQ(FileNames(dir.Path()), kept);
  store.SetInt("levelIndex", 4);
  std::vector<std::string> saved = kept;
  // Appending keeps the list sorted, since "prefs.json" comes after "notes.txt".
  saved.push_back("prefs.json");
  EXPECT_EQ(FileNames(dir.Path()), saved);
  EXPECT_EQ(PrefStore(file).GetInt("levelIndex"), 4);
}

TEST(PrefStore, AWriteKeepsTheFilesPermissions) {
  // 0444 has no write bit at all, yet the save must succeed. Renaming a new file into place allows
  // that, as it needs write permission on the folder and not on the file, but the new file then
  // has to be given the old mode.
  for (const mode_t mode : {mode_t{0444}, mode_t{0600}, mode_t{0640}}) {
    // Printed in decimal: 0444 shows as 292, 0600 as 384 and 0640 as 416.
    SCOPED_TRACE(mode);
    TempDir dir;
    const fs::path file = dir.File("prefs.json");
    { PrefStore(file).SetInt("levelIndex", 1); }
    ASSERT_EQ(::chmod(file.c_str(), mode), 0);
    LogCapture log;
    PrefStore(file).SetInt("levelIndex", 2);
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(info.st_mode & 07777, mode);
    EXPECT_EQ(PrefStore(file).GetInt("levelIndex"), 2);
    EXPECT_TRUE(log.ErrorLines().empty());
  }
}

// A link in the file's place is read through but never written: not replaced by a regular
// file, and not written through to wherever it points.
TEST(PrefStore, ALinkIsReadButKeptAsItIsWithTheSessionInMemory) {
  struct Case {
    const char* name;
    const char* target;  // relative to the folder; its content, when it is made
    const char* content;
    int32_t stored;      // what the store reads
  };
  const Case cases[] = {
      {"a link to a store elsewhere", "elsewhere/real.json", "{\"levelIndex\": 3}\n", 3},
      {"a link to nothing", "missing.json", nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path target = dir.File(c.target);
    // Null content leaves the target unmade, so the link dangles.
    if (c.content) {
      fs::create_directories(target.parent_path());
      WriteFile(target, c.content);
    }
    const fs::path file = dir.File("prefs.json");
    fs::create_symlink(target, file);
    LogCapture log;
    PrefStore store(file);
    ASSERT_EQ(log.ErrorLines().size(), 1u);
    EXPECT_NE(log.ErrorLines()[0].find("is a symbolic link"), std::string::npos) << log.ErrorLines()[0];
    EXPECT_NE(log.ErrorLines()[0].find(file.string()), std::string::npos) << log.ErrorLines()[0];
    EXPECT_EQ(store.GetInt("levelIndex"), c.stored);
    store.SetInt("levelIndex", 5);
    store.DeleteAll();
    store.SetInt("levelIndex", 6);
    EXPECT_EQ(store.GetInt("levelIndex"), 6);
    EXPECT_EQ(log.ErrorLines().size(), 1u) << "said once, at the start";
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(fs::read_symlink(file), target);
    EXPECT_EQ(ReadFile(target), c.content ? c.content : "");
    // Tells a target that was never made from one made empty, which the content check above
    // cannot. A save through the dangling link would have created it.
    EXPECT_EQ(fs::exists(target), c.content != nullptr);
  }
}

TEST(PrefStore, AKeyWrittenTwiceIsReadFromItsLastValueWithOneErrorLine) {
  TempDir dir;
  const fs::path file = dir.File("prefs.json");
  WriteFile(file, R"({"levelIndex": 1, "other": 2, "levelIndex": 4})");
  LogCapture log;
  PrefStore store(file);
  EXPECT_EQ(store.GetInt("levelIndex"), 4);
  EXPECT_EQ(store.GetInt("other"), 2);
  ASSERT_EQ(log.ErrorLines().size(), 1u);
  EXPECT_NE(log.ErrorLines()[0].find("key \"levelIndex\" is written more than once"), std::string::npos)
      << log.ErrorLines()[0];
}

// Sets or clears an environment variable for one scope.
class EnvironmentVariable {
 public:
  EnvironmentVariable(const char* name, std::optional<std::string> value) : _name(name) {
    // Copied into a string before the change, because setenv may invalidate the pointer getenv
    // returned. A variable that was unset stays nullopt, distinct from one set to an empty value.
    if (const char* old = std::getenv(name)) _old = old;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  // Puts back what was there, removing the variable if it had not been set.
  ~EnvironmentVariable() {
    if (_old) {
      ::setenv(_name, _old->c_str(), 1);
    } else {
      ::unsetenv(_name);
    }
  }
  // A copy would restore the old value a second time, possibly after a later change.
  EnvironmentVariable(const EnvironmentVariable&) = delete;
  EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

 private:
  // Not owned: the name must outlive the object, as the string literals used below do.
  const char* _name;
  std::optional<std::string> _old;
};

TEST(PrefStore, DefaultPathFollowsTheDataHomeVariable) {
  struct Case {
    std::optional<std::string> dataHome;
    const char* expected;
  };
  // Only an absolute data home is used. Unset, empty and relative values all fall back to
  // .local/share under the home folder.
  const Case cases[] = {
      {"/srv/data", "/srv/data/stretcher-run/prefs.json"},
      {std::nullopt, "/home/player/.local/share/stretcher-run/prefs.json"},
      {"", "/home/player/.local/share/stretcher-run/prefs.json"},
      {"relative/data", "/home/player/.local/share/stretcher-run/prefs.json"},
  };
  // Fixed for the whole test, so the fallback path does not depend on who runs it.
  EnvironmentVariable home("HOME", "/home/player");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dataHome.value_or("(unset)"));
    // Lives for one pass of the loop, so the outer value is back before the next case sets its
    // own.
    EnvironmentVariable dataHome("XDG_DATA_HOME", c.dataHome);
    EXPECT_EQ(PrefStore::DefaultPath(), fs::path(c.expected));
  }
}

}  // namespace
