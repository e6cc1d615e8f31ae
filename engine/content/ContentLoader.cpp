/*
 * Turns a folder of .json files, or texts already in memory, into one Content plus a list of
 * problems. LoadFolder vets and reads the files, LoadTexts takes its texts as given, and both
 * parse them and hand the documents to Assemble. Assemble goes over the documents twice, because
 * collision pairs and physics settings may use layer names that a later file declares. A bad file
 * or value is reported and passed over while the rest still loads; a null content comes back only
 * when the folder itself cannot be read.
 */
#include "engine/content/ContentLoader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "engine/content/FieldReader.h"
#include "engine/content/ValueReader.h"

namespace engine {
namespace {

// The keys allowed at the top of a file. Assemble reports any other key but keeps the file, so a
// new section has to be listed here as well as read somewhere.
const std::vector<std::string> kFileKeys = {"$schema", "layers", "ignoreCollisions", "physics",
                                            "objects", "templates"};

// The layer names first, from every file, so that any file may use any layer.
void ReadLayers(const JsonDocument& doc, LayerTable& layers, ContentProblems& problems) {
  auto it = doc.Root().find("layers");
  if (it == doc.Root().end()) return;
  if (!it->is_object()) {
    problems.push_back(doc.Problem("/layers", "layers",
                                   "expected an object of layer names and numbers "
                                   "({\"Player\": 8}), " + ValueReader::Got(*it)));
    return;
  }
  // Stops once the problem list is full, so a badly broken file does not flood the report.
  for (auto layer = it->begin(); layer != it->end() && !ProblemsFull(problems); ++layer) {
    const std::string pointer = JsonDocument::Child("/layers", layer.key());
    const std::string path = "layers." + layer.key();
    std::string why;
    if (!layer.value().is_number_integer()) {
      problems.push_back(doc.Problem(pointer, path,
                                     "expected a layer number from 0 to 31, " +
                                         ValueReader::Got(layer.value())));
      continue;
    }
    // Taken as 64 bits so that the range check sees the real number: 4294967304 is refused here,
    // where a 32-bit int would wrap it to layer 8.
    const int64_t number = layer.value().get<int64_t>();
    if (number < 0 || number >= LayerTable::kCount) {
      problems.push_back(doc.Problem(pointer, path,
                                     "expected a layer number from 0 to 31, " +
                                         ValueReader::Got(layer.value())));
      continue;
    }
    if (!layers.SetName(static_cast<int>(number), layer.key(), why)) {
      problems.push_back(doc.Problem(pointer, path, why));
    }
  }
}

// Needs the layer names of every file in the table already. Pairs are only ever switched off here,
// so the same pair listed twice, or in two files, changes nothing more.
void ReadCollisions(const JsonDocument& doc, LayerTable& layers, ContentProblems& problems) {
  auto it = doc.Root().find("ignoreCollisions");
  if (it == doc.Root().end()) return;
  const std::string expected = "expected a list of layer pairs ([[\"Casualty\", \"Casualty\"]])";
  if (!it->is_array()) {
    problems.push_back(doc.Problem("/ignoreCollisions", "ignoreCollisions",
                                   expected + ", " + ValueReader::Got(*it)));
    return;
  }
  for (size_t i = 0; i < it->size() && !ProblemsFull(problems); ++i) {
    const Json& pair = (*it)[i];
    const std::string pointer = JsonDocument::Child("/ignoreCollisions", i);
    const std::string path = "ignoreCollisions[" + std::to_string(i) + "]";
    if (!pair.is_array() || pair.size() != 2) {
      problems.push_back(doc.Problem(pointer, path,
                                     "expected two layer names, " + ValueReader::Got(pair)));
      continue;
    }
    int a = 0;
    int b = 0;
    std::string why;
    // The second layer is not looked at when the first fails, so a pair gives at most one problem,
    // and `why` speaks of the first bad name.
    if (!ValueReader::Layer(pair[0], layers, a, why) || !ValueReader::Layer(pair[1], layers, b, why)) {
      problems.push_back(doc.Problem(pointer, path, why));
      continue;
    }
    layers.SetCollides(a, b, false);
  }
}

// The scene's physics settings, from the one file that gives them. The fields' rules report
// a value out of its range, which keeps its default.
void ReadPhysics(const JsonDocument& doc, const LayerTable& layers, const JsonDocument*& declaredIn,
                 PhysicsSettings& out, ContentProblems& problems) {
  auto it = doc.Root().find("physics");
  if (it == doc.Root().end()) return;
  if (declaredIn) {
    problems.push_back(doc.Problem("/physics", "physics",
                                   "the physics settings are given in " + declaredIn->DisplayName() +
                                       " already; give them in one file"));
    return;
  }
  // Claimed before the value's type is checked: a malformed "physics" still counts as the one
  // declaration, and a second file's settings are reported, not used.
  declaredIn = &doc;
  if (!it->is_object()) {
    problems.push_back(doc.Problem("/physics", "physics",
                                   "expected an object of settings ({\"substeps\": 2}), " +
                                       ValueReader::Got(*it)));
    return;
  }
  // The reader wants a way to look up referenced objects, but none exist while content is being
  // loaded, so this one finds nothing.
  const FieldReader::Resolver none = [](std::string_view, std::string&) -> Object* { return nullptr; };
  const FieldReader::Context context{doc, layers, none, problems};
  FieldReader(context, *it, "/physics", "physics").Read(out);
}

}  // namespace

// The name a file goes by in messages. With /home/game as the working folder,
// /home/game/content/a.json becomes "content/a.json", while /tmp/a.json would start with ".." and
// so keeps its own path.
std::string ContentLoader::DisplayName(const std::filesystem::path& file) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(file, error);
  const std::filesystem::path cwd = std::filesystem::current_path(error);
  // Relative to the working folder, unless that is the root, where "tmp/x" would only
  // hide the slash of "/tmp/x".
  if (!error && cwd != cwd.root_path()) {
    const std::filesystem::path relative = absolute.lexically_relative(cwd);
    if (!relative.empty() && *relative.begin() != "..") return relative.generic_string();
  }
  return file.lexically_normal().generic_string();
}

