#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/line_sink.h"

namespace visor::testing {

// Every line the generator sends, kept compactly enough for a whole program.
class LineLog final : public LineSink {
 public:
  bool sendLine(const char* text, std::size_t length) override {
    starts_.push_back(text_.size());
    text_.append(text, length);
    return true;
  }
  std::size_t size() const { return starts_.size(); }
  std::string_view line(std::size_t index) const {
    std::size_t end = index + 1 < starts_.size() ? starts_[index + 1] : text_.size();
    return std::string_view(text_).substr(starts_[index], end - starts_[index]);
  }
  bool contains(std::string_view wanted) const {
    for (std::size_t i = 0; i < size(); ++i)
      if (line(i) == wanted) return true;
    return false;
  }

 private:
  std::string text_;
  std::vector<std::size_t> starts_;
};

}  // namespace visor::testing
