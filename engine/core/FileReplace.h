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

// Removes the temporary files that ReplaceFile left beside `file` when the process was
// killed between creating and renaming one (".<name>.tmp-<pid>-<n>" of a process that is
// gone, or of this process, which has none in flight). A live process's temporary is its
// write in progress, and is left.
void RemoveStaleTemporaries(const std::filesystem::path& file);

}  // namespace engine