// The common end of both loaders. It returns a content even when there are problems, so a caller
// has to look at the list to learn whether all went well.
ContentLoader::Result ContentLoader::Assemble(std::vector<std::unique_ptr<JsonDocument>> documents,
                                              std::vector<std::string> unread,
                                              ContentProblems problems) {
  auto content = std::make_shared<Content>();
  content->_unread = std::move(unread);
  for (const auto& doc : documents) {
    const Json& root = doc->Root();
    if (!root.is_object()) {
      problems.push_back(doc->Problem("", "",
                                      "a content file holds one JSON object ({\"objects\": [...], "
                                      "\"templates\": [...]}), " + ValueReader::Got(root)));
      continue;
    }
    for (auto it = root.begin(); it != root.end() && !ProblemsFull(problems); ++it) {
      if (std::find(kFileKeys.begin(), kFileKeys.end(), it.key()) == kFileKeys.end()) {
        problems.push_back(doc->Problem(JsonDocument::Child("", it.key()), it.key(),
                                        ValueReader::UnknownKey("key", it.key(), kFileKeys)));
      }
    }
    ReadLayers(*doc, content->_layers, problems);
  }
  // Set by the first document that has a "physics" key, so the order of the documents decides
  // whose settings count.
  const JsonDocument* physicsIn = nullptr;
  for (const auto& doc : documents) {
    if (!doc->Root().is_object()) continue;
    ReadCollisions(*doc, content->_layers, problems);
    ReadPhysics(*doc, content->_layers, physicsIn, content->_physics, problems);
  }
  // Done after both passes, which skip these documents themselves; Documents() then holds only
  // files whose root is an object.
  std::erase_if(documents, [](const auto& doc) { return !doc->Root().is_object(); });
  content->_documents = std::move(documents);
  return {std::move(content), std::move(problems)};
}

