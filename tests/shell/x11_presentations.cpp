// The DAMAGE requests spoken through Xlib's own request macros (there is no
// client library for them here).
#include "support/x11_presentations.h"

#include <poll.h>

#include <chrono>

#include <X11/Xlibint.h>
#include <X11/extensions/damageproto.h>

struct PresentationCounter::State {
  Display* dpy = nullptr;  // the name Xlib's request macros use
  int opcode = 0, event = 0;
  unsigned long damage = 0;
  bool ready = false;

  // XNextEvent blocks on an empty queue, so callers check XPending first. Events other than a
  // damage notice are taken off the queue too, and answer false.
  bool TakeEvent() {
    XEvent e;
    XNextEvent(dpy, &e);
    return e.type == event + XDamageNotify;
  }
  // Damage emptied: the next drawing notifies again.
  void Empty() {
    // At the level this damage is created with, the server notifies only when the region goes from
    // empty to non-empty, so without this there would be one notice and then silence. Zero for
    // both repair and parts subtracts the whole region. No reply is awaited, hence the flush.
    LockDisplay(dpy);
    xDamageSubtractReq* subtract;
    GetReq(DamageSubtract, subtract);
    subtract->reqType = CARD8(opcode);
    subtract->damageReqType = X_DamageSubtract;
    subtract->damage = CARD32(damage);
    subtract->repair = 0;
    subtract->parts = 0;
    UnlockDisplay(dpy);
    SyncHandle();
    XFlush(dpy);
  }
};

PresentationCounter::PresentationCounter(const std::string& display, unsigned long window)
    : state_(std::make_unique<State>()) {
  State& s = *state_;
  Display* dpy = s.dpy = XOpenDisplay(display.c_str());
  int error = 0;
  if (!dpy || !XQueryExtension(dpy, "DAMAGE", &s.opcode, &s.event, &error)) return;
  // Xlib drops an extension's events unless a converter is registered. This one fills in only the
  // type, without the top bit that marks events sent by a client.
  XESetWireToEvent(dpy, s.event + XDamageNotify, [](Display*, XEvent* to, xEvent* from) -> Bool {
    to->type = from->u.u.type & 0x7F;
    return True;
  });
  // The version first: the server takes no other request of a client before it.
  LockDisplay(dpy);
  xDamageQueryVersionReq* query;
  GetReq(DamageQueryVersion, query);
  query->reqType = CARD8(s.opcode);
  query->damageReqType = X_DamageQueryVersion;
  query->majorVersion = 1;
  query->minorVersion = 1;
  xDamageQueryVersionReply reply;
  const bool answered = _XReply(dpy, reinterpret_cast<xReply*>(&reply), 0, xTrue);
  UnlockDisplay(dpy);
  SyncHandle();
  if (!answered) return;
  s.damage = XAllocID(dpy);
  LockDisplay(dpy);
  xDamageCreateReq* create;
  GetReq(DamageCreate, create);
  create->reqType = CARD8(s.opcode);
  create->damageReqType = X_DamageCreate;
  create->damage = CARD32(s.damage);
  create->drawable = CARD32(window);
  create->level = XDamageReportNonEmpty;
  UnlockDisplay(dpy);
  SyncHandle();
  XSync(dpy, False);
  s.ready = true;
}

PresentationCounter::~PresentationCounter() {
  if (state_->dpy) XCloseDisplay(state_->dpy);
}

bool PresentationCounter::Ready() const { return state_->ready; }

// Starts from emptied damage and a drained queue, then counts notices until the time is up.
// Drawings that land before the server handles the next Empty merge: three in quick succession may
// count as one.
int PresentationCounter::Count(double seconds) {
  State& s = *state_;
  s.Empty();
  while (XPending(s.dpy)) s.TakeEvent();
  int n = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    const long left =
        long(std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count());
    if (left <= 0) return n;
    pollfd fd{ConnectionNumber(s.dpy), POLLIN, 0};
    // Xlib may already have read events off the socket, where poll would not see them and would
    // sleep out the rest of the time.
    if (!XPending(s.dpy)) poll(&fd, 1, int(left));
    while (XPending(s.dpy))
      if (s.TakeEvent()) {
        ++n;
        s.Empty();
      }
  }
}
