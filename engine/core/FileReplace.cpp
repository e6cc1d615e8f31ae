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

// Opens a device, a pipe or a socket to write into as it stands: no temporary, no rename.
// Opened without blocking, so that a pipe nobody reads fails at once instead of hanging.
int OpenInPlace(const fs::path& file, std::string& problem) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    problem = "cannot open it (" + ErrnoText(errno) + ")";
    return -1;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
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

bool FileReplacement::Open(const fs::path& file, const ReplacePolicy& policy) {
  Abandon();
  _problem.clear();
  _inPlace = false;
  fs::path target = file;
  struct stat info {};
  bool exists = ::lstat(target.c_str(), &info) == 0;
  if (!exists && errno != ENOENT) {
    _problem = "cannot inspect it (" + ErrnoText(errno) + ")";
    return false;
  }
  if (exists && S_ISLNK(info.st_mode)) {
    if (!policy.followLinks) {
      _problem = "it is a symbolic link, which is not written through";
      return false;
    }
    // The link's final target, which may not exist yet (a link to a new file), followed
    // link by link; a relative one is taken from the link's folder, and its ".." left for
    // the system to resolve, since that folder may itself be reached through a link.
    for (int hops = 0; exists && S_ISLNK(info.st_mode); ++hops) {
      std::error_code error;
      const fs::path next = fs::read_symlink(target, error);
      if (error || hops == 40) {
        _problem = "cannot follow the link (" + (error ? error.message() : "too many links") + ")";
        return false;
      }
      target = next.is_absolute() ? next : target.parent_path() / next;
      exists = ::lstat(target.c_str(), &info) == 0;
      if (!exists && errno != ENOENT) {
        _problem = "cannot inspect the link's target " + Quoted(target) + " (" + ErrnoText(errno) + ")";
        return false;
      }
    }
  }
  if (exists && S_ISDIR(info.st_mode)) {
    _problem = "it is a folder";
    return false;
  }
  if (exists && !S_ISREG(info.st_mode)) {
    if (!policy.writeIntoSpecialFiles) {
      _problem = std::string("it is ") + KindOf(info.st_mode) + ", not a regular file";
      return false;
    }
    _fd = OpenInPlace(target, _problem);
    _inPlace = _fd >= 0;
    _target = target;
    return _inPlace;
  }
  if (!exists && target.has_parent_path()) {
    std::error_code error;
    fs::create_directories(target.parent_path(), error);
    if (error) {
      _problem = "cannot create the folder " + Quoted(target.parent_path()) + " (" + error.message() + ")";
      return false;
    }
  }
  const fs::path folder = target.parent_path();
  RemoveStaleTemporaries(target);
  const fs::path temporary = TemporaryPathFor(target);
  _fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (_fd < 0) {
    _problem = "cannot create a file in " + Quoted(folder.empty() ? fs::path(".") : folder) + " (" +
               ErrnoText(errno) + ")";
    return false;
  }
  _target = target;
  _temporary = temporary;
  if (exists) {
    // The new file is the old one's successor: the same permissions (a file the player made
    // read-only stays so) and, where this process may give it, the same owner. Either may
    // fail on a file system without them; the content matters more.
    if (::geteuid() == 0) (void)::fchown(_fd, info.st_uid, info.st_gid);
    (void)::fchmod(_fd, info.st_mode & 07777);
  }
  return true;
}

FileReplacement::~FileReplacement() { Abandon(); }

void FileReplacement::Fail(const std::string& step) {
  const int error = errno;  // before anything else can touch it
  Abandon();
  _problem = step + " (" + ErrnoText(error) + ")";
}

bool FileReplacement::Append(std::string_view bytes) {
  if (_fd < 0) return false;
  if (!WriteAll(_fd, bytes)) {
    Fail(_inPlace ? "cannot write it" : "cannot write the new file");
    return false;
  }
  return true;
}

bool FileReplacement::Overwrite(uint64_t offset, std::string_view bytes) {
  if (_fd < 0 || _inPlace) return false;
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::pwrite(_fd, bytes.data() + written, bytes.size() - written,
                               static_cast<off_t>(offset + written));
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("cannot write the new file");
      return false;
    }
    written += static_cast<size_t>(n);
  }
  return true;
}

bool FileReplacement::Commit() {
  if (_fd < 0) {
    if (_problem.empty()) _problem = "nothing was opened to write";
    return false;
  }
  if (_inPlace) {
    const int fd = _fd;
    _fd = -1;
    if (::close(fd) != 0) {
      _problem = "cannot close it (" + ErrnoText(errno) + ")";
      return false;
    }
    return true;
  }
  // The data must be on disk before the rename makes it the file, or a power cut could
  // leave a renamed but empty file.
  if (::fsync(_fd) != 0) {
    Fail("cannot flush the new file to disk");
    return false;
  }
  const int fd = _fd;
  _fd = -1;
  if (::close(fd) != 0) {
    Fail("cannot close the new file");
    return false;
  }
  if (::rename(_temporary.c_str(), _target.c_str()) != 0) {
    Fail("cannot put the new file in the old one's place");
    return false;
  }
  _temporary.clear();
  // Make the rename itself durable; the new content is already safe if this fails.
  const fs::path folder = _target.parent_path();
  const int folderFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd >= 0) {
    ::fsync(folderFd);
    ::close(folderFd);
  }
  return true;
}

void FileReplacement::Abandon() {
  if (_fd >= 0) {
    ::close(_fd);
    _fd = -1;
  }
  if (!_temporary.empty()) {
    ::unlink(_temporary.c_str());
    _temporary.clear();
  }
}

bool ReplaceFile(const fs::path& file, std::string_view bytes, std::string& problem,
                 const ReplacePolicy& policy) {
  FileReplacement replacement;
  if (replacement.Open(file, policy) && replacement.Append(bytes) && replacement.Commit()) return true;
  problem = replacement.Problem();
  return false;
}

}  // namespace engine
