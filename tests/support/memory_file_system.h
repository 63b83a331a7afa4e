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
  // What inspect reports for a name that holds no file, and for a
  // refusal, where and why.
  PathKind targetKind = PathKind::Missing;
  std::string targetAt;
  std::error_code targetError;
  std::map<std::string, std::string> symbolicLinks;  // name -> where it leads
  std::map<std::string, unsigned> permissions;       // of the files that have some
  std::uint64_t hardLinks = 1;                       // of every existing file
  IdentityLoss identityLoss;                         // what carryIdentity could not give
  unsigned carriedMode = 0;                          // what the last new file was given
  int identitiesCarried = 0;
  int heldDirectories = 0;           // inspected and not yet released
  int interruptWrites = 0;           // this many writes fail with EINTR first
  std::size_t shortWriteLimit = 0;   // when set, a write takes at most this many bytes
  std::function<void()> duringSync;  // what else happens while the disk is busy
  std::function<void()> afterReplace;

  SaveTarget inspect(const std::string& name) override {
    SaveTarget target;
    target.linked = symbolicLinks.count(name) != 0;
    const std::string path = target.linked ? symbolicLinks[name] : name;
    const std::size_t slash = path.rfind('/');
    target.directory = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    target.name = path.substr(target.directory.size());
    target.directoryHandle = 100 + heldDirectories++;
    if (files.count(path) == 0) {
      target.kind = targetKind;
      target.at = targetAt;
      target.error = targetError;
      return target;
    }
    const unsigned mode = permissions.count(path) != 0 ? permissions[path] : 0644;
    target.kind = (mode & 0222) == 0 ? PathKind::ReadOnlyFile : PathKind::WritableFile;
    target.identity = {mode, 1000, 1000, hardLinks, {1, std::hash<std::string>{}(path), true}};
    return target;
  }
  void release(SaveTarget& target) override {
    if (target.directoryHandle >= 0) --heldDirectories;
    target.directoryHandle = -1;
  }
  std::error_code createUnique(const SaveTarget& target, std::string& name, Handle& handle) override {
    if (failCreate) return failCreate;
    name = "." + target.name + "-" + std::to_string(++created_);
    files[target.directory + name];
    handle = created_;
    openFiles[handle] = target.directory + name;
    return {};
  }
  IdentityLoss carryIdentity(Handle, const SaveTarget&, unsigned mode) override {
    carriedMode = mode;
    ++identitiesCarried;
    return identityLoss;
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
  std::error_code replace(const SaveTarget& target, const std::string& temporaryName) override {
    if (failReplace) return failReplace;
    files[target.directory + target.name] = files[target.directory + temporaryName];
    files.erase(target.directory + temporaryName);
    if (afterReplace) afterReplace();
    return {};
  }
  std::error_code remove(const SaveTarget& target, const std::string& temporaryName) override {
    files.erase(target.directory + temporaryName);
    return {};
  }

 private:
  int created_ = 0;
};

}  // namespace visor::testing
