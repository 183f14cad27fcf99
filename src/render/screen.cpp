// The window: the video set-up, the display-mode switch, the surfaces, the picture shown
// and its ground.
#include "render/screen.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "core/version.h"
#include "platform/settings.h"

SDL_Surface* ScreenSurface = nullptr;
SDL_Surface* VideoSurface = nullptr;
TPlacement Placement = {0, 0, ScreenWidth, ScreenHeight};
int DesktopWidth = 0;
int DesktopHeight = 0;
SDL_Surface* PanelSurface = nullptr;
SDL_Surface* MinimapSurface = nullptr;
SDL_Surface* PlaceholderSurface = nullptr;
SDL_Event* EventBuffer = nullptr;
SDL_Rect* BlitRect = nullptr;
TSetVideoMode SetVideoMode = SDL_SetVideoMode;
bool GroundLaid = false;
TSpan DrawnSpans[ScreenHeight];

namespace {

// putenv keeps the string itself, so both live for the whole run. A name without a
// value removes the variable: a stale window position must not beat the centring.
char WindowPosUnset[] = "SDL_VIDEO_WINDOW_POS";
char WindowCentred[] = "SDL_VIDEO_CENTERED=1";

SDL_Surface* CreateSurface(int width, int height) {
  return SDL_CreateRGBSurface(0, width, height, ScreenDepth, 0, 0, 0, 0);
}

// The picture of its own, made at the first scaled mode and kept to the end; and the
// smooth scaler's tables for the full screen's size.
SDL_Surface* PictureSurface = nullptr;
TSmoothScaler Smooth;
// The picture as it was last presented, whether the video surface shows it (not after
// a mode switch), and the rows of this frame that differ from it, with the bands of the
// video surface that show them.
uint32_t ShownPicture[ScreenHeight][ScreenWidth];
bool ShownValid = false;
bool RowChanged[ScreenHeight];
SDL_Rect Bands[ScreenHeight];
// Since the last present: whether the ground was forgotten, whether it was put back, and
// where it changed the picture; the next present compares only those columns and
// DrawnSpans' when it was put back and never forgotten. And whether the picture was
// drawn on at all: until it is, it is the picture shown.
bool GroundForgotten = true;
bool GroundRestored = false;
TSpan RestoredSpans[ScreenHeight];
bool PictureDrawn = true;
// What was drawn over the panel surface since an image last covered it whole, and that
// image; null before the first.
TSpan PanelSpans[ScreenHeight];
const SDL_Surface* PanelImageLaid = nullptr;

void Widen(TSpan& span, int left, int right) {
  if (left >= right) return;
  if (span.Left >= span.Right)
    span = {int16_t(left), int16_t(right)};
  else
    span = {std::min(span.Left, int16_t(left)), std::max(span.Right, int16_t(right))};
}

// The columns left..right - 1 of rows top..bottom - 1 of `surface`, which lies at the
// picture's top-left corner, widened in `spans`.
void WidenBox(TSpan* spans, const SDL_Surface* surface, int left, int top, int right, int bottom) {
  left = std::max(left, 0), top = std::max(top, 0);
  right = std::min({right, surface->w, ScreenWidth}), bottom = std::min({bottom, surface->h, ScreenHeight});
  for (int y = top; y < bottom; ++y) Widen(spans[y], left, right);
}

bool DesktopHoldsPicture() { return DesktopWidth >= ScreenWidth && DesktopHeight >= ScreenHeight; }

// The picture is stretched past its whole factor: full screen, fit, a screen not 4:3.
bool Stretched() { return Placement.Width != ScreenWidth * WholeFactor(VideoSurface->w, VideoSurface->h); }

// Sets the mode Fullscreen asks for and the picture that goes with it; ScreenSurface is
// null when either cannot be had.
void SetMode() {
  if (Fullscreen && DesktopHoldsPicture())
    VideoSurface = SetVideoMode(DesktopWidth, DesktopHeight, ScreenDepth, SDL_FULLSCREEN);
  else if (Fullscreen)
    VideoSurface = SetVideoMode(ScreenWidth, ScreenHeight, ScreenDepth, SDL_FULLSCREEN);
  else
    VideoSurface = SetVideoMode(ScreenWidth * ShownScale(), ScreenHeight * ShownScale(), ScreenDepth, 0);
  ScreenSurface = VideoSurface;
  ShownValid = false;
  ForgetGround();
  if (!VideoSurface) return;
  Placement = PlacePicture(VideoSurface->w, VideoSurface->h, Fullscreen && FullscreenFit);
  const SDL_PixelFormat& f = *VideoSurface->format;
  if (!PictureSurface)
    PictureSurface =
        SDL_CreateRGBSurface(SDL_SWSURFACE, ScreenWidth, ScreenHeight, ScreenDepth, f.Rmask, f.Gmask, f.Bmask, f.Amask);
  ScreenSurface = PictureSurface;
  if (!PictureSurface) return;
  if (Stretched()) PrepareSmooth(Smooth, Placement.Width, Placement.Height);
  SDL_FillRect(VideoSurface, nullptr, 0);  // the borders: black once, no frame draws there
}

}  // namespace

