#pragma once

#include <cstdint>

namespace visor {

// Where a symbolic link lies, as far as following it is concerned.
struct LinkPlace {
  bool directorySticky = false;
  bool directoryWorldWritable = false;
  std::uint32_t directoryOwner = 0;
  std::uint32_t linkOwner = 0;
};

// Whether a link may be followed, by the rule Linux applies under
// fs.protected_symlinks=1: in a sticky directory that anyone may write to
// (/tmp), only a link of the follower's own or of the directory's owner.
// Elsewhere only those who may write the directory could have placed it.
constexpr bool mayFollowLink(const LinkPlace& place, std::uint32_t follower) {
  return !(place.directorySticky && place.directoryWorldWritable) || place.linkOwner == follower ||
         place.linkOwner == place.directoryOwner;
}

}  // namespace visor
