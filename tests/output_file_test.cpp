/*
 * Tests OutputFile, which writes a program into a temporary file and replaces the target only on
 * commit, so the earlier contents stay until commit succeeds. The calls go create, then append,
 * then commit, or discard after a failure. MemoryFileSystem injects interrupted and short writes,
 * failures at each step, symbolic and hard links, and targets that cannot be replaced. The checks
 * cover the resulting contents, the failure() and note() texts, and that no temporary file is left
 * behind.
 */
#include "platform/output_file.h"

#include <gtest/gtest.h>

#include <string>

#include "support/memory_file_system.h"

namespace visor {
namespace {

using testing::MemoryFileSystem;

// Each line is 24 bytes or more, e.g. "G1 F230 E0.000 X-71.000\n", so 20000 lines make several
// hundred kilobytes.
std::string program(std::size_t lines) {
  std::string text;
  for (std::size_t i = 0; i < lines; ++i) text += "G1 F230 E" + std::to_string(i) + ".000 X-71.000\n";
  return text;
}

void appendByLines(OutputFile& file, const std::string& text, bool& ok) {
  ok = true;
  // Appends one line per call and stops at the first failure, leaving ok false.
  for (std::size_t at = 0; at < text.size() && ok;) {
    // Every line of program() ends in a newline, so end lands one past it.
    std::size_t end = text.find('\n', at) + 1;
    ok = file.append(text.data() + at, end - at);
    at = end;
  }
}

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
    // Until commit, the earlier contents stay under the name.
    EXPECT_EQ(files.files["dagoma0.g"], "old");
    ASSERT_TRUE(file.commit());
  }
  EXPECT_EQ(files.files["dagoma0.g"], text);
  EXPECT_EQ(files.files.size(), 1u);  // no temporary file left
}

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
    // commit runs only when every append succeeded; either way the armed failure must make the
    // sequence fail.
    if (ok) ok = file.commit();
    EXPECT_FALSE(ok);
    // Write, sync and close failures read "Cannot write", and a failed rename reads "Cannot
    // replace", each followed by the error's text.
    EXPECT_EQ(file.failure(), c.message);
    // After a failure, discard leaves no temporary file behind and the earlier file untouched.
    file.discard();
    EXPECT_EQ(files.files.size(), 1u);
    EXPECT_EQ(files.files["dagoma0.g"], "old");
  }
}

// A symbolic link leads to the file that is replaced, beside which the
// temporary file is made; the earlier file's permissions carry over, and
// names that the rename leaves with the old file are counted.
TEST(OutputFile, KeepsTheIdentityOfTheFileItReplaces) {
  struct Case {
    std::uint64_t names;
    const char* note;
  } cases[] = {
      {1, ""},
      {2, "dagoma0.g had another name (a hard link), which keeps the earlier program."},
      {4, "dagoma0.g had 3 other names (hard links), which keep the earlier program."},
  };
  for (const Case& c : cases) {
    MemoryFileSystem files;
    files.symbolicLinks["dagoma0.g"] = "../prints/visor.g";
    files.files["../prints/visor.g"] = "old";
    files.permissions["../prints/visor.g"] = 0640;
    // The number of names the replaced file had; note() reports the others, so 1 gives no note, 2
    // gives one other name and 4 gives three.
    files.hardLinks = c.names;
    OutputFile file(files, "dagoma0.g");
    ASSERT_TRUE(file.create());
    // The temporary file sits in the link target's directory, its name starting with a dot and the
    // target's name.
    EXPECT_EQ(file.temporaryPath().rfind("../prints/.visor.g-", 0), 0u) << file.temporaryPath();
    EXPECT_EQ(files.createdLike.permissions, 0640u);
    ASSERT_TRUE(file.append("G28\n", 4));
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(files.files["../prints/visor.g"], "G28\n");
    // The link stays a link; only its target gets the new text.
    EXPECT_EQ(files.files.count("dagoma0.g"), 0u);
    EXPECT_EQ(files.files.size(), 1u);
    EXPECT_EQ(file.note(), c.note);
  }
}

TEST(OutputFile, RefusesATargetItCannotReplace) {
  struct Case {
    PathKind kind;
    const char* message;
  } cases[] = {
      {PathKind::ReadOnlyFile, "Cannot replace dagoma0.g: the file is read-only; it was left as it was."},
      {PathKind::Directory, "Cannot write dagoma0.g: a directory of that name is in the way."},
  };
  for (const Case& c : cases) {
    MemoryFileSystem files;
    files.targetKind = c.kind;
    OutputFile file(files, "dagoma0.g");
    // Both kinds are refused at create, before any file is made.
    EXPECT_FALSE(file.create());
    EXPECT_EQ(file.failure(), c.message);
    EXPECT_TRUE(files.files.empty());
  }
  MemoryFileSystem readOnlyDirectory;
  // Making the temporary file fails, and the message names the directory it was to be made in.
  readOnlyDirectory.failCreate = std::make_error_code(std::errc::read_only_file_system);
  OutputFile file(readOnlyDirectory, "dagoma0.g");
  EXPECT_FALSE(file.create());
  EXPECT_EQ(file.failure(),
            "Cannot write dagoma0.g: no temporary file can be made in the current directory: "
            "Read-only file system.");
  readOnlyDirectory.symbolicLinks["dagoma0.g"] = "/media/card/dagoma0.g";
  // The same object is created again after the name became a link, and the message now names the
  // link target's directory, /media/card.
  EXPECT_FALSE(file.create());
  EXPECT_EQ(file.failure(),
            "Cannot write dagoma0.g: no temporary file can be made in /media/card: Read-only file system.");
}

}  // namespace
}  // namespace visor
