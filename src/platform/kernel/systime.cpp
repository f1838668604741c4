/*
 * Answers date, time of day and ticks from one process-wide source when it is set, otherwise from
 * the system. The scripted clock turns its start into a day count and hundredths, adds the frame's
 * share and converts back, so that midnight, month ends and leap years need no cases of their own.
 * Its ticks derive from that same date and time, so both advance together.
 */
#include "platform/kernel/systime.h"

#include <ctime>

namespace {

std::shared_ptr<TimeSource> source;

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, which puts the leap day last. 2000-03-01 gives era 5 and doe 0,
  // so 5 * 146097 - 719468 = 11017 days.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = unsigned(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + int64_t(doe) - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = unsigned(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March here: doy 31 gives mp 1 and d 1, the first of April.
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = int64_t(yoe) + era * 400 + (m <= 2);
}

void SystemNow(DateOfDay& date, TimeOfDay& time) {
  timespec ts{};
  // Date and time come from a single reading, so they cannot fall on different sides of midnight.
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  localtime_r(&ts.tv_sec, &local);
  date = {uint16_t(local.tm_year + 1900), uint16_t(local.tm_mon + 1), uint16_t(local.tm_mday),
          uint16_t(local.tm_wday)};
  time = {uint16_t(local.tm_hour), uint16_t(local.tm_min), uint16_t(local.tm_sec),
          uint16_t(ts.tv_nsec / 10000000)};
}

void Now(DateOfDay& date, TimeOfDay& time) {
  if (source)
    source->Now(date, time);
  else
    SystemNow(date, time);
}

}  // namespace

void GetDate(DateOfDay& date) {
  TimeOfDay unused;
  Now(date, unused);
}

void GetTime(TimeOfDay& time) {
  DateOfDay unused;
  Now(unused, time);
}

void SetTimeSource(std::shared_ptr<TimeSource> s) { source = std::move(s); }

bool TimeIsScripted() { return source != nullptr; }

int64_t TimeSource::Milliseconds() {
  DateOfDay date;
  TimeOfDay time;
  Now(date, time);
  return ((DaysFromCivil(date.year, date.month, date.day) * 24 + time.hour) * 60 + time.minute) * 60000 +
         int64_t(time.second) * 1000 + int64_t(time.hundredths) * 10;
}

int64_t GetTickCount() {
  if (source) return source->Milliseconds();
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

ScriptedClock::ScriptedClock(DateOfDay date, TimeOfDay time, int64_t stepHundredths)
    : startDays_(DaysFromCivil(date.year, date.month, date.day)),
      startHundredths_(((int64_t(time.hour) * 60 + time.minute) * 60 + time.second) * 100 +
                       time.hundredths),
      step_(stepHundredths) {}

void ScriptedClock::Now(DateOfDay& date, TimeOfDay& time) {
  constexpr int64_t perDay = 24 * 3600 * 100;
  int64_t total = startHundredths_ + frame_ * step_;
  // Rounds down, so that a negative total lands in the day before: -1 gives one day less and
  // within = 8639999, which is 23:59:59.99.
  int64_t days = startDays_ + (total >= 0 ? total / perDay : -((-total + perDay - 1) / perDay));
  int64_t within = total - (days - startDays_) * perDay;
  int64_t y;
  unsigned m, d;
  CivilFromDays(days, y, m, d);
  // 1970-01-01 was a Thursday.
  int64_t wd = (days % 7 + 7 + 4) % 7;
  date = {uint16_t(y), uint16_t(m), uint16_t(d), uint16_t(wd)};
  time = {uint16_t(within / 360000), uint16_t(within / 6000 % 60), uint16_t(within / 100 % 60),
          uint16_t(within % 100)};
}
