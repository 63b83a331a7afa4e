#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <system_error>

#include "platform/file_system.h"

namespace visor::testing {

// Files kept in memory, with a failure that can be armed on any operation.
class MemoryFileSystem final : public FileSystem {
 public:
  std::map<std::string, std::string> files;
  std::map<int, std::string> openFiles;  // handle -> path
  int writeCalls = 0;
  std::error_code failWrite;  // returned by the write numbered failWriteAt
  int failWriteAt = 0;        // 1-based; 0: never
  std::error_code failCreate, failSync, failClose, failReplace;
  PathKind targetKind = PathKind::Missing;           // what inspect reports for a missing name
  std::map<std::string, std::string> symbolicLinks;  // name -> where it leads
  std::map<std::string, unsigned> permissions;       // of the files that have some
  std::uint64_t hardLinks = 1;                       // of every existing file
  SaveTarget createdLike;                            // what the last new file was to replace
  int interruptWrites = 0;                           // this many writes fail with EINTR first
  std::size_t shortWriteLimit = 0;                   // when set, a write takes at most this many bytes
  std::function<void()> duringSync;                  // what else happens while the disk is busy
  std::function<void()> afterReplace;

  std::error_code createUnique(std::string_view prefix, const SaveTarget& replacing, std::string& path,
                               Handle& handle) override {
    if (failCreate) return failCreate;
    createdLike = replacing;
    path = std::string(prefix) + std::to_string(++created_);
    files[path];
    handle = created_;
    openFiles[handle] = path;
    return {};
  }
  std::error_code write(Handle handle, const char* data, std::size_t size, std::size_t& written) override {
    ++writeCalls;
    written = 0;
    if (interruptWrites > 0) {
      --interruptWrites;
      return std::make_error_code(std::errc::interrupted);
    }
    if (failWriteAt != 0 && writeCalls >= failWriteAt) return failWrite;
    written = shortWriteLimit != 0 && size > shortWriteLimit ? shortWriteLimit : size;
    files[openFiles.at(handle)].append(data, written);
    return {};
  }
  std::error_code sync(Handle) override {
    if (duringSync) duringSync();
    return failSync;
  }
  std::error_code close(Handle handle) override {
    openFiles.erase(handle);
    return failClose;
  }
  std::error_code replace(const std::string& from, const std::string& to) override {
    if (failReplace) return failReplace;
    files[to] = files[from];
    files.erase(from);
    if (afterReplace) afterReplace();
    return {};
  }
  std::error_code remove(const std::string& path) override {
    files.erase(path);
    return {};
  }
  SaveTarget inspect(const std::string& name) override {
    SaveTarget target;
    target.path = symbolicLinks.count(name) != 0 ? symbolicLinks[name] : name;
    if (files.count(target.path) == 0) {
      target.kind = targetKind;
      return target;
    }
    target.kind = PathKind::WritableFile;
    target.permissions = permissions.count(target.path) != 0 ? permissions[target.path] : 0644;
    target.names = hardLinks;
    return target;
  }

 private:
  int created_ = 0;
};

}  // namespace visor::testing