// Applies no size limit and does not sort: the order of `files` is the order in which Assemble
// sees them.
ContentLoader::Result ContentLoader::LoadTexts(
    const std::vector<std::pair<std::string, std::string>>& files) {
  std::vector<std::unique_ptr<JsonDocument>> documents;
  std::vector<std::string> unread;
  ContentProblems problems;
  for (const auto& [name, text] : files) {
    if (auto doc = JsonDocument::Parse(text, name, problems)) documents.push_back(std::move(doc));
    else unread.push_back(name);
  }
  return Assemble(std::move(documents), std::move(unread), std::move(problems));
}

namespace {

namespace fs = std::filesystem;

// Whether `path` (canonical) lies inside `folder` (canonical), the folder itself excluded.
bool Inside(const fs::path& path, const fs::path& folder) {
  // Compares whole path parts, not characters: against /game/content, the path
  // /game/content2/a.json gives "../content2/a.json" and is outside, though it starts with the
  // same letters. Both paths must be canonical, since links are not followed here.
  const fs::path relative = path.lexically_relative(folder);
  return !relative.empty() && *relative.begin() != ".." && relative != ".";
}

std::string KindOf(fs::file_type type) {
  switch (type) {
    case fs::file_type::directory: return "a folder";
    case fs::file_type::fifo: return "a named pipe";
    case fs::file_type::socket: return "a socket";
    case fs::file_type::block:
    case fs::file_type::character: return "a device";
    default: return "not a regular file";
  }
}

// Reads a content file: a regular file of at most `limit` bytes. Opened without blocking,
// so that a named pipe put in its place cannot hang the game; checked again once open, so
// that what is read is what was checked.
bool ReadContentFile(const fs::path& file, size_t limit, std::string& text, std::string& why) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    why = std::string("cannot read the file (") + std::strerror(errno) + ")";
    return false;
  }
  struct stat info {};
  // From here on a failure sets `ok` instead of returning, so that it still reaches the close
  // below.
  bool ok = ::fstat(fd, &info) == 0;
  if (!ok) {
    why = std::string("cannot read the file (") + std::strerror(errno) + ")";
  } else if (!S_ISREG(info.st_mode)) {
    why = "is not a regular file; content files are plain .json files";
    ok = false;
  } else if (static_cast<uint64_t>(info.st_size) > limit) {
    // LoadFolder searches this text for "bytes, more than" to recognise a file that is too large;
    // change the wording in both places together.
    why = "the file is " + std::to_string(info.st_size) + " bytes, more than the " +
          std::to_string(limit) + " a content file may hold (split it, or keep the folder under " +
          std::to_string(ContentLoader::kMaxFolderSize) + " bytes in all)";
    ok = false;
  }
  if (ok) {
    // The size measured above bounds the read, so a file that grows meanwhile cannot go past
    // `limit`. An empty file skips the loop and gives an empty text.
    text.resize(static_cast<size_t>(info.st_size));
    size_t done = 0;
    // One read may return fewer bytes than asked for, so each round continues at `done`; a call
    // interrupted by a signal is simply repeated.
    while (done < text.size()) {
      const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;  // the file shrank while being read: what was read is the file
      done += static_cast<size_t>(n);
    }
    text.resize(done);
  }
  ::close(fd);
  return ok;
}

}  // namespace

