/*
 * Reads and replaces a file on disk with POSIX calls, turning failures into exceptions that carry
 * the path and the reason. WriteFileAtomically resolves links with SaveTarget, fills a temporary
 * file in the target's folder and renames it over the target, which stays untouched until then.
 * TFormFileLock locks that same folder; a caller that compares and then writes must hold it across
 * both steps, as the writing function takes no lock itself.
 */
#include "FormFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include "tapkit.h"

namespace tapkit::design {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(const std::string& What, const std::string& Path, int Error) {
  throw Exception(What + " " + Path + ": " + std::strerror(Error));
}

// A bare "form.json" has an empty parent path, which open would reject, so it becomes ".".
std::string FolderOf(const std::string& File) {
  const fs::path Parent = fs::path(File).parent_path();
  return Parent.empty() ? std::string(".") : Parent.string();
}

// A name no one can guess ahead, beside Target and hidden.
std::string TemporaryName(const std::string& Target) {
  static thread_local std::mt19937_64 Random{std::random_device{}()};
  char Suffix[17];
  std::snprintf(Suffix, sizeof Suffix, "%016llx", static_cast<unsigned long long>(Random()));
  const fs::path P(Target);
  // Appended, not concatenated: GCC 12 warns of an overlap that is not there.
  std::string Name = ".";
  Name.append(P.filename().string()).append(".").append(Suffix).append(".saving");
  return (P.parent_path() / Name).string();
}

// write may take only part of the text, so the loop goes on from Done; a signal that comes before
// any byte is written just means trying again.
void WriteAll(int Fd, const std::string& Text, const std::string& Path) {
  size_t Done = 0;
  while (Done < Text.size()) {
    const ssize_t N = ::write(Fd, Text.data() + Done, Text.size() - Done);
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) Fail("cannot write", Path, N < 0 ? errno : EIO);
    Done += static_cast<size_t>(N);
  }
}

}  // namespace

TFileText ReadFileIfAny(const std::string& FileName) {
  struct stat St;
  // stat follows links, so a link whose target is gone also counts as no file.
  if (::stat(FileName.c_str(), &St) != 0) {
    if (errno == ENOENT) return {};
    Fail("cannot read", FileName, errno);
  }
  return {true, ReadFileText(FileName)};
}

std::string SaveTarget(const std::string& FileName) {
  fs::path P = FileName;
  for (int Hops = 0; Hops < 40; ++Hops) {
    struct stat St;
    // A path that does not exist ends the walk too, so a new file, or the missing end of a link,
    // is a valid target.
    if (::lstat(P.c_str(), &St) != 0 || !S_ISLNK(St.st_mode)) return P.string();
    std::error_code Ec;
    const fs::path Link = fs::read_symlink(P, Ec);
    if (Ec) throw Exception("cannot read the link " + P.string() + ": " + Ec.message());
    P = Link.is_absolute() ? Link : P.parent_path() / Link;
  }
  throw Exception(FileName + ": too many levels of symbolic links");
}

void WriteFileAtomically(const std::string& FileName, const std::string& Text) {
  const std::string Target = SaveTarget(FileName);
  struct stat Old;
  const bool Exists = ::stat(Target.c_str(), &Old) == 0;
  if (!Exists && errno != ENOENT) Fail("cannot save", Target, errno);
  if (Exists && !S_ISREG(Old.st_mode)) throw Exception("cannot save " + Target + ": not a regular file");

  // Private until it has the old file's mode; a new file gets the usual one.
  std::string Temp;
  int Fd = -1;
  for (int Tries = 0; Fd < 0 && Tries < 16; ++Tries) {
    Temp = TemporaryName(Target);
    // O_EXCL makes a name already taken fail with EEXIST; the loop then draws another, up to 16 in
    // all.
    Fd = ::open(Temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, Exists ? 0600 : 0666);
    if (Fd < 0 && errno != EEXIST && errno != EINTR) Fail("cannot write", Temp, errno);
  }
  if (Fd < 0) Fail("cannot write", Temp, EEXIST);
  try {
    if (Exists) {
      // Another owner's file stays theirs where we may give it back (and
      // becomes ours where we may not).
      if (Old.st_uid != ::geteuid() || Old.st_gid != ::getegid()) {
        [[maybe_unused]] const int Given = ::fchown(Fd, Old.st_uid, Old.st_gid);
      }
      // Set after the owner, because changing the owner can clear the set-user-ID bit.
      if (::fchmod(Fd, Old.st_mode & 07777) != 0) Fail("cannot set the mode of", Temp, errno);
    }
    WriteAll(Fd, Text, Temp);
    if (::fsync(Fd) != 0) Fail("cannot write", Temp, errno);
  } catch (...) {
    ::close(Fd);
    ::unlink(Temp.c_str());
    throw;
  }
  if (::close(Fd) != 0) {
    // Kept first, since unlink may overwrite errno.
    const int Error = errno;
    ::unlink(Temp.c_str());
    Fail("cannot write", Temp, Error);
  }
  if (::rename(Temp.c_str(), Target.c_str()) != 0) {
    const int Error = errno;
    ::unlink(Temp.c_str());
    Fail("cannot replace", Target, Error);
  }
  // The rename itself reaches the disk with the folder.
  if (const int Dir = ::open(FolderOf(Target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); Dir >= 0) {
    ::fsync(Dir);
    ::close(Dir);
  }
}

TFormFileLock::TFormFileLock(const std::string& FileName) {
  std::string Folder;
  try {
    Folder = FolderOf(SaveTarget(FileName));
  } catch (const std::exception&) {
    return;
  }
  // The folder is locked, not the file: a save replaces the file by rename, and a lock on the old
  // one would not hold back whoever opens the new one.
  FFd = ::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (FFd < 0) return;
  while (::flock(FFd, LOCK_EX) != 0 && errno == EINTR) {
  }
}

TFormFileLock::~TFormFileLock() {
  if (FFd >= 0) ::close(FFd);
}

}  // namespace tapkit::design
