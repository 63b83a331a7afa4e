#include "preflight/views/view_raster.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace visor::preflight {

ViewRaster::ViewRaster(int side, int finestExponent) : side_(side), finestExponent_(finestExponent) {}

ViewRaster::Box ViewRaster::drawnBox() const {
  return {u_.indexOf(uSeen_.min), rowOf(vSeen_.max), u_.indexOf(uSeen_.max), rowOf(vSeen_.min)};
}

void ViewRaster::fitWindows(int minExponent) {
  const int exponent = std::max(exponentToHold(uSeen_.min, uSeen_.max, side_, minExponent),
                                exponentToHold(vSeen_.min, vSeen_.max, side_, minExponent));
  u_ = centredWindow(uSeen_.min, uSeen_.max, side_, exponent);
  v_ = centredWindow(vSeen_.min, vSeen_.max, side_, exponent);
}

std::uint64_t ViewRaster::addLine(double u0, double v0, double u1, double v1, std::uint16_t code) {
  const bool first = codes_.empty();
  const bool outside = !first && (!holds(u0, v0) || !holds(u1, v1));
  const Box before = outside ? drawnBox() : Box{};
  const LatticeWindow oldU = u_, oldV = v_;
  for (const double u : {u0, u1}) uSeen_.include(u);
  for (const double v : {v0, v1}) vSeen_.include(v);
  if (first) {
    fitWindows(finestExponent_);
    codes_.assign(static_cast<std::size_t>(side_) * static_cast<std::size_t>(side_), 0);
  } else if (outside) {
    fitWindows(u_.exponent());
    merge(before, oldU, oldV);
  }
  return drawLine(u_.indexOf(u0), rowOf(v0), u_.indexOf(u1), rowOf(v1), code);
}

std::uint64_t ViewRaster::drawLine(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
                                   std::uint16_t code) {
  // The longer axis advances a pixel a step, the other by a fixed-point
  // fraction (32 bits after the point) from the middle of its pixel.
  const std::int64_t dx = x1 - x0, dy = y1 - y0;
  const std::int64_t steps = std::max(std::abs(dx), std::abs(dy));
  constexpr std::int64_t one = std::int64_t{1} << 32;
  std::uint16_t* const codes = codes_.data();
  const std::int64_t side = side_;
  if (dy == 0) {
    // A row, as every layer is seen from the front: one run of memory.
    std::uint16_t* const row = codes + y0 * side;
    for (std::int64_t x = std::min(x0, x1); x <= std::max(x0, x1); ++x) row[x] = std::max(row[x], code);
  } else if (std::abs(dx) >= std::abs(dy)) {
    const std::int64_t slope = dy * one / steps, stepX = dx > 0 ? 1 : -1;
    std::int64_t y = y0 * one + one / 2;
    for (std::int64_t x = x0, step = 0; step <= steps; ++step, x += stepX, y += slope) {
      std::uint16_t& pixel = codes[(y >> 32) * side + x];
      pixel = std::max(pixel, code);
    }
  } else {
    const std::int64_t slope = dx * one / steps, stepRow = dy > 0 ? side : -side;
    std::int64_t x = x0 * one + one / 2;
    std::uint16_t* row = codes + y0 * side;
    for (std::int64_t step = 0; step <= steps; ++step, row += stepRow, x += slope) {
      std::uint16_t& pixel = row[x >> 32];
      pixel = std::max(pixel, code);
    }
  }
  return static_cast<std::uint64_t>(steps) + 1;
}

void ViewRaster::coarsen() {
  if (empty()) return;
  const Box before = drawnBox();
  const LatticeWindow oldU = u_, oldV = v_;
  u_ = centredWindow(uSeen_.min, uSeen_.max, side_, oldU.exponent() + 1);
  v_ = centredWindow(vSeen_.min, vSeen_.max, side_, oldU.exponent() + 1);
  merge(before, oldU, oldV);
}