ContentLoader::Result ContentLoader::LoadFolder(const std::filesystem::path& folder) {
  std::error_code error;
  // Inside needs the canonical folder, but the files below are named from `folder` as given, so
  // messages show the path the caller knows.
  const fs::path root = fs::canonical(folder, error);
  if (error || !fs::is_directory(root, error)) {
    return {nullptr, {{ContentLoader::DisplayName(folder), 0, 0, "",
                       "cannot read the content folder: " +
                           (error ? error.message() : std::string("it is not a folder"))}}};
  }
  std::vector<fs::path> files;
  // Looks at the folder's own entries only, not at subfolders. A failed step also ends the loop,
  // which is why `error` is tested again after it.
  for (fs::directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
    // The match is exact: "a.JSON" is passed over without a problem.
    if (it->path().extension() == ".json") files.push_back(folder / it->path().filename());
  }
  if (error) {
    return {nullptr, {{ContentLoader::DisplayName(folder), 0, 0, "",
                       "cannot read the content folder: " + error.message()}}};
  }
  // A directory lists its entries in no set order. Sorting makes each run agree on whose physics
  // settings count, which files fit in the size limit and how the problems are ordered.
  std::sort(files.begin(), files.end());
  ContentProblems problems;
  std::vector<std::unique_ptr<JsonDocument>> documents;
  std::vector<std::string> unread;
  size_t total = 0;
  // Puts a file in both lists, the problems and the unread names; the caller still has to
  // `continue`.
  auto refuse = [&](const std::string& name, std::string why) {
    problems.push_back({name, 0, 0, "", std::move(why)});
    unread.push_back(name);
  };
  for (const fs::path& file : files) {
    const std::string name = ContentLoader::DisplayName(file);
    // Where the name leads: a link is followed only to a file inside the folder, so
    // content never reads (nor quotes in its messages) a file elsewhere.
    const fs::file_status own = fs::symlink_status(file, error);
    if (fs::is_symlink(own)) {
      // Wanted for the message only. The next call overwrites `error`, so the test after it tells
      // whether the link could be resolved.
      const fs::path target = fs::read_symlink(file, error);
      const fs::path resolved = fs::canonical(file, error);
      if (error) {
        const bool loop = error.value() == ELOOP;
        refuse(name, loop ? "the link loops (it leads back to itself through links)"
                          : "a broken link: it leads to " + ValueReader::Quoted(target.string()) +
                                ", which " + (error.value() == ENOENT ? "does not exist" : error.message()));
        continue;
      }
      // A link to another file in the folder passes, and that file is then read under both names
      // if it is itself listed.
      if (!Inside(resolved, root)) {
        refuse(name, "the link leads outside the content folder, to " +
                         ValueReader::Quoted(resolved.string()) +
                         "; content files must lie inside the folder, so it is not read");
        continue;
      }
    }
    // Unlike symlink_status above, this follows links, so the kind checked is that of the file at
    // the end.
    const fs::file_status status = fs::status(file, error);
    if (error) {
      refuse(name, "cannot read the file (" + error.message() + ")");
      continue;
    }
    if (status.type() != fs::file_type::regular) {
      refuse(name, "is " + KindOf(status.type()) + ", not a content file");
      continue;
    }
    std::string text;
    std::string why;
    // Sizes are unsigned, so a plain subtraction would wrap to a huge number if `total` were ever
    // the larger.
    const size_t left = kMaxFolderSize > total ? kMaxFolderSize - total : 0;
    if (!ReadContentFile(file, std::min(kMaxFileSize, left), text, why)) {
      // With less than one full file's allowance left, it was the folder's total that set the
      // limit, so the message names that instead of the size of this file.
      if (left < kMaxFileSize && why.find("bytes, more than") != std::string::npos) {
        why = "the content folder holds more than " + std::to_string(kMaxFolderSize) +
              " bytes of .json files by this one; nothing past it is read";
      }
      refuse(name, why);
      continue;
    }
    // Counted before parsing, because the text is moved away on the next line; a file that fails
    // to parse uses up its share too.
    total += text.size();
    if (auto doc = JsonDocument::Parse(std::move(text), name, problems)) {
      documents.push_back(std::move(doc));
    } else {
      unread.push_back(name);
    }
  }
  // Reported as a problem, yet the result still carries a content, one without documents.
  if (files.empty()) {
    problems.push_back({ContentLoader::DisplayName(folder), 0, 0, "",
                        "the content folder holds no .json file"});
  }
  return Assemble(std::move(documents), std::move(unread), std::move(problems));
}

}  // namespace engine
