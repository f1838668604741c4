#pragma once
// Local date and time of day, read from the system clock or, for headless
// runs, from a scripted clock.
#include <cstdint>
#include <memory>

struct DateOfDay {
  uint16_t year = 0, month = 0, day = 0, dayOfWeek = 0;  // month 1..12, Sunday 0
  bool operator==(const DateOfDay&) const = default;
};
struct TimeOfDay {
  uint16_t hour = 0, minute = 0, second = 0, hundredths = 0;
  bool operator==(const TimeOfDay&) const = default;
};

void GetDate(DateOfDay& date);
void GetTime(TimeOfDay& time);
// Milliseconds from some fixed start: the system's monotonic clock (no change
// of the time of day moves it), or the scripted clock's time.
int64_t GetTickCount();

class TimeSource {
 public:
  virtual ~TimeSource() = default;
  virtual void Now(DateOfDay& date, TimeOfDay& time) = 0;
  // Milliseconds since 1970-01-01 of its local time.
  virtual int64_t Milliseconds();
};

// A clock that stands at Start + Frame * Step hundredths.
class ScriptedClock : public TimeSource {
 public:
  ScriptedClock(DateOfDay date, TimeOfDay time, int64_t stepHundredths);
  void SetFrame(int64_t frame) { frame_ = frame; }
  int64_t Frame() const { return frame_; }
  int64_t StepHundredths() const { return step_; }
  void Now(DateOfDay& date, TimeOfDay& time) override;

 private:
  int64_t startDays_;        // days since 1970-01-01
  int64_t startHundredths_;  // within the day
  int64_t step_;
  int64_t frame_ = 0;
};

// nullptr puts the system clock back.
void SetTimeSource(std::shared_ptr<TimeSource> source);
// A time source is set: time moves only as the run's script says.
bool TimeIsScripted();
