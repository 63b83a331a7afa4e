#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/file_system.h"

namespace visor {
namespace {

// A fresh directory made current for one test, removed with what is in it.
class ScratchDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/visor-fs-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    path_ = pattern;
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(path_);
  }

  std::string path_;
  std::filesystem::path previous_;
};

using LinuxFileSystem = ScratchDirectory;

// Each name is followed as the kernel would: links relative to their own
// directory, ".." from where a link led, a final "/" naming a directory.
// What is found is told by the directory the file is in, and its name.
TEST_F(LinuxFileSystem, FollowsAPathOneNameAtATime) {
  std::filesystem::create_directories("prints/old");
  std::ofstream("prints/visor.g") << "x";
  std::filesystem::create_symlink("prints/old", "archive");
  std::filesystem::create_symlink("../visor.g", "prints/old/latest");
  std::filesystem::create_symlink("archive/..", "up");
  std::filesystem::create_symlink(path_ + "/prints", "absolute");
  struct Case {
    std::string path;
    PathKind kind;
    std::string directory, name;
    bool linked;
  } cases[] = {
      {"prints/visor.g", PathKind::WritableFile, "prints/", "visor.g", false},
      {"./prints/../prints/new.g", PathKind::Missing, "prints/../prints/", "new.g", false},
      {"archive/latest", PathKind::WritableFile, "prints/old/../", "visor.g", true},
      {"up/visor.g", PathKind::WritableFile, "prints/old/../", "visor.g", true},
      {"absolute/new.g", PathKind::Missing, path_ + "/prints/", "new.g", true},
      {path_ + "/archive/latest", PathKind::WritableFile, path_ + "/prints/old/../", "visor.g", true},
      {"prints/", PathKind::Directory, "prints/", "", false},
      {"archive", PathKind::Directory, "prints/", "old", true},
      {"prints/visor.g/", PathKind::Unresolvable, "", "", false},
      {"prints/none/new.g", PathKind::Unresolvable, "", "", false},
  };
  FileSystem& files = systemFileSystem();
  for (const Case& c : cases) {
    SaveTarget target = files.inspect(c.path);
    EXPECT_EQ(target.kind, c.kind) << c.path;
    EXPECT_EQ(target.directory, c.directory) << c.path;
    EXPECT_EQ(target.name, c.name) << c.path;
    EXPECT_EQ(target.linked, c.linked) << c.path;
    EXPECT_EQ(target.directoryHandle >= 0, c.kind != PathKind::Unresolvable) << c.path;
    files.release(target);
  }
  SaveTarget notADirectory = files.inspect("prints/visor.g/");
  EXPECT_EQ(notADirectory.at, "prints/visor.g");
  EXPECT_EQ(notADirectory.error, std::errc::not_a_directory);
  SaveTarget missing = files.inspect("prints/none/new.g");
  EXPECT_EQ(missing.at, "prints/none");
  EXPECT_EQ(missing.error, std::errc::no_such_file_or_directory);
}

// The directory found is held: the file is written there even when the
// path that led to it now leads elsewhere.
TEST_F(LinuxFileSystem, WritesInTheDirectoryItFound) {
  std::filesystem::create_directories("first");
  std::filesystem::create_directories("second");
  std::filesystem::create_symlink("first", "prints");
  FileSystem& files = systemFileSystem();
  SaveTarget target = files.inspect("prints/visor.g");
  ASSERT_EQ(target.kind, PathKind::Missing);
  std::filesystem::remove("prints");
  std::filesystem::create_symlink("second", "prints");
  std::string temporary;
  FileSystem::Handle handle = -1;
  ASSERT_FALSE(files.createUnique(target, temporary, handle));
  EXPECT_FALSE(files.close(handle));
  EXPECT_FALSE(files.replace(target, temporary));
  files.release(target);
  EXPECT_TRUE(std::filesystem::exists("first/visor.g"));
  EXPECT_FALSE(std::filesystem::exists("second/visor.g"));
}

}  // namespace
}  // namespace visor