int ShownScale() { return WindowScale ? WindowScale : LargestWindowScale(DesktopWidth, DesktopHeight); }

void ToggleVideoMode() {
  bool hadScreen = ScreenSurface != nullptr;
  Fullscreen = !Fullscreen;
  SetMode();
  // At start-up there is no previous mode and the failure is fatal there. During play
  // the old screen is already gone, so go back to the mode that worked; if even that
  // is refused there is nothing left to draw on and the loop must end.
  if (ScreenSurface || !hadScreen) return;
  Fullscreen = !Fullscreen;
  SetMode();
  if (!ScreenSurface) Running = false;
}

void PresentScreen() {
  if (!ScreenSurface) return;
  // Only the rows that changed since the last present are scaled and sent: most of a
  // frame is the frame before (in the lobby all of it), and the X server copies only
  // what it is sent. A frame that put its ground back changed only where it put it back
  // and drew over it.
  const bool spans = ShownValid && GroundRestored && !GroundForgotten;
  bool changed = false;
  for (int y = 0; y < ScreenHeight; ++y) {
    const uint8_t* row = static_cast<const uint8_t*>(ScreenSurface->pixels) + y * ScreenSurface->pitch;
    if (spans) {
      TSpan s = RestoredSpans[y];
      Widen(s, DrawnSpans[y].Left, DrawnSpans[y].Right);
      RowChanged[y] = s.Left < s.Right &&
                      std::memcmp(row + 4 * s.Left, &ShownPicture[y][s.Left], 4 * size_t(s.Right - s.Left)) != 0;
    } else {
      RowChanged[y] = !ShownValid || std::memcmp(row, ShownPicture[y], sizeof ShownPicture[y]) != 0;
    }
    if (RowChanged[y]) std::memcpy(ShownPicture[y], row, sizeof ShownPicture[y]);
    changed = changed || RowChanged[y];
  }
  std::fill(std::begin(RestoredSpans), std::end(RestoredSpans), TSpan{});
  GroundForgotten = GroundRestored = PictureDrawn = false;
  if (!changed) return;  // the window shows the picture already
  if (SDL_MUSTLOCK(VideoSurface) && SDL_LockSurface(VideoSurface) != 0) {
    ShownValid = false;  // the rows just taken were never shown
    return;
  }
  const int pitch = VideoSurface->pitch / 4;
  uint32_t* target = static_cast<uint32_t*>(VideoSurface->pixels) + Placement.Y * pitch + Placement.X;
  const uint32_t* picture = static_cast<const uint32_t*>(ScreenSurface->pixels);
  if (Stretched())
    ScaleSmooth(Smooth, picture, ScreenSurface->pitch / 4, target, pitch, RowChanged);
  else
    ScaleWhole(picture, ScreenSurface->pitch / 4, target, pitch, WholeFactor(VideoSurface->w, VideoSurface->h),
               RowChanged);
  if (SDL_MUSTLOCK(VideoSurface)) SDL_UnlockSurface(VideoSurface);
  if (!ShownValid) {
    SDL_Flip(VideoSurface);  // the borders too, once
    ShownValid = true;
    return;
  }
  int bands = 0;
  for (int first = 0, end = 0; first < ScreenHeight; first = end) {
    for (end = first + 1; end < ScreenHeight && RowChanged[end] == RowChanged[first];) ++end;
    if (!RowChanged[first]) continue;
    int from = 0, to = 0;
    RowsShowing(Placement.Height, first, end, from, to);
    Bands[bands++] = {Sint16(Placement.X), Sint16(Placement.Y + from), Uint16(Placement.Width), Uint16(to - from)};
  }
  if (bands > 0) SDL_UpdateRects(VideoSurface, bands, Bands);
}

