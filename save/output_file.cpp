/*
 * Writes a file under a temporary name beside its target and renames it into place on commit,
 * turning each failure into a message for the user. examine follows the name, holds the directory
 * and refuses anything but a missing target or a writable regular file. create makes the temporary
 * file and carries over the old file's identity, append buffers bytes that writeAll pushes out,
 * finish syncs and closes, and commit renames and gathers notes on hard links and lost identity.
 * discard, also run by the destructor, closes and removes whatever temporary file remains and
 * releases the held directory.
 */
#include "save/output_file.h"

#include <utility>

namespace visor {

namespace {

// Any kind not listed, such as a regular file, reads as "file".
const char* kindName(PathKind kind) {
  switch (kind) {
    case PathKind::Directory: return "directory";
    case PathKind::Fifo: return "FIFO";
    case PathKind::Socket: return "socket";
    case PathKind::Device: return "device";
    default: return "file";
  }
}

// "owner", "owner and group", "owner, group and extended attributes".
std::string listed(const IdentityLoss& loss) {
  const char* parts[3];
  int count = 0;
  if (loss.owner) parts[count++] = "owner";
  if (loss.group) parts[count++] = "group";
  if (loss.attributes) parts[count++] = "extended attributes";
  std::string text;
  for (int i = 0; i < count; ++i) {
    // The last part follows " and ", earlier ones ", ": all three give "owner, group and extended
    // attributes", one alone gets no separator.
    if (i > 0) text += i + 1 == count ? " and " : ", ";
    text += parts[i];
  }
  return text;
}

}  // namespace

OutputFile::OutputFile(FileSystem& files, std::string targetName) : files_(files), targetName_(std::move(targetName)) {}

OutputFile::~OutputFile() { discard(); }

// Always returns false, so callers can return its result directly.
bool OutputFile::fail(const std::string& what, std::error_code error) {
  failure_ = what + ": " + error.message() + ".";
  return false;
}

// Releases only while held, so a second call releases nothing.
void OutputFile::releaseTarget() {
  if (held_) files_.release(target_);
  held_ = false;
}

// Any earlier hold is released first, as target_ is about to be overwritten; a refused target is
// released again by refuse.
bool OutputFile::examine() {
  releaseTarget();
  target_ = files_.inspect(targetName_);
  held_ = true;
  if (target_.kind == PathKind::Missing || target_.kind == PathKind::WritableFile) return true;
  return refuse();
}

bool OutputFile::refuse() {
  const std::string subject = "Cannot write " + targetName_ + ": ";
  switch (target_.kind) {
    case PathKind::ReadOnlyFile:
      failure_ = "Cannot replace " + targetName_ + ": the file is read-only; it was left as it was.";
      break;
    case PathKind::Directory:
      // A directory reached through a symbolic link falls through to the message that names where
      // the link leads.
      if (!target_.linked) {
        failure_ = subject + "a directory of that name is in the way.";
        break;
      }
      [[fallthrough]];
    case PathKind::Fifo:
    case PathKind::Socket:
    case PathKind::Device:
      failure_ = subject +
                 (target_.linked ? "it leads to " + target_.directory + target_.name + ", a " + kindName(target_.kind)
                                 : std::string("a ") + kindName(target_.kind) + " of that name is in the way") +
                 "; only a regular file is replaced.";
      break;
    case PathKind::ForeignLink:
      failure_ = subject + "the symbolic link " + target_.at +
                 " belongs to another user in a sticky directory that anyone may write to, so it is not followed.";
      break;
    // Any other kind is reported by the error the inspection recorded, with its own wording for a
    // loop or overlong chain of links.
    default:
      if (target_.error == std::errc::too_many_symbolic_link_levels)
        failure_ =
            subject + "it is a loop of symbolic links, or a chain of more than " + std::to_string(maxLinkHops) + ".";
      else
        failure_ = subject + target_.at + ": " + target_.error.message() + ".";
      break;
  }
  // Released, so a later create examines the name afresh.
  releaseTarget();
  return false;
}

bool OutputFile::create() {
  // Examines only when nothing is held: on the first call, or after commit, discard or a refusal
  // released the target.
  if (!held_ && !examine()) return false;
  // Beside the file itself, where its symbolic link leads: the rename
  // must stay within one directory.
  if (std::error_code error = files_.createUnique(target_, temporaryName_, handle_)) {
    temporaryName_.clear();
    const std::string& directory = target_.directory;
    // Drops the directory's trailing separator for the message: "/srv/out/" gives "/srv/out", "/"
    // stays, and an empty directory reads as the current one.
    std::string where = directory.size() > 1 ? directory.substr(0, directory.size() - 1) : directory;
    releaseTarget();
    return fail("Cannot write " + targetName_ + ": no temporary file can be made in " +
                    (where.empty() ? std::string("the current directory") : where),
                error);
  }
  // The set-user-ID and set-group-ID bits are dropped: the new file is a
  // program's output, not a program, and may now belong to root.
  identityLoss_ = target_.kind == PathKind::WritableFile
                      ? files_.carryIdentity(handle_, target_, target_.identity.mode & 0777u)
                      : IdentityLoss{};
  // Resets what an earlier file left, so finish and commit act on this one.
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
    // An interrupted write is retried with the same bytes.
    if (error == std::errc::interrupted) continue;
    if (error) return fail("Cannot write " + targetName_, error);
    // A write that takes nothing without an error counts as a full device, so the loop cannot spin
    // forever.
    if (written == 0) return fail("Cannot write " + targetName_, std::make_error_code(std::errc::no_space_on_device));
    data += written;
    size -= written;
  }
  return true;
}

