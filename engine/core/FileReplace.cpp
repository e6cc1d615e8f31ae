#include "engine/core/FileReplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <system_error>

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string Quoted(const fs::path& path) { return "\"" + path.string() + "\""; }

std::string ErrnoText(int error) { return std::strerror(error); }

bool IsDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISLNK(mode)) return "a symbolic link";
  return "not a regular file";
}

bool WriteAll(int fd, std::string_view bytes) {
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    written += static_cast<size_t>(n);
  }
  return true;
}

// A name in the target's folder that no other writer, process or earlier crash uses.
fs::path TemporaryPathFor(const fs::path& file) {
  static std::atomic<unsigned> counter{0};
  return file.parent_path() / ("." + file.filename().string() + ".tmp-" +
                               std::to_string(::getpid()) + "-" + std::to_string(counter++));
}

// Writes into a device, a pipe or a socket as it stands: no temporary, no rename. Opened
// without blocking, so that a pipe nobody reads fails at once instead of hanging.
bool WriteInPlace(const fs::path& file, std::string_view bytes, std::string& problem) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    problem = "cannot open it (" + ErrnoText(errno) + ")";
    return false;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  bool ok = WriteAll(fd, bytes);
  if (!ok) problem = "cannot write it (" + ErrnoText(errno) + ")";
  if (::close(fd) != 0 && ok) {
    problem = "cannot close it (" + ErrnoText(errno) + ")";
    ok = false;
  }
  return ok;
}

// The regular file (or the name where none is yet) replaced through a temporary and a
// rename. `old` is the file's status when there is one.
bool WriteThroughTemporary(const fs::path& file, const struct stat* old, std::string_view bytes,
                           std::string& problem) {
  const fs::path folder = file.parent_path();
  RemoveStaleTemporaries(file);
  const fs::path temporary = TemporaryPathFor(file);
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    problem = "cannot create a file in " + Quoted(folder.empty() ? fs::path(".") : folder) + " (" +
              ErrnoText(errno) + ")";
    return false;
  }
  std::string failure;
  const auto fail = [&](const char* step) {
    const int error = errno;  // before building the text can touch it
    failure = std::string(step) + " (" + ErrnoText(error) + ")";
  };
  if (old) {
    // The new file is the old one's successor: the same permissions (a file the player made
    // read-only stays so) and, where this process may give it, the same owner. Either may
    // fail on a file system without them; the content matters more.
    if (::geteuid() == 0) (void)::fchown(fd, old->st_uid, old->st_gid);
    (void)::fchmod(fd, old->st_mode & 07777);
  }
  // The data must be on disk before the rename makes it the file, or a power cut could
  // leave a renamed but empty file.
  if (!WriteAll(fd, bytes)) {
    fail("cannot write the new file");
  } else if (::fsync(fd) != 0) {
    fail("cannot flush the new file to disk");
  }
  if (::close(fd) != 0 && failure.empty()) fail("cannot close the new file");
  if (failure.empty() && ::rename(temporary.c_str(), file.c_str()) != 0) {
    fail("cannot put the new file in the old one's place");
  }
  if (!failure.empty()) {
    ::unlink(temporary.c_str());
    problem = failure;
    return false;
  }
  // Make the rename itself durable; the new content is already safe if this fails.
  const int folderFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd >= 0) {
    ::fsync(folderFd);
    ::close(folderFd);
  }
  return true;
}

}  // namespace

void RemoveStaleTemporaries(const fs::path& file) {
  const std::string prefix = "." + file.filename().string() + ".tmp-";
  const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    const std::string_view rest = std::string_view(name).substr(prefix.size());
    const size_t dash = rest.find('-');
    if (dash == std::string_view::npos || !IsDigits(rest.substr(0, dash)) ||
        !IsDigits(rest.substr(dash + 1)) || dash > 9) {
      continue;
    }
    const auto pid = static_cast<pid_t>(std::stol(std::string(rest.substr(0, dash))));
    const bool alive = pid != ::getpid() && (::kill(pid, 0) == 0 || errno == EPERM);
    std::error_code kind;
    if (alive || !it->is_regular_file(kind) || it->is_symlink(kind)) continue;
    ::unlink(it->path().c_str());
  }
}

bool ReplaceFile(const fs::path& file, std::string_view bytes, std::string& problem,
                 const ReplacePolicy& policy) {
  fs::path target = file;
  struct stat info {};
  bool exists = ::lstat(target.c_str(), &info) == 0;
  if (!exists && errno != ENOENT) {
    problem = "cannot inspect it (" + ErrnoText(errno) + ")";
    return false;
  }
  if (exists && S_ISLNK(info.st_mode)) {
    if (!policy.followLinks) {
      problem = "it is a symbolic link, which is not written through";
      return false;
    }
    // The link's final target, which may not exist yet (a link to a new file), followed
    // link by link; a relative one is taken from the link's folder, and its ".." left for
    // the system to resolve, since that folder may itself be reached through a link.
    for (int hops = 0; exists && S_ISLNK(info.st_mode); ++hops) {
      std::error_code error;
      const fs::path next = fs::read_symlink(target, error);
      if (error || hops == 40) {
        problem = "cannot follow the link (" + (error ? error.message() : "too many links") + ")";
        return false;
      }
      target = next.is_absolute() ? next : target.parent_path() / next;
      exists = ::lstat(target.c_str(), &info) == 0;
      if (!exists && errno != ENOENT) {
        problem = "cannot inspect the link's target " + Quoted(target) + " (" + ErrnoText(errno) + ")";
        return false;
      }
    }
  }
  if (exists && S_ISDIR(info.st_mode)) {
    problem = "it is a folder";
    return false;
  }
  if (exists && !S_ISREG(info.st_mode)) {
    if (!policy.writeIntoSpecialFiles) {
      problem = std::string("it is ") + KindOf(info.st_mode) + ", not a regular file";
      return false;
    }
    return WriteInPlace(target, bytes, problem);
  }
  if (!exists && target.has_parent_path()) {
    std::error_code error;
    fs::create_directories(target.parent_path(), error);
    if (error) {
      problem = "cannot create the folder " + Quoted(target.parent_path()) + " (" + error.message() + ")";
      return false;
    }
  }
  return WriteThroughTemporary(target, exists ? &info : nullptr, bytes, problem);
}

}  // namespace engine
