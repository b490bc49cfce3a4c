// The designer's form file on disk: reading what is there, and writing it
// so that a crash, a planted file or a second designer cannot corrupt it.
#pragma once

#include <string>

namespace tapkit::design {

// A file's text, or that there is none.
struct TFileText {
  bool Exists = false;
  std::string Text;
  friend bool operator==(const TFileText&, const TFileText&) = default;
};

// Raises Exception when the file is there but cannot be read.
TFileText ReadFileIfAny(const std::string& FileName);

// The file a save writes: FileName, or the file a symbolic link there
// finally names (a link stays a link, pointing at the new text).
std::string SaveTarget(const std::string& FileName);

// Writes Text to FileName so that a crash leaves either the old file or the
// new one, never a part: a fresh temporary file beside the target, which
// no one else can have planted (a random name, opened with O_EXCL and
// O_NOFOLLOW), given the old file's mode (and owner, where allowed),
// flushed to disk, then renamed over the target. Raises Exception when that
// fails, leaving the target as it was.
void WriteFileAtomically(const std::string& FileName, const std::string& Text);

// Holds the folder of a form file locked (flock, advisory) while a save
// compares what is on disk with what it expects and writes, so that of two
// designers saving at once the second sees what the first wrote. Raises
// nothing: where the folder cannot be locked, saves go unlocked.
class TFormFileLock {
 public:
  explicit TFormFileLock(const std::string& FileName);
  ~TFormFileLock();
  TFormFileLock(const TFormFileLock&) = delete;
  TFormFileLock& operator=(const TFormFileLock&) = delete;

 private:
  int FFd = -1;
};

}  // namespace tapkit::design
