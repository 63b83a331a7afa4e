/*
 * Runs the system file system and OutputFile against real Windows files, each test inside a
 * scratch directory that the fixture makes current in SetUp and then empties and removes in
 * TearDown. OutputFile is driven through create, append and then commit or discard. The tests
 * check that the target keeps its earlier bytes until the commit, that no temporary file is left
 * behind, and that bytes are written as given. Lower calls on FileSystem (inspect, createUnique,
 * close, remove, replace) are checked for the kind and identity of what stands at a path. They are
 * also checked for failure text and error codes that read as they do on Linux.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/file_system.h"
#include "platform/input_file.h"
#include "save/output_file.h"

namespace visor {
namespace {

// A fresh directory made current for one test, removed with what is in it.
class ScratchDirectory : public ::testing::Test {
 protected:
  // The directory name joins the process id and the test name, so runs and tests do not share one.
  // CreateDirectoryA fails on a name that already exists, and the fatal assertion then keeps the
  // test body from running among leftover files.
  void SetUp() override {
    char temp[MAX_PATH] = {};
    ASSERT_GT(GetTempPathA(MAX_PATH, temp), 0u);
    // For example, the temp path followed by "visor-fs-4242-TemporaryNamesAreNewFilesEachTime".
    // GetTempPathA ends its path with a backslash, so none is added here.
    path_ = std::string(temp) + "visor-fs-" + std::to_string(GetCurrentProcessId()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name();
    ASSERT_TRUE(CreateDirectoryA(path_.c_str(), nullptr)) << GetLastError();
    // The earlier directory is saved so that TearDown can step out before removing the scratch
    // directory, which cannot be removed while it is current.
    GetCurrentDirectoryA(MAX_PATH, previous_);
    ASSERT_TRUE(SetCurrentDirectoryA(path_.c_str()));
  }
  void TearDown() override {
    SetCurrentDirectoryA(previous_);
    // Only the top level is walked, since the tests make nothing nested. The read-only flag is
    // cleared first because DeleteFileA refuses read-only files. The "." and ".." entries also
    // come back, and the failed calls on them are ignored.
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA((path_ + "\\*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        std::string name = path_ + "\\" + entry.cFileName;
        SetFileAttributesA(name.c_str(), FILE_ATTRIBUTE_NORMAL);
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
          RemoveDirectoryA(name.c_str());
        else
          DeleteFileA(name.c_str());
      } while (FindNextFileA(search, &entry));
      FindClose(search);
    }
    // This fails without a word if anything is still left inside, for example a file that is still
    // open.
    RemoveDirectoryA(path_.c_str());
  }

  // Reads the whole file in binary mode, in 4096-byte blocks. A file that cannot be opened reads
  // as "", so a missing file and an empty one look alike here.
  static std::string contents(const char* name) {
    std::string text;
    if (std::FILE* in = std::fopen(name, "rb")) {
      char block[4096];
      for (std::size_t count; (count = std::fread(block, 1, sizeof block, in)) > 0;) text.append(block, count);
      std::fclose(in);
    }
    return text;
  }
  // Binary mode writes "\r\n" as exactly those two bytes. A failed ASSERT_NE returns only from
  // this helper, and the calling test goes on.
  static void makeFile(const char* name, const std::string& text) {
    std::FILE* out = std::fopen(name, "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
  }

  // The absolute path of the scratch directory, with no trailing backslash; tests build paths as
  // path_ + "\\" + name.
  std::string path_;
  // The current directory from before SetUp, restored first in TearDown.
  char previous_[MAX_PATH] = {};
};

using WindowsFileSystem = ScratchDirectory;

// The 20000 lines come to roughly 340 KB. The earlier "earlier\r\n" must survive create and
// append, and it is replaced only by commit.
TEST_F(WindowsFileSystem, ReplacesTheTargetWithExactlyTheBytesWritten) {
  makeFile("dagoma0.g", "earlier\r\n");
  std::string lines;
  for (int i = 0; i < 20000; ++i) lines += "G1 X" + std::to_string(i) + " Y-1.250\n";
  OutputFile file(systemFileSystem(), "dagoma0.g");
  ASSERT_TRUE(file.create()) << file.failure();
  std::string temporary = file.temporaryPath();
  // The temporary name must start with a dot, the target's name and a dash; rfind with position 0
  // tests for that prefix only.
  EXPECT_EQ(temporary.rfind(".dagoma0.g-", 0), 0u) << temporary;
  EXPECT_EQ(contents("dagoma0.g"), "earlier\r\n");  // untouched until the commit
  ASSERT_TRUE(file.append(lines.data(), lines.size()));
  ASSERT_TRUE(file.commit()) << file.failure();
  EXPECT_EQ(contents("dagoma0.g"), lines);  // "\n" stays "\n"
  // INVALID_FILE_ATTRIBUTES means nothing stands at the temporary path any more, because the
  // commit moved it onto the target.
  EXPECT_EQ(GetFileAttributesA(temporary.c_str()), INVALID_FILE_ATTRIBUTES);
}

// These calls return error codes, so ASSERT_FALSE and EXPECT_FALSE mean success. Removing the same
// name a second time reports no_such_file_or_directory rather than succeeding quietly.
TEST_F(WindowsFileSystem, TemporaryNamesAreNewFilesEachTime) {
  FileSystem& files = systemFileSystem();
  SaveTarget target = files.inspect("t");
  std::string first, second;
  FileSystem::Handle a = -1, b = -1;
  ASSERT_FALSE(files.createUnique(target, first, a));
  ASSERT_FALSE(files.createUnique(target, second, b));
  EXPECT_NE(first, second);
  EXPECT_EQ(first.rfind(".t-", 0), 0u) << first;
  EXPECT_FALSE(files.close(a));
  EXPECT_FALSE(files.close(b));
  EXPECT_FALSE(files.remove(target, first));
  EXPECT_EQ(files.remove(target, first), std::errc::no_such_file_or_directory);
  EXPECT_FALSE(files.remove(target, second));
}

// What stands at a path, and which file it is: two names of one file (a
// hard link) are one file, whatever the path.
TEST_F(WindowsFileSystem, TellsWhatStandsAtAPath) {
  // One entry of each kind. The hard link gives "plain" a second name, so its link count is 2.
  makeFile("plain", "x");
  makeFile("locked", "x");
  ASSERT_TRUE(SetFileAttributesA("locked", FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(CreateDirectoryA("folder", nullptr));
  ASSERT_TRUE(CreateHardLinkA("second name", "plain", nullptr)) << GetLastError();
  FileSystem& files = systemFileSystem();
  // NUL and con are device names in any directory and in any letter case, even when reached
  // through "folder\..\". "folder\missing" is Missing even though its parent exists.
  struct Case {
    const char* path;
    PathKind kind;
  } cases[] = {
      {"missing", PathKind::Missing},     {"folder\\missing", PathKind::Missing}, {"plain", PathKind::WritableFile},
      {"locked", PathKind::ReadOnlyFile}, {"folder", PathKind::Directory},        {"NUL", PathKind::Device},
      {"con", PathKind::Device},          {"folder\\..\\NUL", PathKind::Device},
  };
  for (const Case& c : cases) {
    SaveTarget target = files.inspect(c.path);
    EXPECT_EQ(target.kind, c.kind) << c.path;
    files.release(target);
  }
  // identity.names is the link count: 2 for plain, 1 for locked. sameFile matches plain and
  // "second name" whether reached by a relative or an absolute path. identifyInput gives the same
  // id for a file read as input.
  SaveTarget plain = files.inspect("plain");
  SaveTarget second = files.inspect(path_ + "\\second name");
  EXPECT_EQ(plain.identity.names, 2u);
  EXPECT_EQ(files.inspect("locked").identity.names, 1u);
  EXPECT_TRUE(sameFile(plain.identity.id, second.identity.id));
  EXPECT_FALSE(sameFile(plain.identity.id, files.inspect("locked").identity.id));
  EXPECT_TRUE(sameFile(identifyInput("second name"), plain.identity.id));
  // A directory gets no input identity, so known stays false.
  EXPECT_FALSE(identifyInput("folder").known);
  // An absolute path is split into its directory, which keeps the trailing backslash, and the bare
  // name.
  EXPECT_EQ(second.directory, path_ + "\\");
  EXPECT_EQ(second.name, "second name");
}

// A symbolic link is not followed: the rename replaces the link itself,
// and the file it led to keeps its bytes.
TEST_F(WindowsFileSystem, ReplacesASymbolicLinkItself) {
  makeFile("elsewhere", "kept");
  // Windows creates symbolic links only with a privilege or developer mode, so the test is skipped
  // where the call fails.
  if (!CreateSymbolicLinkA("dagoma0.g", "elsewhere", 0)) GTEST_SKIP() << "no symbolic links here: " << GetLastError();
  OutputFile file(systemFileSystem(), "dagoma0.g");
  ASSERT_TRUE(file.create()) << file.failure();
  ASSERT_TRUE(file.append("G28\n", 4));
  ASSERT_TRUE(file.commit()) << file.failure();
  // Reading both names shows that the link was replaced by a regular file and that nothing was
  // written through it.
  EXPECT_EQ(contents("dagoma0.g"), "G28\n");
  EXPECT_EQ(contents("elsewhere"), "kept");
}

// finish does not put the new bytes under the name. discard after it removes the temporary file
// and leaves pic.png as it was.
TEST_F(WindowsFileSystem, ADiscardedFileLeavesTheEarlierOne) {
  makeFile("pic.png", "earlier");
  OutputFile file(systemFileSystem(), "pic.png");
  ASSERT_TRUE(file.create()) << file.failure();
  const std::string temporary = file.temporaryPath();
  ASSERT_TRUE(file.append("half a picture", 14));
  ASSERT_TRUE(file.finish());
  file.discard();
  EXPECT_EQ(contents("pic.png"), "earlier");
  EXPECT_EQ(GetFileAttributesA(temporary.c_str()), INVALID_FILE_ATTRIBUTES);
}

// A read-only file and a device name are both refused by create, before any temporary file is
// made, with the same wording as on Linux.
TEST_F(WindowsFileSystem, FailuresReadAsOnLinux) {
  makeFile("dagoma0.g", "earlier");
  ASSERT_TRUE(SetFileAttributesA("dagoma0.g", FILE_ATTRIBUTE_READONLY));
  OutputFile refused(systemFileSystem(), "dagoma0.g");
  EXPECT_FALSE(refused.create());
  EXPECT_EQ(refused.failure(), "Cannot replace dagoma0.g: the file is read-only; it was left as it was.");

  OutputFile device(systemFileSystem(), "NUL");
  EXPECT_FALSE(device.create());
  EXPECT_EQ(device.failure(),
            "Cannot write NUL: a device of that name is in the way; only a regular file is replaced.");

  // A directory in the way of the rename itself.
  ASSERT_TRUE(CreateDirectoryA("taken", nullptr));
  makeFile("source", "x");
  // A SaveTarget with only a name, relative to the current directory. Renaming "source" onto the
  // directory "taken" fails, the failure reads as permission_denied with Linux's message, and
  // source keeps its byte.
  SaveTarget taken;
  taken.name = "taken";
  std::error_code error = systemFileSystem().replace(taken, "source");
  EXPECT_EQ(error, std::errc::permission_denied) << error.message();
  EXPECT_EQ(error.message(), "Permission denied");
  EXPECT_EQ(contents("source"), "x");
}

}  // namespace
}  // namespace visor
