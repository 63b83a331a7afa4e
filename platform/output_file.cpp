/*
 * Writes a file through a temporary sibling and a rename. create resolves the target and makes the
 * temporary file. append and appendSlow fill a 64 KiB buffer that writeAll empties. finish
 * flushes, syncs and closes, and commit renames. Each failing step returns false with a message in
 * failure_. discard, which the destructor also runs, closes what is still open and removes any
 * temporary file that no rename consumed.
 */
#include "platform/output_file.h"

#include <cerrno>
#include <utility>

namespace visor {

OutputFile::OutputFile(FileSystem& files, std::string targetName) : files_(files), target_(std::move(targetName)) {}

OutputFile::~OutputFile() { discard(); }

bool OutputFile::fail(const std::string& what, std::error_code error) {
  failure_ = what + ": " + error.message() + ".";
  return false;
}

bool OutputFile::create() {
  SaveTarget target = files_.inspect(target_);
  switch (target.kind) {
    case PathKind::ReadOnlyFile:
      failure_ = "Cannot replace " + target_ + ": the file is read-only; it was left as it was.";
      return false;
    case PathKind::Directory:
      failure_ = "Cannot write " + target_ + ": a directory of that name is in the way.";
      return false;
    default: break;
  }
  // Beside the file itself, where its symbolic link leads: the rename
  // must stay within one directory.
  finalPath_ = target.path;
  std::size_t slash = finalPath_.rfind('/');
  // For /home/u/out.exe the directory is /home/u/ and the name out.exe, so the prefix is
  // /home/u/.out.exe-; a bare out.exe gives .out.exe- in the current directory.
  std::string directory = slash == std::string::npos ? std::string() : finalPath_.substr(0, slash + 1);
  std::string name = finalPath_.substr(directory.size());
  std::error_code error = files_.createUnique(directory + "." + name + "-", target, temporaryPath_, handle_);
  if (error) {
    temporaryPath_.clear();
    std::string where = directory.size() > 1 ? directory.substr(0, directory.size() - 1) : directory;
    return fail("Cannot write " + target_ + ": no temporary file can be made in " +
                    (where.empty() ? std::string("the current directory") : where),
                error);
  }
  // Only a writable file being replaced has links for commit to report on; a new file counts none.
  earlierNames_ = target.kind == PathKind::WritableFile ? target.names : 0;
  note_.clear();
  open_ = true;
  finished_ = false;
  used_ = 0;
  return true;
}

bool OutputFile::writeAll(const char* data, std::size_t size) {
  while (size > 0) {
    std::size_t written = 0;
    std::error_code error = files_.write(handle_, data, size, written);
    if (error == std::errc::interrupted) continue;
    if (error) return fail("Cannot write " + target_, error);
    // A write that takes nothing would loop forever, so it is reported as a full disk.
    if (written == 0) return fail("Cannot write " + target_, std::make_error_code(std::errc::no_space_on_device));
    data += written;
    size -= written;
  }
  return true;
}

bool OutputFile::appendSlow(const char* data, std::size_t size) {
  if (!open_) return false;
  if (size <= bufferSize - used_) {
    std::char_traits<char>::copy(buffer_ + used_, data, size);
    used_ += size;
    return true;
  }
  if (!writeAll(buffer_, used_)) return false;
  used_ = 0;
  // After the flush, data of a whole buffer or more goes straight to the file instead of through
  // the buffer.
  if (size >= bufferSize) return writeAll(data, size);
  std::char_traits<char>::copy(buffer_, data, size);
  used_ = size;
  return true;
}

bool OutputFile::finish() {
  // Once closed, reports whether that close completed a finish, so a second finish still succeeds.
  if (!open_) return finished_;
  if (!writeAll(buffer_, used_)) return false;
  used_ = 0;
  if (std::error_code error = files_.sync(handle_)) return fail("Cannot write " + target_, error);
  // Cleared before close so that discard never closes the handle a second time, even when close
  // fails.
  open_ = false;
  if (std::error_code error = files_.close(handle_)) return fail("Cannot write " + target_, error);
  finished_ = true;
  return true;
}

bool OutputFile::commit() {
  if (!finish()) return false;
  finished_ = false;
  if (std::error_code error = files_.replace(temporaryPath_, finalPath_))
    return fail("Cannot replace " + target_, error);
  temporaryPath_.clear();
  // The rename gave the name a new file; other names of the old one
  // still lead to the old program.
  if (earlierNames_ == 2)
    note_ = target_ + " had another name (a hard link), which keeps the earlier program.";
  else if (earlierNames_ > 2)
    note_ = target_ + " had " + std::to_string(earlierNames_ - 1) +
            " other names (hard links), which keep the earlier program.";
  return true;
}

void OutputFile::discard() {
  if (open_) {
    files_.close(handle_);
    open_ = false;
  }
  // Empty after a successful commit, so the committed file is never removed.
  if (!temporaryPath_.empty()) {
    files_.remove(temporaryPath_);
    temporaryPath_.clear();
  }
  finished_ = false;
}

}  // namespace visor
