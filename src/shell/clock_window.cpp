#include "shell/clock_window.h"

#include "clock/clock.h"
#include "clock/factory.h"
#include "clock/panel.h"
#include "drawing/palette.h"
#include "drawing/pens_fonts_text.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/random.h"
#include "platform/kernel/runtime.h"
#include "platform/kernel/systime.h"
#include "platform/user/messagebox.h"

uint8_t FirstPatternChoice = 0;
std::function<void(const Clock&)> ClockMadeHook, ClockDoneHook;

ClockWindow::ClockWindow(WindowObject* parent, const std::string& title)
    : ScreenSaverWindow(parent, title) {
  TimeOfDay now;
  GetTime(now);
  // The only seeding of the run.
  SetRandomSeed((uint32_t(now.second) * 256 + now.hundredths) << 16 |
                (uint32_t(now.hour) * 256 + now.minute));
  AreaRight = int16_t(GetSystemMetrics(SM_CXSCREEN));
  AreaBottom = int16_t(GetSystemMetrics(SM_CYSCREEN));
  AreaLeft = 0;
  AreaTop = 18;
  HDC screen = GetDC(nullptr);
  ColourDepth = uint8_t(GetDeviceCaps(screen, BITSPIXEL));
  ReleaseDC(nullptr, screen);
  if (ColourDepth <= 7) {
    MessageBox(nullptr,
               "Sorry, Tempora needs at least 256 colours in the Windows Colour Palette.\r "
               "Try adjusting you Windows settings.",
               "Tempora: Windows Colour Support error!", MB_ICONHAND);
    Halt(0);
  }
  CurrentClock = NewRandomClock(FirstPatternChoice, AreaLeft, AreaTop, AreaRight, AreaBottom);
  if (ClockMadeHook) ClockMadeHook(*CurrentClock);
  FirstFrame = true;

  On(WM_DISPLAYCHANGE, [this](WPARAM, LPARAM) -> LRESULT {
    if (!ScreenChanged) GiveUpClock();
    ScreenChanged = true;
    return 0;
  });
}

void ClockWindow::GiveUpClock() {
  if (ClockDoneHook) ClockDoneHook(*CurrentClock);
  CurrentClock.reset();
  DeleteSaverPalette();
}

ClockWindow::~ClockWindow() { DeleteFonts(); }

void ClockWindow::AfterCreate() {
  ScreenSaverWindow::AfterCreate();
  CreateFonts();
}

void ClockWindow::DrawFrame() {
  SetCursor(nullptr);
  HDC dc = GetDC(hwnd_);
  SelectSaverPalette(dc);
  if (FirstFrame) {
    // The top edge is 0, not the clock area's: the whole screen goes black.
    Rectangle(dc, AreaLeft, 0, AreaRight, AreaBottom);
    LayoutPanel(AreaLeft, AreaTop, AreaBottom);
    DrawDate(dc);
    CurrentClock->DrawFace(dc);
    FirstFrame = false;
    CurrentClock->DrawHourHand(dc);
    CurrentClock->DrawMinuteHand(dc);
    LastMinute = 99;
    LastSecond = 99;
  }
  CurrentClock->Update(dc);
  if (LastSecond != CurrentClock->Second) {
    LastSecond = uint8_t(CurrentClock->Second);
    if (LastSecond == 0 && CurrentClock->MinutesElapsed > 2 && Random(100) >= 15) {
      ReplaceClock(dc);
    }
    if (LastMinute != CurrentClock->Minute) {
      UpdateTime(dc, CurrentClock->Hour, CurrentClock->Minute);
      LastMinute = uint8_t(CurrentClock->Minute);
    }
  }
  RestorePalette(dc);
  ReleaseDC(hwnd_, dc);
}

void ClockWindow::ReplaceClock(HDC dc) {
  if (ClockDoneHook) ClockDoneHook(*CurrentClock);
  CurrentClock.reset();
  RestorePalette(dc);
  DeleteSaverPalette();
  CurrentClock = NewRandomClock(0, AreaLeft, AreaTop, AreaRight, AreaBottom);
  if (ClockMadeHook) ClockMadeHook(*CurrentClock);
  FirstFrame = true;
}