bool OutputFile::appendSlow(const char* data, std::size_t size) {
  if (!open_) return false;
  // If it fits, it is buffered; otherwise the buffer is flushed first: with 60 KiB buffered, 10
  // KiB more flushes the 60 and buffers the 10, while 64 KiB or more goes straight out.
  if (size <= bufferSize - used_) {
    std::char_traits<char>::copy(buffer_ + used_, data, size);
    used_ += size;
    return true;
  }
  if (!writeAll(buffer_, used_)) return false;
  used_ = 0;
  if (size >= bufferSize) return writeAll(data, size);
  std::char_traits<char>::copy(buffer_, data, size);
  used_ = size;
  return true;
}

bool OutputFile::finish() {
  // A repeated finish returns whether the earlier one completed.
  if (!open_) return finished_;
  if (!writeAll(buffer_, used_)) return false;
  used_ = 0;
  if (std::error_code error = files_.sync(handle_)) return fail("Cannot write " + targetName_, error);
  // Cleared before closing, so discard never closes the handle a second time, even when close
  // fails.
  open_ = false;
  if (std::error_code error = files_.close(handle_)) return fail("Cannot write " + targetName_, error);
  finished_ = true;
  return true;
}

bool OutputFile::commit() {
  if (!finish()) return false;
  // Cleared before the rename, so a later finish or commit without a new create returns false.
  finished_ = false;
  if (std::error_code error = files_.replace(target_, temporaryName_))
    return fail("Cannot replace " + targetName_, error);
  // The temporary name is gone after the rename, so discard must not remove it.
  temporaryName_.clear();
  // The rename gave the name a new file; other names of the old one
  // still lead to the old program.
  const std::uint64_t names = target_.kind == PathKind::WritableFile ? target_.identity.names : 0;
  // names counts the old file's links: 3 gives "had 2 other names", and a missing target counts
  // none.
  if (names == 2)
    note_ = targetName_ + " had another name (a hard link), which keeps the earlier program.";
  else if (names > 2)
    note_ = targetName_ + " had " + std::to_string(names - 1) +
            " other names (hard links), which keep the earlier program.";
  if (identityLoss_.owner || identityLoss_.group || identityLoss_.attributes) {
    if (!note_.empty()) note_ += ' ';
    note_ += targetName_ + " could not keep the earlier file's " + listed(identityLoss_) + ": " +
             identityLoss_.reason.message() + ".";
  }
  releaseTarget();
  return true;
}

// Each step checks state first, so it runs at any stage and again; after commit it only resets
// finished_.
void OutputFile::discard() {
  if (open_) {
    files_.close(handle_);
    open_ = false;
  }
  if (!temporaryName_.empty()) {
    files_.remove(target_, temporaryName_);
    temporaryName_.clear();
  }
  finished_ = false;
  releaseTarget();
}

}  // namespace visor