void LayGround() {
  if (!CopiesPlainly(ScreenSurface, PanelSurface)) return;
  GroundLaid = true;
  PictureDrawn = true;  // by the fog
  std::fill(std::begin(DrawnSpans), std::end(DrawnSpans), TSpan{});
  WidenBox(DrawnSpans, PanelSurface, 0, 0, ScreenWidth, ScreenHeight);  // the panel, still to be shown
}

void ForgetGround() {
  GroundLaid = false;
  GroundForgotten = PictureDrawn = true;
}

void MarkDrawn(const SDL_Surface* surface, int left, int top, int right, int bottom) {
  if (!surface || (surface != ScreenSurface && surface != PanelSurface)) return;
  if (surface == PanelSurface)
    WidenBox(PanelSpans, surface, left, top, right, bottom);
  else
    PictureDrawn = true;
  // The panel lies at the picture's top-left corner: its points are the picture's.
  if (GroundLaid) WidenBox(DrawnSpans, surface, left, top, right, bottom);
}

void MarkBlit(const SDL_Surface* destination, int x, int y, const SDL_Surface* source) {
  const bool newPanel = destination && destination == PanelSurface && x == 0 && y == 0 && source->w >= destination->w &&
                        source->h >= destination->h && CopiesPlainly(destination, source);
  if (!newPanel) {
    MarkDrawn(destination, x, y, x + source->w, y + source->h);
    return;
  }
  // An opaque image over the whole panel begins its composition anew. On the image of
  // the last one, the panel can differ from the last only where that drew over it.
  const int rows = std::min(destination->h, ScreenHeight), columns = std::min(destination->w, ScreenWidth);
  for (int row = 0; row < rows && GroundLaid; ++row)
    if (source == PanelImageLaid)
      Widen(DrawnSpans[row], PanelSpans[row].Left, PanelSpans[row].Right);
    else
      Widen(DrawnSpans[row], 0, columns);
  std::fill(std::begin(PanelSpans), std::end(PanelSpans), TSpan{});
  PanelImageLaid = source;
}

void RestoreGround() {
  const uint32_t black = SDL_MapRGBA(ScreenSurface->format, 0, 0, 0, 255);  // the fog's
  const int panelRight = std::min(PanelSurface->w, ScreenWidth);
  // On the picture shown, the panel's part is copied only where it differs: after the
  // panel was composed as it was, nowhere.
  const bool shown = ShownValid && !PictureDrawn;
  for (int y = 0; y < ScreenHeight; ++y) {
    TSpan& s = DrawnSpans[y];
    if (s.Left >= s.Right) continue;
    uint32_t* row =
        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(ScreenSurface->pixels) + y * ScreenSurface->pitch);
    const uint32_t* panel =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(PanelSurface->pixels) + y * PanelSurface->pitch);
    const int split = std::clamp<int>(panelRight, s.Left, s.Right);
    const size_t bytes = 4 * size_t(split - s.Left);
    if (bytes > 0 && (!shown || std::memcmp(row + s.Left, panel + s.Left, bytes) != 0)) {
      std::memcpy(row + s.Left, panel + s.Left, bytes);
      Widen(RestoredSpans[y], s.Left, split);
    }
    FillPixels(row + split, s.Right - split, black);
    Widen(RestoredSpans[y], split, s.Right);
    s = TSpan{};
  }
  GroundRestored = PictureDrawn = true;
}

bool MapMouseEvent(SDL_Event& event) {
  Uint16* x = nullptr;
  Uint16* y = nullptr;
  if (event.type == SDL_MOUSEMOTION) x = &event.motion.x, y = &event.motion.y;
  if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) x = &event.button.x, y = &event.button.y;
  if (!x) return true;
  int px = 0, py = 0;
  const bool on = PointOnPicture(Placement, *x, *y, px, py);
  *x = Uint16(px);
  *y = Uint16(py);
  return on;
}

void ReleaseSurface(SDL_Surface* surface) {
  if (surface && surface != PlaceholderSurface) SDL_FreeSurface(surface);
}

