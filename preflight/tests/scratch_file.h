#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace visor::inspect {

// A file under the system's temporary directory, removed again at the end
// of the test that made it.
class ScratchFile {
 public:
  explicit ScratchFile(std::string_view suffix, std::string_view content = {}) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "visor-inspect-test-XXXXXX").string();
    pattern += suffix;
    const int fd = ::mkstemps(pattern.data(), static_cast<int>(suffix.size()));
    if (fd >= 0) ::close(fd);
    path_ = pattern;
    std::ofstream(path_, std::ios::binary) << content;
  }
  ~ScratchFile() { std::remove(path_.c_str()); }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace visor::inspect
