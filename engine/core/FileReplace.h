#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// What a replace does with a target that is not a plain regular file.
struct ReplacePolicy {
  // A symbolic link: true writes its final target (as `cp` would); false refuses the link.
  bool followLinks = false;
  // A device, a named pipe or a socket: true writes into it as it is (a picture sent to
  // /dev/null or a pipe, or refused by /dev/full); false refuses it. Either way such a file
  // is never renamed over: as root that would replace the device itself.
  bool writeIntoSpecialFiles = false;
};

// Replaces `file` with `bytes` so that nothing ever sees half of them: a temporary file in
// the same folder is written, flushed to disk and renamed over the target, which keeps the
// old file's permission bits (and, as root, its owner). The folder is created when missing.
// False with a short reason in `problem` when any step fails ("cannot write the new file
// (No space left on device)", for a message that names the file); the target is then as
// it was and the temporary gone. A folder in the target's place is always refused. Also
// removes the temporaries that earlier writes of the same file left when they were killed.
bool ReplaceFile(const std::filesystem::path& file, std::string_view bytes, std::string& problem,
                 const ReplacePolicy& policy = {});

// A replacement written in pieces, for a file that grows as a run goes (a recording of its
// sound): the same checks, temporary, flush and rename as ReplaceFile, with the rename at
// Commit. Every write is checked; after the first that fails nothing more is written, the
// temporary is removed at once and Problem() says why. A device, pipe or socket the policy
// writes into is written as it goes, with no temporary. Destroyed uncommitted, it removes
// its temporary, and the target stays as it was.
class FileReplacement {
 public:
  FileReplacement() = default;
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Checks `file` as ReplaceFile does and opens the temporary beside it (or the special
  // file itself). False with the reason in Problem().
  bool Open(const std::filesystem::path& file, const ReplacePolicy& policy = {});
  bool Append(std::string_view bytes);
  // Writes over bytes already appended, `offset` from the start. Only a temporary can be
  // written back into: for a file written as it goes this is false and writes nothing,
  // with no problem (see WritesInPlace).
  bool Overwrite(uint64_t offset, std::string_view bytes);
  // Flushes the temporary to disk and renames it over the file (a special file is closed).
  // False with the reason; the target is then as it was and the temporary gone.
  bool Commit();
  // Removes the temporary; the target stays as it was.
  void Abandon();

  bool IsOpen() const { return _fd >= 0; }
  bool WritesInPlace() const { return _inPlace; }
  bool Ok() const { return _problem.empty(); }
  const std::string& Problem() const { return _problem; }

 private:
  void Fail(const std::string& step);

  std::filesystem::path _target, _temporary;
  int _fd = -1;
  bool _inPlace = false;
  std::string _problem;
};

// Removes the temporary files that ReplaceFile left beside `file` when the process was
// killed between creating and renaming one (".<name>.tmp-<pid>-<n>" of a process that is
// gone, or of this process, which has none of the same file in flight). A live process's
// temporary is its write in progress, and is left.
void RemoveStaleTemporaries(const std::filesystem::path& file);

}  // namespace engine