// In place, as a second raster would double the memory: first each block
// of pixels that becomes one is merged into the block's first corner
// (rows and columns only move towards the start), then the merged drawing
// moves to where the new window has it, then the rest is cleared.
void ViewRaster::merge(const Box& before, const LatticeWindow& oldU, const LatticeWindow& oldV) {
  const auto columnNow = [&](std::int64_t column) { return oldU.indexIn(u_, column); };
  const auto rowNow = [&](std::int64_t row) { return side_ - 1 - oldV.indexIn(v_, side_ - 1 - row); };
  const std::int64_t width = columnNow(before.right) - columnNow(before.left) + 1;
  const std::int64_t height = rowNow(before.bottom) - rowNow(before.top) + 1;

  for (std::int64_t row = before.top; row <= before.bottom; ++row) {
    for (std::int64_t column = before.left; column <= before.right; ++column) {
      const std::int64_t into = before.left + columnNow(column) - columnNow(before.left);
      std::uint16_t& merged = at(into, row);
      const bool blockStarts = column == before.left || columnNow(column) != columnNow(column - 1);
      merged = blockStarts ? at(column, row) : std::max(merged, at(column, row));
    }
    const std::int64_t into = before.top + rowNow(row) - rowNow(before.top);
    if (into == row) continue;
    std::uint16_t* target = &at(before.left, into);
    const std::uint16_t* source = &at(before.left, row);
    if (row == before.top || rowNow(row) != rowNow(row - 1)) {
      std::memmove(target, source, static_cast<std::size_t>(width) * sizeof *target);
    } else {
      for (std::int64_t column = 0; column < width; ++column) target[column] = std::max(target[column], source[column]);
    }
  }

  const std::int64_t left = columnNow(before.left), top = rowNow(before.top);
  const std::int64_t shiftX = left - before.left, shiftY = top - before.top;
  const auto moveRow = [&](std::int64_t row) {
    const std::int64_t to = row + shiftY;
    if (to < 0 || to >= side_) return;
    const std::int64_t from = std::max<std::int64_t>(before.left, -shiftX);
    const std::int64_t until = std::min<std::int64_t>(before.left + width, side_ - shiftX);
    if (from < until) {
      std::memmove(&at(from + shiftX, to), &at(from, row),
                   static_cast<std::size_t>(until - from) * sizeof(std::uint16_t));
    }
  };
  if (shiftY <= 0) {
    for (std::int64_t row = before.top; row < before.top + height; ++row) moveRow(row);
  } else {
    for (std::int64_t row = before.top + height - 1; row >= before.top; --row) moveRow(row);
  }

  const std::int64_t firstRow = std::max<std::int64_t>(std::min(before.top, top), 0);
  const std::int64_t lastRow = std::min<std::int64_t>(std::max(before.bottom, top + height - 1), side_ - 1);
  const std::int64_t firstColumn = std::max<std::int64_t>(std::min(before.left, left), 0);
  const std::int64_t lastColumn = std::min<std::int64_t>(std::max(before.right, left + width - 1), side_ - 1);
  for (std::int64_t row = firstRow; row <= lastRow; ++row) {
    for (std::int64_t column = firstColumn; column <= lastColumn; ++column) {
      const bool kept = row >= top && row < top + height && column >= left && column < left + width;
      if (!kept) at(column, row) = 0;
    }
  }
}

void ViewRaster::thicken(int width) {
  if (empty() || width <= 1) return;
  // A disc `width` pixels across: the pixels whose middles lie within
  // width / 2 of the middle of a pixel (of a pixel's corner, for an even
  // width), row by row a run from `left` pixels before to `right` after.
  struct Run {
    int dy, left, right;
  };
  std::vector<Run> runs;
  int reach = 0;  // the farthest any run goes, up, down or sideways
  const double centre = width % 2 == 0 ? 0.5 : 0.0;
  const double radiusSquared = width * width / 4.0;
  for (int dy = -width; dy <= width; ++dy) {
    int left = -width - 1, right = -width - 1;
    for (int dx = -width; dx <= width; ++dx) {
      if ((dx - centre) * (dx - centre) + (dy - centre) * (dy - centre) < radiusSquared) {
        left = std::max(left, -dx);
        right = std::max(right, dx);
      }
    }
    if (right < 0) continue;
    runs.push_back({dy, left, right});
    reach = std::max({reach, std::abs(dy), right});
  }

  const Box drawn = drawnBox();
  const std::int64_t first = std::max<std::int64_t>(drawn.left - reach, 0);
  const std::int64_t last = std::min<std::int64_t>(drawn.right + reach, side_ - 1);
  const std::int64_t top = std::max<std::int64_t>(drawn.top - reach, 0);
  const std::int64_t bottom = std::min<std::int64_t>(drawn.bottom + reach, side_ - 1);
  const auto columns = static_cast<std::size_t>(last - first + 1);

  // Each source row is widened a pixel at a time, alternately to the right
  // and to the left, and each width is taken into the output rows whose
  // run it is. Output row r is finished once source row r + reach is in,
  // and only then written over row r, which no later source row needs.
  const int rowsHeld = 2 * reach + 1;
  std::vector<std::uint16_t> widened(columns);
  std::vector<std::uint16_t> outputs(columns * static_cast<std::size_t>(rowsHeld), 0);
  const auto outputRow = [&](std::int64_t row) {
    return outputs.data() + static_cast<std::size_t>((row % rowsHeld + rowsHeld) % rowsHeld) * columns;
  };
  for (std::int64_t source = top - reach; source <= bottom + reach; ++source) {
    if (source >= top && source <= bottom) {
      const std::uint16_t* row = &at(first, source);
      std::copy(row, row + columns, widened.begin());
      for (int left = 0, right = 0; right <= reach; left == right ? ++right : ++left) {
        if (left == right && left > 0) {
          const auto by = static_cast<std::size_t>(left);
          for (std::size_t x = by; x < columns; ++x) widened[x] = std::max(widened[x], row[x - by]);
        } else if (right > left) {
          const auto by = static_cast<std::size_t>(right);
          for (std::size_t x = 0; x + by < columns; ++x) widened[x] = std::max(widened[x], row[x + by]);
        }
        for (const Run& run : runs) {
          if (run.left != left || run.right != right) continue;
          const std::int64_t output = source - run.dy;
          if (output < top || output > bottom) continue;
          std::uint16_t* into = outputRow(output);
          for (std::size_t x = 0; x < columns; ++x) into[x] = std::max(into[x], widened[x]);
        }
      }
    }
    const std::int64_t finished = source - reach;
    if (finished >= top && finished <= bottom) {
      std::uint16_t* done = outputRow(finished);
      std::copy(done, done + columns, &at(first, finished));
      std::fill(done, done + columns, std::uint16_t{0});
    }
  }
}

}  // namespace visor::preflight