bool CopiesPlainly(const SDL_Surface* destination, const SDL_Surface* source) {
  const SDL_PixelFormat& d = *destination->format;
  const SDL_PixelFormat& s = *source->format;
  return destination != source && (source->flags & (SDL_SRCCOLORKEY | SDL_SRCALPHA)) == 0 &&
         !SDL_MUSTLOCK(destination) && !SDL_MUSTLOCK(source) && s.BytesPerPixel > 1 &&
         s.BitsPerPixel == d.BitsPerPixel && s.BytesPerPixel == d.BytesPerPixel && s.Rmask == d.Rmask &&
         s.Gmask == d.Gmask && s.Bmask == d.Bmask && s.Amask == d.Amask;
}

// The C library's wide-character fill stores a pixel as a wide character.
static_assert(sizeof(wchar_t) == sizeof(uint32_t), "a wide character is a pixel");
void FillPixels(uint32_t* first, int count, uint32_t value) {
  std::wmemset(reinterpret_cast<wchar_t*>(first), wchar_t(value), size_t(count));
}

void ClearMinimap() {
  SDL_Surface* minimap = MinimapSurface;
  if (!minimap) return;
  if (minimap->format->BytesPerPixel != 4 || SDL_MUSTLOCK(minimap)) {
    SDL_FillRect(minimap, nullptr, 0);
    return;
  }
  // SDL's fill goes a pixel at a time; the clip is what it fills.
  const SDL_Rect& clip = minimap->clip_rect;
  for (int y = clip.y; y < clip.y + clip.h; ++y)
    FillPixels(reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(minimap->pixels) + y * minimap->pitch) + clip.x,
               clip.w, 0);
}

// SDL 1.2's drivers that draw in characters on a terminal.
const char* const TextModeDrivers[] = {"aalib", "caca"};

std::string VideoFault(const char* chosen, const char* display, const char* picked) {
  if (chosen) return {};
  if (!display || !*display) return "no display: DISPLAY is not set";
  if (picked)
    for (const char* driver : TextModeDrivers)
      if (std::strcmp(picked, driver) == 0)
        return std::string("no display: SDL found only the text-mode video driver ") + picked;
  return {};
}

bool OpenVideo() {
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  const char* display = std::getenv("DISPLAY");
  std::string fault = VideoFault(chosen, display, nullptr);
  if (fault.empty()) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    char picked[32] = "";
    SDL_VideoDriverName(picked, sizeof picked);
    fault = VideoFault(chosen, display, picked);
    // A text-mode driver has taken the terminal: give it back before anything is said.
    if (!fault.empty()) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  if (!fault.empty()) {
    SDL_SetError("%s", fault.c_str());
    return false;
  }
  // Once a mode is set SDL reports that mode instead of the desktop.
  const SDL_VideoInfo* info = SDL_GetVideoInfo();
  DesktopWidth = info ? info->current_w : 0;
  DesktopHeight = info ? info->current_h : 0;
  SDL_putenv(WindowPosUnset);
  SDL_putenv(WindowCentred);
  ToggleVideoMode();
  if (!ScreenSurface) return false;
  PlaceholderSurface = CreateSurface(1, 1);
  if (!PlaceholderSurface) return false;
  PanelSurface = CreateSurface(161, ScreenHeight);
  if (!PanelSurface) PanelSurface = PlaceholderSurface;
  MinimapSurface = CreateSurface(159, 159);
  if (!MinimapSurface) MinimapSurface = PlaceholderSurface;
  SDL_ShowCursor(SDL_DISABLE);  // the game draws its own pointer
  SDL_WM_SetCaption(GameTitle, nullptr);
  EventBuffer = new SDL_Event;
  BlitRect = new SDL_Rect;
  return true;
}

void ReleaseScreens() {
  ReleaseSurface(VideoSurface);  // SDL_FreeSurface leaves the video surface to SDL_Quit
  ReleaseSurface(PictureSurface);
  ReleaseSurface(MinimapSurface);
  ReleaseSurface(PanelSurface);
  ScreenSurface = VideoSurface = PictureSurface = MinimapSurface = PanelSurface = nullptr;
  ForgetGround();
  PanelImageLaid = nullptr;  // a panel of the next start has never been covered
}

void CloseVideo() {
  SDL_FreeSurface(PlaceholderSurface);
  PlaceholderSurface = nullptr;
  delete EventBuffer;
  delete BlitRect;
  EventBuffer = nullptr;
  BlitRect = nullptr;
}
