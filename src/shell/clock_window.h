#pragma once
// The saver window that draws the clock: one frame per idle turn, a new
// pattern now and then at the start of a minute.
#include <cstdint>
#include <functional>
#include <string>

#include "shell/saver_window.h"

class Clock;

// Watchers of every clock made and given up, for headless state dumps.
struct ClockHooks {
  std::function<void(const Clock&)> ClockMadeHook, ClockDoneHook;
};
extern ClockHooks Hooks;

class ClockWindow : public ScreenSaverWindow {
 public:
  // firstPattern is the factory's choice for the first clock: 0 random, else a forced number.
  ClockWindow(WindowObject* parent, const std::string& title, uint8_t firstPattern);
  ~ClockWindow() override;

  void AfterCreate() override;
  void DrawFrame() override;

  uint8_t LastSecond = 99;
  uint8_t LastMinute = 99;
  int16_t AreaLeft = 0, AreaTop = 18, AreaRight = 0, AreaBottom = 0;
  bool FirstFrame = true;

 private:
  void ReplaceClock(HDC dc);
  // The clock and its palette go, with no new one: the window is made again.
  void GiveUpClock();
};
