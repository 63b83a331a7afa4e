#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

namespace visor::preflight {

// A file under the system's temporary directory, removed again at the end
// of the test that made it.
class ScratchFile {
 public:
  explicit ScratchFile(std::string_view suffix, std::string_view content = {}) {
    // A random name, made anew until it is free: tests of several
    // processes share the directory.
    static std::mt19937_64 random{std::random_device{}()};
    const std::filesystem::path directory = std::filesystem::temp_directory_path();
    do {
      path_ = (directory / ("visor-inspect-test-" + std::to_string(random()))).string();
      path_ += suffix;
    } while (std::filesystem::exists(path_));
    std::ofstream(path_, std::ios::binary) << content;
  }
  ~ScratchFile() { std::remove(path_.c_str()); }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace visor::preflight
