/*
 * Makes the clock, draws it frame by frame and swaps it for another. The constructor seeds the
 * random numbers, measures the screen and checks the colour depth before it makes the first clock.
 * DrawFrame then does one frame in the window's device context, and FirstFrame tells it to paint
 * everything anew after a clock is made. Once WM_DISPLAYCHANGE has given the clock up, DrawFrame
 * must not run on this window again.
 */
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

ClockHooks Hooks;

ClockWindow::ClockWindow(WindowObject* parent, const std::string& title, uint8_t firstPattern)
    : ScreenSaverWindow(parent, title) {
  TimeOfDay now;
  // At 12:34:56.78 the seed below is 0x384E0C22, with the second and hundredths in the upper half.
  GetTime(now);
  // The only seeding of the run.
  SetRandomSeed((uint32_t(now.second) * 256 + now.hundredths) << 16 |
                (uint32_t(now.hour) * 256 + now.minute));
  AreaRight = int16_t(GetSystemMetrics(SM_CXSCREEN));
  AreaBottom = int16_t(GetSystemMetrics(SM_CYSCREEN));
  AreaLeft = 0;
  AreaTop = 18;
  HDC screen = GetDC(nullptr);
  Palette.ColourDepth = uint8_t(GetDeviceCaps(screen, BITSPIXEL));
  ReleaseDC(nullptr, screen);
  if (Palette.ColourDepth <= 7) {
    MessageBox(nullptr,
               "Sorry, Tempora needs at least 256 colours in the Windows Colour Palette.\r "
               "Try adjusting you Windows settings.",
               "Tempora: Windows Colour Support error!", MB_ICONHAND);
    Halt(0);
  }
  Clocks.CurrentClock = NewRandomClock(firstPattern, AreaLeft, AreaTop, AreaRight, AreaBottom);
  if (Hooks.ClockMadeHook) Hooks.ClockMadeHook(*Clocks.CurrentClock);
  FirstFrame = true;

  On(WM_DISPLAYCHANGE, [this](WPARAM, LPARAM) -> LRESULT {
    // A second change before the window is remade must not reach GiveUpClock, which would
    // dereference the clock already let go.
    if (!ScreenChanged) GiveUpClock();
    ScreenChanged = true;
    return 0;
  });
}

void ClockWindow::GiveUpClock() {
  if (Hooks.ClockDoneHook) Hooks.ClockDoneHook(*Clocks.CurrentClock);
  Clocks.CurrentClock.reset();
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
    Clocks.CurrentClock->DrawFace(dc);
    FirstFrame = false;
    Clocks.CurrentClock->DrawHourHand(dc);
    Clocks.CurrentClock->DrawMinuteHand(dc);
    // No minute or second is 99, so the comparisons below find a change and the time is written on
    // this frame.
    LastMinute = 99;
    LastSecond = 99;
  }
  Clocks.CurrentClock->Update(dc);
  if (LastSecond != Clocks.CurrentClock->Second) {
    LastSecond = uint8_t(Clocks.CurrentClock->Second);
    // Random is drawn only once the first two tests pass. With values from 0 to 99, 85 of 100
    // draws replace the clock.
    if (LastSecond == 0 && Clocks.CurrentClock->MinutesElapsed > 2 && Random(100) >= 15) {
      ReplaceClock(dc);
    }
    if (LastMinute != Clocks.CurrentClock->Minute) {
      UpdateTime(dc, Clocks.CurrentClock->Hour, Clocks.CurrentClock->Minute);
      LastMinute = uint8_t(Clocks.CurrentClock->Minute);
    }
  }
  RestorePalette(dc);
  ReleaseDC(hwnd_, dc);
}

void ClockWindow::ReplaceClock(HDC dc) {
  if (Hooks.ClockDoneHook) Hooks.ClockDoneHook(*Clocks.CurrentClock);
  Clocks.CurrentClock.reset();
  RestorePalette(dc);
  DeleteSaverPalette();
  Clocks.CurrentClock = NewRandomClock(0, AreaLeft, AreaTop, AreaRight, AreaBottom);
  if (Hooks.ClockMadeHook) Hooks.ClockMadeHook(*Clocks.CurrentClock);
  FirstFrame = true;
}
