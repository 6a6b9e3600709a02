#include "bit_button.h"

#include <commctrl.h>
#include <uxtheme.h>
#include <vssym32.h>

#include <vector>

#include "../lib/wide.h"
#include "application.h"
#include "form.h"
#include "picture.h"

namespace ui {
namespace {

/// Raster operation that paints the selected brush where the source is 1 and keeps the target elsewhere.
constexpr DWORD kBrushWhereSourceIsSet = 0x00E20746;

/// Picture pixels at or above this brightness (0 to 255) drop out of the embossed picture, as the light
/// fills and highlights do; the darker outlines and colours stay.
constexpr int kEmbossBrightness = 160;

/// A one-bit bitmap of the picture's shape for the embossed picture: 1 where a pixel is neither the
/// transparent colour nor light.
HBITMAP MakeShape(HBITMAP picture, Size size, COLORREF transparent) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = size.width;
  info.bmiHeader.biHeight = -size.height;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  std::vector<RGBQUAD> pixels(static_cast<size_t>(size.width) * size.height);
  MemoryDc dc;
  if (!GetDIBits(dc.get(), picture, 0, size.height, pixels.data(), &info, DIB_RGB_COLORS)) return nullptr;
  int stride = (size.width + 15) / 16 * 2;  // rows of a one-bit bitmap are whole 16-bit words
  std::vector<BYTE> bits(static_cast<size_t>(stride) * size.height, 0);
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) {
      const RGBQUAD& p = pixels[static_cast<size_t>(y) * size.width + x];
      if (RGB(p.rgbRed, p.rgbGreen, p.rgbBlue) == transparent) continue;
      int brightness = (299 * p.rgbRed + 587 * p.rgbGreen + 114 * p.rgbBlue) / 1000;
      if (brightness < kEmbossBrightness) bits[static_cast<size_t>(y) * stride + x / 8] |= 0x80 >> (x % 8);
    }
  }
  return CreateBitmap(size.width, size.height, 1, 1, bits.data());
}

SIZE TextSize(HDC dc, const std::wstring& text) {
  SIZE size{0, 0};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return size;
}

// A caption as drawn: "&" marks the access key, drawn underlined, and "&&" stands for "&" itself.
std::wstring ShownCaption(const std::wstring& caption) {
  std::wstring shown;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == L'&' && i + 1 < caption.size()) ++i;
    shown += caption[i];
  }
  return shown;
}

}  // namespace

BitButton::BitButton(Form& parent, const BitButtonArgs& args) : args_(args), caption_(Utf8ToWide(args.caption)) {
  CreateChild(parent, "BUTTON", WS_TABSTOP | BS_OWNERDRAW, 0, args.bounds, args.id, args.caption);
  MakeFontAndPicture();
  if (!args.tooltip.empty()) parent.AddTooltip(*this, args.tooltip);
  SetWindowSubclass(Handle(), &BitButton::Subclass, 0, reinterpret_cast<DWORD_PTR>(this));
}

void BitButton::MakeFontAndPicture() {
  const Form& form = Parent();
  FontHandle font = MakeFont(args_.font_face, form.Scale(args_.font_height), args_.bold);
  SetFont(font.get());
  font_ = std::move(font);  // the old font is deleted once the button has the new one
  shape_.Reset();
  picture_size_ = {};
  Picture picture = args_.picture.empty() ? Picture{} : LoadPicture(args_.picture, form.Scale(args_.picture_size));
  picture_ = std::move(picture.bitmap);
  if (picture_) {
    picture_size_ = picture.size;
    transparent_ = picture.transparent;
    shape_.Reset(MakeShape(picture_.get(), picture_size_, transparent_));
  }
}

void BitButton::ApplyDpi() {
  PlaceAtDpi();
  MakeFontAndPicture();
  InvalidateRect(Handle(), nullptr, TRUE);
}

void BitButton::SetCaptionAndPicture(const std::string& caption, const std::string& picture,
                                     const std::string& tooltip) {
  args_.caption = caption;
  args_.picture = picture;
  caption_ = Utf8ToWide(caption);
  SetText(caption);
  MakeFontAndPicture();
  if (!tooltip.empty()) {
    args_.tooltip = tooltip;
    Parent().SetTooltipText(*this, tooltip);
  }
  RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

BitButton::~BitButton() {
  if (IsWindow(Handle())) RemoveWindowSubclass(Handle(), &BitButton::Subclass, 0);
}

PictureAndCaption BitButton::Layout() const {
  RECT client;
  GetClientRect(Handle(), &client);
  SIZE text;
  {
    WindowDc dc(Handle());
    Selection select(dc.get(), font_.get());
    text = TextSize(dc.get(), ShownCaption(caption_));
  }
  return PlacePictureAndCaption({client.right, client.bottom}, picture_size_, {text.cx, text.cy},
                                Parent().Scale(kSpacing));
}

bool BitButton::HandleNotification(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
  if (message == WM_COMMAND && HIWORD(wparam) == BN_CLICKED) {
    // A click sent to a disabled button (BM_CLICK from another program) is not one the user could make.
    if (OnClick && Enabled()) RunHandler(OnClick);
    result = 0;
    return true;
  }
  if (message == WM_DRAWITEM) {
    Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lparam));
    result = TRUE;
    return true;
  }
  return false;
}

