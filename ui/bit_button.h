#pragma once
#include <functional>
#include <string>

#include "control.h"
#include "gdi.h"

namespace ui {

struct BitButtonArgs {
  Bounds bounds;
  int id = 0;
  std::string caption;
  /// The picture of the program's resources (LoadPicture); its bottom-left pixel's colour is transparent.
  std::string picture;
  int picture_size = 24;  // at 96 DPI, like every length of the design
  std::string tooltip;
  std::string font_face = "Arial";
  int font_height = 15;
  bool bold = true;
};

/// A push button that we draw: its picture left of its caption, 4 pixels apart (at 96 DPI), the pair
/// centred; an embossed picture and caption while disabled. Its font and picture follow its form's DPI, the
/// picture drawn at the size it is shown. Clicked by the mouse, or by Space or Enter while it has the focus;
/// never while disabled.
class BitButton : public Control {
 public:
  static constexpr int kSpacing = 4;

  BitButton(Form& parent, const BitButtonArgs& args);
  ~BitButton() override;

  std::function<void()> OnClick;

  /// Shows another caption and picture (and tooltip, when not empty) in the same place and size, as a
  /// button that changes its meaning does (Start that becomes Stop); drawn anew at once.
  void SetCaptionAndPicture(const std::string& caption, const std::string& picture, const std::string& tooltip = {});

  bool HandleNotification(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override;
  void ApplyDpi() override;

  /// Where the picture and the caption are drawn in the button's client area while it is not pressed.
  PictureAndCaption Layout() const;
  /// The size the picture is drawn at.
  Size PictureSize() const { return picture_size_; }
  HFONT Font() const { return font_.get(); }

 private:
  /// The font and the picture at the form's DPI.
  void MakeFontAndPicture();
  void Draw(const DRAWITEMSTRUCT& item) const;
  void DrawFrame(HDC dc, RECT& content, UINT state) const;
  void DrawPicture(HDC dc, Point at, bool enabled) const;
  static LRESULT CALLBACK Subclass(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR id,
                                   DWORD_PTR self);

  BitButtonArgs args_;
  std::wstring caption_;
  FontHandle font_;
  BitmapHandle picture_;
  BitmapHandle shape_;  // one bit per pixel: 1 where the picture is dark enough to show when embossed
  Size picture_size_;
  COLORREF transparent_ = 0;
};

}  // namespace ui
