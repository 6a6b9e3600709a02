#include "picture_scale.h"

namespace ui {
namespace {

constexpr int kSamples = 4;  // along each side of a pixel

/// The old pixel under sample `sample` of new pixel `pixel`, along one side: the sample lies at
/// (pixel + (sample + 1/2) / kSamples) new pixels, which is that times from / to old ones.
int Source(int pixel, int sample, int from, int to) {
  const long long twice_samples = 2LL * (kSamples * pixel + sample) + 1;  // in halves of a sample
  return static_cast<int>(twice_samples * from / (2LL * kSamples * to));
}

}  // namespace

Pixels ResamplePicture(const Pixels& pixels, int from, int to, std::uint32_t transparent) {
  if (from <= 0 || to <= 0 || pixels.size() != static_cast<size_t>(from) * from) return {};
  Pixels result(static_cast<size_t>(to) * to, transparent);
  for (int y = 0; y < to; ++y) {
    for (int x = 0; x < to; ++x) {
      int drawn = 0;
      unsigned sum[3] = {0, 0, 0};
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const std::uint32_t p =
              pixels[static_cast<size_t>(Source(y, sy, from, to)) * from + Source(x, sx, from, to)];
          if (p == transparent) continue;
          ++drawn;
          sum[0] += (p >> 16) & 0xFF;
          sum[1] += (p >> 8) & 0xFF;
          sum[2] += p & 0xFF;
        }
      }
      if (drawn * 2 < kSamples * kSamples) continue;
      std::uint32_t average = 0;
      for (unsigned channel : sum) average = (average << 8) | ((channel + drawn / 2) / drawn);
      // An average of drawn colours that came out as the transparent one would punch a hole: one step off.
      if (average == transparent) average ^= 1;
      result[static_cast<size_t>(y) * to + x] = average;
    }
  }
  return result;
}

}  // namespace ui