void BitButton::DrawFrame(HDC dc, RECT& content, UINT state) const {
  bool pressed = state & ODS_SELECTED;
  bool focused = state & ODS_FOCUS;
  if (HTHEME theme = IsAppThemed() ? OpenThemeData(Handle(), L"BUTTON") : nullptr) {
    int part_state = (state & ODS_DISABLED) ? PBS_DISABLED
                     : pressed              ? PBS_PRESSED
                     : focused              ? PBS_DEFAULTED
                                            : PBS_NORMAL;
    RECT whole = content;
    DrawThemeParentBackground(Handle(), dc, &whole);
    DrawThemeBackground(theme, dc, BP_PUSHBUTTON, part_state, &whole, nullptr);
    GetThemeBackgroundContentRect(theme, dc, BP_PUSHBUTTON, part_state, &whole, &content);
    CloseThemeData(theme);
    return;
  }
  // The classic look: a dark frame around the focused button, a flat shadowed frame while pressed.
  if (focused) {
    FrameRect(dc, &content, GetSysColorBrush(COLOR_WINDOWFRAME));
    InflateRect(&content, -1, -1);
  }
  if (pressed) {
    FrameRect(dc, &content, GetSysColorBrush(COLOR_BTNSHADOW));
    InflateRect(&content, -1, -1);
    FillRect(dc, &content, GetSysColorBrush(COLOR_BTNFACE));
  } else {
    DrawFrameControl(dc, &content, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT);
  }
}

void BitButton::DrawPicture(HDC dc, Point at, bool enabled) const {
  if (!picture_) return;
  MemoryDc source(dc);
  if (enabled) {
    Selection select(source.get(), picture_.get());
    TransparentBlt(dc, at.x, at.y, picture_size_.width, picture_size_.height, source.get(), 0, 0,
                   picture_size_.width, picture_size_.height, transparent_);
    return;
  }
  if (!shape_) return;
  // Embossed: the shape in the highlight colour one pixel down and right, then in the shadow colour.
  Selection select(source.get(), shape_.get());
  COLORREF text = SetTextColor(dc, RGB(0, 0, 0));
  COLORREF back = SetBkColor(dc, RGB(255, 255, 255));
  {
    Selection brush(dc, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
    BitBlt(dc, at.x + 1, at.y + 1, picture_size_.width, picture_size_.height, source.get(), 0, 0,
           kBrushWhereSourceIsSet);
  }
  {
    Selection brush(dc, GetSysColorBrush(COLOR_BTNSHADOW));
    BitBlt(dc, at.x, at.y, picture_size_.width, picture_size_.height, source.get(), 0, 0, kBrushWhereSourceIsSet);
  }
  SetTextColor(dc, text);
  SetBkColor(dc, back);
}

void BitButton::Draw(const DRAWITEMSTRUCT& item) const {
  HDC dc = item.hDC;
  bool enabled = !(item.itemState & ODS_DISABLED);
  bool pressed = item.itemState & ODS_SELECTED;
  RECT content = item.rcItem;
  DrawFrame(dc, content, item.itemState);

  Selection font(dc, font_.get());
  SIZE text = TextSize(dc, ShownCaption(caption_));
  PictureAndCaption at = PlacePictureAndCaption({item.rcItem.right - item.rcItem.left, item.rcItem.bottom - item.rcItem.top},
                                                picture_size_, {text.cx, text.cy}, Parent().Scale(kSpacing));
  int shift = pressed ? 1 : 0;  // the content sinks with the pressed button
  DrawPicture(dc, {at.picture.x + shift, at.picture.y + shift}, enabled);

  int mode = SetBkMode(dc, TRANSPARENT);
  COLORREF colour = GetTextColor(dc);
  auto draw_caption = [&](int dx, int dy, COLORREF c) {
    SetTextColor(dc, c);
    RECT place{at.caption.x + shift + dx, at.caption.y + shift + dy, at.caption.x + shift + dx + text.cx,
               at.caption.y + shift + dy + text.cy};
    DrawTextW(dc, caption_.c_str(), static_cast<int>(caption_.size()), &place, DT_SINGLELINE | DT_NOCLIP);
  };
  if (enabled) {
    draw_caption(0, 0, GetSysColor(COLOR_WINDOWTEXT));
  } else {
    draw_caption(1, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    draw_caption(0, 0, GetSysColor(COLOR_BTNSHADOW));
  }
  SetTextColor(dc, colour);
  SetBkMode(dc, mode);

  if ((item.itemState & ODS_FOCUS) && !(item.itemState & ODS_NOFOCUSRECT)) {
    RECT focus = item.rcItem;
    const int inset = Parent().Scale(4);
    InflateRect(&focus, -inset, -inset);
    DrawFocusRect(dc, &focus);
  }
}

LRESULT CALLBACK BitButton::Subclass(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                     DWORD_PTR) {
  // Enter clicks the button that has the focus, as Space does; the form has no default button.
  if (message == WM_GETDLGCODE && lparam) {
    const MSG* msg = reinterpret_cast<const MSG*>(lparam);
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN)
      return DefSubclassProc(window, message, wparam, lparam) | DLGC_WANTMESSAGE;
  }
  if (message == WM_KEYDOWN && wparam == VK_RETURN) {
    if (!(lparam & 0x40000000))  // not a repeat of a held key
      SendMessageA(GetParent(window), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), BN_CLICKED),
                   reinterpret_cast<LPARAM>(window));
    return 0;
  }
  // A press soon after the one before, at the same spot, comes as a double-click, which an owner-drawn
  // button reports as such and never as a click: here it is a press like any other, as on a plain push
  // button. Stop stands where Start was, so a quick Stop after Start is just such a press.
  if (message == WM_LBUTTONDBLCLK) message = WM_LBUTTONDOWN;
  return DefSubclassProc(window, message, wparam, lparam);
}

}  // namespace ui
