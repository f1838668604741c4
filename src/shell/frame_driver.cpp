/*
 * Draws the saver's frames. The first frame of a clock blackens the window and lays out panel and
 * face; later ones only update the clock and, when they change, the time's text. ReplaceClock
 * raises FirstFrame, so the next DrawFrame starts afresh.
 */
#include "clock/clock.h"
#include "clock/factory.h"
#include "clock/panel.h"
#include "drawing/palette.h"
#include "platform/kernel/random.h"
#include "shell/saver_window.h"

void ClockWindow::DrawFrame() {
  SetCursor(nullptr);
  HDC dc = GetDC(hwnd_);
  SelectSaverPalette(dc);
  if (FirstFrame) {
    // The top edge is 0, not the clock area's: the whole screen goes black.
    Rectangle(dc, AreaLeft, 0, AreaRight, AreaBottom);
    LayoutPanel(dc, AreaLeft, AreaTop, AreaRight, AreaBottom);
    DrawDate(dc);
    CurrentClock->DrawFace(dc);
    FirstFrame = false;
    CurrentClock->DrawHourHand(dc);
    CurrentClock->DrawMinuteHand(dc);
    // Values no clock reaches, so the time is written on this same frame.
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
  // A palette must not be deleted while a device context has it selected, hence the restore before
  // this.
  DeleteSaverPalette();
  CurrentClock = NewRandomClock(0, AreaLeft, AreaTop, AreaRight, AreaBottom);
  if (ClockMadeHook) ClockMadeHook(*CurrentClock);
  FirstFrame = true;
}
