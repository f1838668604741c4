#pragma once
// Whether the X server has the monitors powered down (DPMS standby, suspend
// or off). The server says nothing when it changes, so it is asked now and
// then: never more often than every LookInterval, and at the next look after
// input, which is what powers the monitors up again.
#include <chrono>
#include <functional>

struct _XDisplay;

enum class MonitorPower { On, Standby, Suspend, Off };

// The server's answer through DPMSInfo: On where it has no DPMS, or DPMS is
// disabled. Where TEMPORA_DPMS_FILE names a file (for tests: Xvfb has no
// DPMS), the file's first word is the answer instead: on, standby, suspend
// or off; a file that is missing or says anything else is On.
MonitorPower ServerMonitorPower(_XDisplay* display);

class DpmsWatch {
 public:
  using Clock = std::chrono::steady_clock;
  using Query = std::function<MonitorPower()>;
  static constexpr Clock::duration LookInterval = std::chrono::milliseconds(2500);

  // `now`, when given, is the clock read instead of the steady clock (tests).
  explicit DpmsWatch(std::function<Clock::time_point()> now = {});
  // What is asked at each look; none: the monitors are on.
  void SetQuery(Query query);
  // Every loop turn and wait slice: asks when a look is due. True when it asked.
  bool Keep();
  // Input came: the next Keep asks at once.
  void LookSoon() { lookSoon_ = true; }
  // The last answer was standby, suspend or off.
  bool Asleep() const { return power_ != MonitorPower::On; }

 private:
  Query query_;
  std::function<Clock::time_point()> now_;
  MonitorPower power_ = MonitorPower::On;
  bool lookSoon_ = true;
  Clock::time_point lastLook_{};
};
