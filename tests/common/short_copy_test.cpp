#include "common/short_copy.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace visor {
namespace {

// The overlapping moves must cover every byte of each length and never
// reach past either end.
TEST(ShortCopy, EveryLengthExactlyItsBytes) {
  std::array<char, shortCopyLimit + 1> source{};
  for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<char>('A' + i % 50);
  for (std::size_t count = 0; count <= shortCopyLimit; ++count) {
    std::string target(shortCopyLimit + 32, '#');
    copyShort(target.data() + 16, source.data(), count);
    std::string expected =
        std::string(16, '#') + std::string(source.data(), count) + std::string(shortCopyLimit + 16 - count, '#');
    EXPECT_EQ(target, expected) << "count " << count;
  }
}

}  // namespace
}  // namespace visor
