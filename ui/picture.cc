/*
 * Finds a named bitmap among the program's resources and delivers it at a requested size.
 * PictureSizes() collects the sizes present through an enumeration callback, and LoadPicture()
 * picks one, loads it and reads its transparent colour from a corner. When the size differs, the
 * pixels go through ReadPixels(), ResamplePicture() and MakeBitmap(). A failure on the way leaves
 * the picture's bitmap null.
 */
#include "picture.h"

#include <algorithm>
#include <cstring>

#include "../lib/wide.h"
#include "picture_scale.h"

namespace ui {
namespace {

struct SizeSearch {
  std::wstring prefix;  // "<NAME>_", upper case as the resource compiler stores names
  std::vector<int> sizes;
};

// Returns TRUE for names it skips as well, since FALSE would end the enumeration. For the prefix
// START_ it takes 24 from START_24 and passes over START_X2.
BOOL CALLBACK CollectSize(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR param) {
  auto& search = *reinterpret_cast<SizeSearch*>(param);
  // A resource known by number has no string behind the pointer to read.
  if (IS_INTRESOURCE(name)) return TRUE;
  const std::wstring found(name);
  if (found.size() <= search.prefix.size() || found.compare(0, search.prefix.size(), search.prefix) != 0) return TRUE;
  const std::wstring digits = found.substr(search.prefix.size());
  // Digits alone, and at most four, so that std::stoi below cannot throw.
  if (digits.size() > 4 || !std::all_of(digits.begin(), digits.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; }))
    return TRUE;
  search.sizes.push_back(std::stoi(digits));
  return TRUE;
}

/// The description of a square 32-bit bitmap of size pixels a side, top row first.
BITMAPINFO SquareBitmapInfo(int size) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = size;
  info.bmiHeader.biHeight = -size;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

/// The pixels of a bitmap as 0x00RRGGBB, top row first.
Pixels ReadPixels(HBITMAP bitmap, int size) {
  BITMAPINFO info = SquareBitmapInfo(size);
  Pixels pixels(static_cast<size_t>(size) * size);
  MemoryDc dc;
  if (!GetDIBits(dc.get(), bitmap, 0, size, pixels.data(), &info, DIB_RGB_COLORS)) return {};
  // The top byte carries no colour, and left in it would spoil the comparison with the transparent
  // colour.
  for (std::uint32_t& p : pixels) p &= 0x00FFFFFF;
  return pixels;
}

/// A 32-bit bitmap of the pixels.
HBITMAP MakeBitmap(const Pixels& pixels, int size) {
  BITMAPINFO info = SquareBitmapInfo(size);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  // The memory belongs to the bitmap and goes with it; the caller owns the handle.
  if (bitmap) std::memcpy(bits, pixels.data(), pixels.size() * sizeof(pixels[0]));
  return bitmap;
}

// A COLORREF holds red in its lowest byte, a pixel in its third: 0x000080FF becomes 0x00FF8000.
std::uint32_t AsPixel(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

}  // namespace

std::vector<int> PictureSizes(const std::string& name) {
  SizeSearch search;
  for (wchar_t c : Utf8ToWide(name)) search.prefix += static_cast<wchar_t>(c >= L'a' && c <= L'z' ? c - 32 : c);
  search.prefix += L'_';
  EnumResourceNamesW(GetModuleHandleW(nullptr), reinterpret_cast<LPCWSTR>(RT_BITMAP), CollectSize,
                     reinterpret_cast<LONG_PTR>(&search));
  // LoadPicture() searches this list with lower_bound, which needs it in ascending order.
  std::sort(search.sizes.begin(), search.sizes.end());
  return search.sizes;
}

Picture LoadPicture(const std::string& name, int size) {
  Picture picture;
  const std::vector<int> sizes = PictureSizes(name);
  if (sizes.empty() || size <= 0) return picture;
  // With sizes 24, 28 and 36, a request for 30 takes 36, and one for 40 also takes 36, the
  // largest.
  const auto larger = std::lower_bound(sizes.begin(), sizes.end(), size);
  const int drawn = larger != sizes.end() ? *larger : sizes.back();
  const std::wstring resource = Utf8ToWide(name + "_" + std::to_string(drawn));
  BitmapHandle bitmap(static_cast<HBITMAP>(
      LoadImageW(GetModuleHandleW(nullptr), resource.c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
  if (!bitmap) return picture;
  {
    // GetDIBits in ReadPixels() requires a bitmap that is not selected into a DC, so the selection
    // is confined to this block.
    MemoryDc dc;
    Selection select(dc.get(), bitmap.get());
    picture.transparent = GetPixel(dc.get(), 0, drawn - 1);
  }
  picture.size = {size, size};
  if (drawn == size) {
    picture.bitmap = std::move(bitmap);
    return picture;
  }
  const Pixels pixels = ResamplePicture(ReadPixels(bitmap.get(), drawn), drawn, size, AsPixel(picture.transparent));
  if (!pixels.empty()) picture.bitmap.Reset(MakeBitmap(pixels, size));
  if (!picture.bitmap) picture.size = {};
  return picture;
}

}  // namespace ui
