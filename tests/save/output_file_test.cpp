/*
 * Drives OutputFile against MemoryFileSystem, which keeps files, links and permissions in maps,
 * fails chosen calls when armed, and counts what it was asked to do. create examines the name,
 * following a symbolic link to the file it leads to, and makes a temporary file beside that file
 * with the earlier mode carried over. append writes to it, and commit renames it over the target.
 * A failure at any step leaves the earlier file and, after discard, no temporary file. Notes
 * report hard links and ownership that could not be kept. Targets that are not writable regular
 * files are refused before anything is made.
 */
#include "save/output_file.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/linux/link_rule.h"
#include "support/memory_file_system.h"

namespace visor {
namespace {

using testing::MemoryFileSystem;

// Each line is about 28 bytes, such as "G1 F230 E0.000 X-71.000\n", so 20000 lines come to roughly
// 560 KB.
std::string program(std::size_t lines) {
  std::string text;
  for (std::size_t i = 0; i < lines; ++i) text += "G1 F230 E" + std::to_string(i) + ".000 X-71.000\n";
  return text;
}

// Appends one line per call and stops at the first failure, which ok reports. The text must end
// with "\n": with no newline left, find gives npos, and npos + 1 wraps to 0.
void appendByLines(OutputFile& file, const std::string& text, bool& ok) {
  ok = true;
  for (std::size_t at = 0; at < text.size() && ok;) {
    std::size_t end = text.find('\n', at) + 1;
    ok = file.append(text.data() + at, end - at);
    at = end;
  }
}

// The old bytes stay under dagoma0.g through every append. Only commit puts the new program there.
TEST(OutputFile, AppearsUnderItsNameOnlyWhenComplete) {
  MemoryFileSystem files;
  files.files["dagoma0.g"] = "old";
  files.interruptWrites = 2;     // EINTR is retried
  files.shortWriteLimit = 5000;  // and short writes go on where they stopped
  const std::string text = program(20000);
  {
    OutputFile file(files, "dagoma0.g");
    ASSERT_TRUE(file.create());
    bool ok = false;
    appendByLines(file, text, ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(files.files["dagoma0.g"], "old");
    ASSERT_TRUE(file.commit());
  }
  EXPECT_EQ(files.files["dagoma0.g"], text);
  EXPECT_EQ(files.files.size(), 1u);  // no temporary file left
}

// Each case arms one failing step. The message names the stage: "Cannot write" for a write, sync
// or close, and "Cannot replace" for the rename, followed by the error's own message.
TEST(OutputFile, FailuresLeaveTheEarlierFileAndNoTemporaryFile) {
  const auto noSpace = std::make_error_code(std::errc::no_space_on_device);
  const auto io = std::make_error_code(std::errc::io_error);
  struct Case {
    const char* name;
    void (*arm)(MemoryFileSystem&, std::error_code);
    std::error_code error;
    const char* message;
  } cases[] = {
      {"write", [](MemoryFileSystem& f, std::error_code e) { f.failWriteAt = 3, f.failWrite = e; }, noSpace,
       "Cannot write dagoma0.g: No space left on device."},
      {"sync", [](MemoryFileSystem& f, std::error_code e) { f.failSync = e; }, io,
       "Cannot write dagoma0.g: Input/output error."},
      {"close", [](MemoryFileSystem& f, std::error_code e) { f.failClose = e; }, noSpace,
       "Cannot write dagoma0.g: No space left on device."},
      {"rename", [](MemoryFileSystem& f, std::error_code e) { f.failReplace = e; },
       std::make_error_code(std::errc::permission_denied), "Cannot replace dagoma0.g: Permission denied."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryFileSystem files;
    files.files["dagoma0.g"] = "old";
    c.arm(files, c.error);
    OutputFile file(files, "dagoma0.g");
    ASSERT_TRUE(file.create());
    bool ok = false;
    appendByLines(file, program(20000), ok);
    // Commit is tried only when every append succeeded, so the failure that is seen comes from the
    // armed step.
    if (ok) ok = file.commit();
    EXPECT_FALSE(ok);
    EXPECT_EQ(file.failure(), c.message);
    // discard after a failure removes the temporary file, which leaves just the old file in the
    // map.
    file.discard();
    EXPECT_EQ(files.files.size(), 1u);
    EXPECT_EQ(files.files["dagoma0.g"], "old");
  }
}

// A symbolic link leads to the file that is replaced, beside which the
// temporary file is made; the earlier file's permissions carry over without
// set-user-ID, set-group-ID and sticky bits, and names that the rename
// leaves with the old file are counted, as is what could not be carried.
TEST(OutputFile, KeepsTheIdentityOfTheFileItReplaces) {
  // Carried modes lose bits 04000, 02000 and 01000, so 06755 becomes 0755 and 01666 becomes 0666.
  // hardLinks is the target's name count: the note tells of each name beyond the first, for
  // example 4 gives "3 other names". The three IdentityLoss flags name owner, group and extended
  // attributes in that order, and their error ends the note.
  const auto notPermitted = std::make_error_code(std::errc::operation_not_permitted);
  struct Case {
    unsigned mode, carried;
    std::uint64_t names;
    IdentityLoss loss;
    const char* note;
  } cases[] = {
      {0640, 0640, 1, {}, ""},
      {06755, 0755, 1, {}, ""},
      {01666, 0666, 1, {}, ""},
      {0640, 0640, 2, {}, "dagoma0.g had another name (a hard link), which keeps the earlier program."},
      {0640, 0640, 4, {}, "dagoma0.g had 3 other names (hard links), which keep the earlier program."},
      {0600,
       0600,
       1,
       {true, false, false, notPermitted},
       "dagoma0.g could not keep the earlier file's owner: Operation not permitted."},
      {0600,
       0600,
       2,
       {true, true, true, notPermitted},
       "dagoma0.g had another name (a hard link), which keeps the earlier program. dagoma0.g could not keep the "
       "earlier file's owner, group and extended attributes: Operation not permitted."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    MemoryFileSystem files;
    files.symbolicLinks["dagoma0.g"] = "../prints/visor.g";
    files.files["../prints/visor.g"] = "old";
    files.permissions["../prints/visor.g"] = c.mode;
    files.hardLinks = c.names;
    files.identityLoss = c.loss;
    OutputFile file(files, "dagoma0.g");
    ASSERT_TRUE(file.create());
    // The temporary file is made beside the file the link leads to, in ../prints, not beside the
    // link.
    EXPECT_EQ(file.temporaryPath().rfind("../prints/.visor.g-", 0), 0u) << file.temporaryPath();
    EXPECT_EQ(files.carriedMode, c.carried);
    ASSERT_TRUE(file.append("G28\n", 4));
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(files.files["../prints/visor.g"], "G28\n");
    // The link name never becomes a file, so the link itself is left in place.
    EXPECT_EQ(files.files.count("dagoma0.g"), 0u);
    EXPECT_EQ(files.files.size(), 1u);
    EXPECT_EQ(file.note(), c.note);
    // Whatever directory create held is given back once the commit is done.
    EXPECT_EQ(files.heldDirectories, 0);
  }
}

// With no earlier file nothing is carried, and a commit with no appends still makes dagoma0.g.
TEST(OutputFile, ANewFileTakesNoIdentity) {
  MemoryFileSystem files;
  OutputFile file(files, "dagoma0.g");
  ASSERT_TRUE(file.create());
  ASSERT_TRUE(file.commit());
  EXPECT_EQ(files.identitiesCarried, 0);
  EXPECT_EQ(files.files.count("dagoma0.g"), 1u);
}

// Only a regular file with write permission is replaced; a link that the
// system would not follow, or a path that cannot be followed, is refused
// before any file is made.
TEST(OutputFile, RefusesATargetItCannotReplace) {
  // Every refusal comes from create. Nothing is made except the read-only case's existing file, no
  // directory stays held, and no identity is carried. ForeignLink and other Unresolvable errors
  // name targetAt. A too_many_symbolic_link_levels error gets a wording of its own.
  struct Case {
    PathKind kind;
    const char* linkedTo;  // where dagoma0.g leads, or nothing
    std::error_code error;
    const char* message;
  } cases[] = {
      {PathKind::ReadOnlyFile, nullptr, {}, "Cannot replace dagoma0.g: the file is read-only; it was left as it was."},
      {PathKind::Directory, nullptr, {}, "Cannot write dagoma0.g: a directory of that name is in the way."},
      {PathKind::Fifo,
       nullptr,
       {},
       "Cannot write dagoma0.g: a FIFO of that name is in the way; only a regular file is replaced."},
      {PathKind::Socket,
       nullptr,
       {},
       "Cannot write dagoma0.g: a socket of that name is in the way; only a regular file is replaced."},
      {PathKind::Device,
       "/dev/null",
       {},
       "Cannot write dagoma0.g: it leads to /dev/null, a device; only a regular file is replaced."},
      {PathKind::Directory,
       "/srv/prints",
       {},
       "Cannot write dagoma0.g: it leads to /srv/prints, a directory; only a regular file is replaced."},
      {PathKind::ForeignLink,
       nullptr,
       {},
       "Cannot write dagoma0.g: the symbolic link /tmp/dagoma0.g belongs to another user in a sticky directory that "
       "anyone may write to, so it is not followed."},
      {PathKind::Unresolvable, nullptr, std::make_error_code(std::errc::too_many_symbolic_link_levels),
       "Cannot write dagoma0.g: it is a loop of symbolic links, or a chain of more than 40."},
      {PathKind::Unresolvable, nullptr, std::make_error_code(std::errc::not_a_directory),
       "Cannot write dagoma0.g: /tmp/dagoma0.g: Not a directory."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    MemoryFileSystem files;
    files.targetKind = c.kind;
    files.targetAt = "/tmp/dagoma0.g";
    files.targetError = c.error;
    if (c.linkedTo != nullptr) files.symbolicLinks["dagoma0.g"] = c.linkedTo;
    if (c.kind == PathKind::ReadOnlyFile) {
      files.files["dagoma0.g"] = "old";
      files.permissions["dagoma0.g"] = 0444;
    }
    OutputFile file(files, "dagoma0.g");
    EXPECT_FALSE(file.create());
    EXPECT_EQ(file.failure(), c.message);
    // Only the read-only case starts with a file, and it must still be there afterwards.
    EXPECT_EQ(files.files.size(), c.kind == PathKind::ReadOnlyFile ? 1u : 0u);
    EXPECT_EQ(files.heldDirectories, 0);
    EXPECT_EQ(files.identitiesCarried, 0);
  }
  // failCreate makes every temporary file fail. With a plain name, the message names the current
  // directory.
  MemoryFileSystem readOnlyDirectory;
  readOnlyDirectory.failCreate = std::make_error_code(std::errc::read_only_file_system);
  OutputFile file(readOnlyDirectory, "dagoma0.g");
  EXPECT_FALSE(file.create());
  EXPECT_EQ(file.failure(),
            "Cannot write dagoma0.g: no temporary file can be made in the current directory: "
            "Read-only file system.");
  // The same object's create is tried again and examines the name afresh. It now follows the new
  // link and names /media/card as the directory it could not write.
  readOnlyDirectory.symbolicLinks["dagoma0.g"] = "/media/card/dagoma0.g";
  EXPECT_FALSE(file.create());
  EXPECT_EQ(file.failure(),
            "Cannot write dagoma0.g: no temporary file can be made in /media/card: Read-only file system.");
  EXPECT_EQ(readOnlyDirectory.heldDirectories, 0);
}

// What examine() found is what create() writes beside: the name is not
// followed a second time.
TEST(OutputFile, WritesWhereTheExaminedNameLed) {
  MemoryFileSystem files;
  files.symbolicLinks["pic.png"] = "pictures/first.png";
  OutputFile file(files, "pic.png");
  // examine holds the directory it found, which heldDirectories shows as 1, until commit releases
  // it.
  ASSERT_TRUE(file.examine());
  EXPECT_EQ(file.target().kind, PathKind::Missing);
  EXPECT_EQ(files.heldDirectories, 1);
  // Changing the link after examine does not move the write: create writes beside
  // pictures/first.png.
  files.symbolicLinks["pic.png"] = "elsewhere/second.png";
  ASSERT_TRUE(file.create());
  ASSERT_TRUE(file.append("png", 3));
  ASSERT_TRUE(file.commit());
  EXPECT_EQ(files.files.count("pictures/first.png"), 1u);
  EXPECT_EQ(files.files.size(), 1u);
  EXPECT_EQ(files.heldDirectories, 0);
}

// The rule Linux applies to links under fs.protected_symlinks=1.
TEST(LinkRule, FollowsOnlyLinksThatNoStrangerCouldHavePlanted) {
  // Only the first case is refused: the directory is sticky, everyone may write to it, and the
  // link belongs to neither the follower nor the directory's owner. If any one of those is
  // missing, the link is followed.
  constexpr std::uint32_t me = 1000, owner = 0, stranger = 65534;
  struct Case {
    bool sticky, worldWritable;
    std::uint32_t linkOwner;
    bool followed;
  } cases[] = {
      {true, true, stranger, false},  // /tmp, planted by another user
      {true, true, me, true},         // /tmp, the follower's own
      {true, true, owner, true},      // /tmp, the directory owner's
      {false, true, stranger, true},  // 0777: the one who could plant it could as well write the file
      {true, false, stranger, true},  // 1775: a group's shared directory
      {false, false, stranger, true},
  };
  // The fields passed are sticky, worldWritable, the directory owner and the link owner, with the
  // follower as the second argument.
  for (const Case& c : cases)
    EXPECT_EQ(mayFollowLink({c.sticky, c.worldWritable, owner, c.linkOwner}, me), c.followed)
        << c.sticky << c.worldWritable << " " << c.linkOwner;
}

}  // namespace
}  // namespace visor
