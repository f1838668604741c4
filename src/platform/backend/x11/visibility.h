#pragma once
// Whether anything of one X window can be seen: it is viewable (mapped, and
// so are the windows holding it), not fully covered by others as the server
// reports it (VisibilityNotify), and the monitors are powered (dpms.h).
// Partly covered is seen. Under a compositing manager the server reports its
// redirected windows unobscured whatever covers them: covered is then seen.
//
// The server tells of a window becoming viewable or covered, but not always of
// one that stops being viewable because a window holding it was unmapped: the
// map state is looked at with the power, now and then.
#include <functional>

#include "platform/backend/x11/dpms.h"

struct _XDisplay;
union _XEvent;

class X11Visibility {
 public:
  // `now`, when given, is the clock the looks are paced by (tests).
  explicit X11Visibility(std::function<DpmsWatch::Clock::time_point()> now = {}) : power_(std::move(now)) {}
  // Watches `window` on `display`, whose events the owner passes to Notice:
  // the visibility and structure changes are selected, beside whatever the
  // connection selected already. The power is asked of the server.
  void Watch(_XDisplay* display, unsigned long window);
  // The power through `query` instead (tests).
  void SetPowerQuery(DpmsWatch::Query query) { power_.SetQuery(std::move(query)); }
  // Every event the connection reads.
  void Notice(const _XEvent& event);
  // The map state asked now (the owner mapped the window, and the event that
  // says so may never be read).
  void Look();
  // Every loop turn and wait slice: the power and map state looked at when due.
  void Keep();
  bool Seen() const { return viewable_ && !covered_ && !power_.Asleep(); }

 private:
  _XDisplay* display_ = nullptr;
  unsigned long window_ = 0;
  bool viewable_ = true;
  bool covered_ = false;  // the server said fully obscured
  DpmsWatch power_;
};
