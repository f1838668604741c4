#pragma once
// The analogue clock every pattern descends from: face, hands and the sweeping
// second hand whose every new tip pixel calls the pattern's Step.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/gdi/gdi.h"

constexpr int16_t NoTip = -32767;
constexpr int32_t NoSweep = 2147483647;

class ClockHand {
 public:
  ClockHand(int16_t halfWidth, int16_t length, int16_t centreX, int16_t centreY);
  void Draw(HDC dc, int16_t tipX, int16_t tipY, double angle);

  int16_t HalfWidth;
  int16_t Length;
  int16_t CentreX, CentreY;
  int16_t LastTipX = NoTip, LastTipY = 0;
  int16_t LastSpreadX = 0, LastSpreadY = 0;
};

// The spread direction of a hand fan for its direction in whole degrees.
void HandSpread(int degrees, int16_t& sx, int16_t& sy);

class Clock {
 public:
  virtual ~Clock() = default;
  Clock(const Clock&) = delete;
  Clock& operator=(const Clock&) = delete;

  void DrawFace(HDC dc);
  void DrawTicks(HDC dc);
  void DrawCredits(HDC dc);
  void Update(HDC dc);
  void DrawHourHand(HDC dc);
  void DrawMinuteHand(HDC dc);
  virtual void DrawSecondHand(HDC dc, int16_t x, int16_t y);
  virtual void Step(HDC dc) = 0;

  uint16_t Hour = 0, Minute = 0, Second = 0, Hundredths = 0;
  int16_t CentreX = 0, CentreY = 0;
  int16_t Radius = 0;
  int16_t SecondLength = 0, MinuteLength = 0, HourLength = 0;
  int16_t OffsetX = 0, OffsetY = 0;
  int16_t Margin = 0;
  int16_t TipX = NoTip, TipY = NoTip;
  int16_t PrevMinute = 0, PrevSecond = 0, PrevHundredths = 0, PrevTenths = 0;
  int16_t MinutesElapsed = 0;
  double Angle = 0, PrevAngle = 0;
  int32_t SweepPos = NoSweep;
  std::string Name;  // at most 12 characters
  std::unique_ptr<ClockHand> MinuteHand;
  std::unique_ptr<ClockHand> HourHand;

  // Not a field of the clock: counts Step calls for state dumps and tests.
  int64_t StepCount = 0;

 protected:
  // A pattern's constructor calls Init where the clock itself is to be built:
  // some patterns draw random numbers and set up the palette before it.
  Clock() = default;
  void Init(int16_t left, int16_t top, int16_t right, int16_t bottom);

 private:
  void ReadTime();
};

struct ClockState {
  std::unique_ptr<Clock> CurrentClock;
  COLORREF PatternNameColour = RGB(176, 176, 208);
};
extern ClockState Clocks;
