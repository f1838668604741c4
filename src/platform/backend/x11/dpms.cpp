/*
 * Finds the monitor's power state, from a file named in the environment or else from the X
 * server's DPMS extension, and limits how often a watcher asks for it. Whenever the state cannot
 * be learned, the answer is On.
 */
#include "platform/backend/x11/dpms.h"

#include <X11/Xlib.h>
#include <X11/extensions/dpms.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// A missing or empty file leaves the word empty and so reads as On; matching is case-sensitive.
MonitorPower FromFile(const char* path) {
  std::ifstream file(path);
  std::string word;
  file >> word;
  if (word == "standby") return MonitorPower::Standby;
  if (word == "suspend") return MonitorPower::Suspend;
  if (word == "off") return MonitorPower::Off;
  return MonitorPower::On;
}

}  // namespace

MonitorPower ServerMonitorPower(_XDisplay* display) {
  // Checked before the display is used, so the file answers even with a null display.
  if (const char* fake = std::getenv("TEMPORA_DPMS_FILE"); fake && *fake) return FromFile(fake);
  int event = 0, error = 0;
  if (!display || !DPMSQueryExtension(display, &event, &error) || !DPMSCapable(display)) return MonitorPower::On;
  CARD16 level = DPMSModeOn;
  BOOL enabled = False;
  if (!DPMSInfo(display, &level, &enabled) || !enabled) return MonitorPower::On;
  switch (level) {
    case DPMSModeStandby: return MonitorPower::Standby;
    case DPMSModeSuspend: return MonitorPower::Suspend;
    case DPMSModeOff: return MonitorPower::Off;
    default: return MonitorPower::On;
  }
}

DpmsWatch::DpmsWatch(std::function<Clock::time_point()> now)
    : now_(now ? std::move(now) : [] { return Clock::now(); }) {}

void DpmsWatch::SetQuery(Query query) {
  query_ = std::move(query);
  lookSoon_ = true;
}

// True means the query ran and power_ was refreshed, not that the state changed.
bool DpmsWatch::Keep() {
  if (!query_) return false;
  const Clock::time_point now = now_();
  // Input asks at once, but no more often than a tenth of the interval: a
  // stream of motion is not a stream of round trips.
  const Clock::duration wait = lookSoon_ ? LookInterval / 10 : LookInterval;
  // A zero lastLook_ means no look yet, so the first one never waits.
  if (lastLook_ != Clock::time_point{} && now - lastLook_ < wait) return false;
  lookSoon_ = false;
  lastLook_ = now;
  power_ = query_();
  return true;
}
