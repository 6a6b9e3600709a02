#pragma once
// Drawing a button picture again at another size: pure arithmetic on pixels, free of <windows.h>.
#include <cstdint>
#include <vector>

namespace ui {

/// The pixels of a square picture, 0x00RRGGBB, row by row from the top.
using Pixels = std::vector<std::uint32_t>;

/// The picture of `from` x `from` pixels drawn at `to` x `to`, by the rule that tools/draw_pictures.py draws
/// with: each new pixel is sampled 4 x 4 times, each sample taking the old pixel under it; a pixel with
/// fewer than half of its samples on drawn (not `transparent`) pixels is transparent, any other the average
/// of the drawn samples. So edges against the transparent colour stay hard and never take on its tint.
Pixels ResamplePicture(const Pixels& pixels, int from, int to, std::uint32_t transparent);

}  // namespace ui
