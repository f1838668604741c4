#pragma once
// The full-screen saver window and its clock-drawing descendant.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/gdi/gdi.h"
#include "shell/framework.h"

class Clock;

constexpr const char* AppTitle = "Tempora, the Screen Saver";

// Watchers of every clock made and given up, for headless state dumps.
extern std::function<void(const Clock&)> ClockMadeHook, ClockDoneHook;

// The factory's choice for the first clock: 0 random, else a forced number.
extern uint8_t FirstPatternChoice;

class ScreenSaverWindow : public WindowObject {
 public:
  ScreenSaverWindow(WindowObject* parent, const std::string& title);

  std::string ClassName() const override { return "BPScreenSaver"; }
  void GetWindowClass(WNDCLASS& wc) const override;
  void AfterCreate() override;

  virtual void DrawFrame() = 0;
  virtual void RequestClose(UINT message);
  // True when the saver may close: no protection, or the right password.
  bool CheckPassword();

  std::string SectionName;  // at most 255 characters
  POINT StartCursor;
  // The screen changed size: the saver starts over for it before the next frame.
  bool ScreenChanged = false;
};

class ClockWindow : public ScreenSaverWindow {
 public:
  ClockWindow(WindowObject* parent, const std::string& title);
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
