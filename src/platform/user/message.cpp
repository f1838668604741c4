// The message queue and the loop that empties it.
#include <algorithm>
#include <deque>

#include "platform/kernel/systime.h"
#include "platform/user/window.h"

namespace {

// One timer per window and id pair, as SetTimer removes an earlier one first; `due` is the
// earliest time its next WM_TIMER may come.
struct Timer {
  HWND window;
  UINT id;
  int64_t period, due;  // milliseconds of GetTickCount
};

struct MessageState {
  std::deque<MSG> queue;
  std::vector<Timer> timers;
  bool quitPosted = false;
  int quitCode = 0;
  LoopHooks hooks;
  MessageFilter filter;
};
MessageState state;

}  // namespace

void QueueMessage(const MSG& msg) { state.queue.push_back(msg); }

// Keys still queued under KeyboardTarget stay: they belong to no window until PeekMessage takes
// them.
void DropMessagesFor(HWND w) {
  std::erase_if(state.queue, [w](const MSG& m) { return m.hwnd == w; });
}

void ResetMessages() { state = {}; }

namespace {

// A due timer's WM_TIMER; the next one a period after now, however many went by.
bool NextTimerMessage(MSG& msg, bool remove) {
  std::erase_if(state.timers, [](const Timer& t) { return !IsWindow(t.window); });
  const int64_t now = GetTickCount();
  for (Timer& t : state.timers) {
    if (now < t.due) continue;
    msg = {t.window, WM_TIMER, WPARAM(t.id), 0};
    // With a period of 100 and due at 1000, a look at 1350 gives one message and sets due to 1450.
    // A look without removal leaves due alone, so the same timer is reported again.
    if (remove) t.due = now + t.period;
    return true;
  }
  return false;
}

}  // namespace

LRESULT SendMessage(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!IsWindow(w)) return 0;
  const WNDCLASS* c = ClassOf(w);
  if (c && c->lpfnWndProc) return c->lpfnWndProc(w, message, wParam, lParam);
  return DefWindowProc(w, message, wParam, lParam);
}

BOOL PostMessage(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  if (w && !IsWindow(w)) return FALSE;
  state.queue.push_back({w, message, wParam, lParam});
  return TRUE;
}

void PostQuitMessage(int code) {
  // Quit is a flag, not a queue entry, so messages already queued are taken before WM_QUIT.
  state.quitPosted = true;
  state.quitCode = code;
}

BOOL PeekMessage(MSG& msg, HWND, UINT, UINT, UINT remove) {
  std::deque<MSG>& queue = state.queue;
  while (!queue.empty()) {
    MSG m = queue.front();
    if (m.hwnd == KeyboardTarget) {
      // The target is chosen when the key is taken, not when it was queued, so a focus change made
      // by an earlier message counts.
      HWND target = KeyboardMessageTarget(m);
      // A key without a target is removed even on a mere look; left at the front, it would keep
      // this loop from ending.
      if (!target || (remove & PM_REMOVE)) {
        queue.pop_front();
        TakeKeyboardMessage(m, target);
      }
      if (!target) continue;  // nobody takes keys now
      m.hwnd = target;
    } else if (remove & PM_REMOVE) {
      queue.pop_front();
    }
    msg = m;
    return TRUE;
  }
  if (state.quitPosted) {
    msg = {nullptr, WM_QUIT, WPARAM(state.quitCode), 0};
    if (remove & PM_REMOVE) state.quitPosted = false;
    return TRUE;
  }
  // Paints, then timers, come only once the queue is empty and no quit is pending.
  if (NextPaintMessage(msg, remove & PM_REMOVE)) return TRUE;
  return NextTimerMessage(msg, remove & PM_REMOVE) ? TRUE : FALSE;
}

BOOL WaitMessage() {
  int bound = -1;
  if (!state.timers.empty()) {
    const int64_t now = GetTickCount();
    int64_t first = state.timers.front().due;
    for (const Timer& t : state.timers) first = std::min(first, t.due);
    // Due at 1500 and now 1200 gives 300; an overdue timer gives 0, so the wait does not block on
    // it.
    bound = int(std::clamp<int64_t>(first - now, 0, 60000));
  }
  if (state.hooks.waitForInput) state.hooks.waitForInput(bound);
  return TRUE;
}

UINT SetTimer(HWND w, UINT id, UINT ms) {
  if (!IsWindow(w)) return 0;
  KillTimer(w, id);
  // A period of 0 would be due at every look, and RunMessageLoop would never finish emptying
  // messages.
  const int64_t period = std::max<int64_t>(ms, 1);
  state.timers.push_back({w, id, period, GetTickCount() + period});
  return id;
}

BOOL KillTimer(HWND w, UINT id) {
  return std::erase_if(state.timers, [&](const Timer& t) { return t.window == w && t.id == id; }) ? TRUE : FALSE;
}

BOOL TranslateMessage(const MSG&) { return TRUE; }  // characters come from the backend's text input

LRESULT DispatchMessage(const MSG& msg) {
  if (!msg.hwnd) return 0;
  return SendMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam);
}

void SetMessageFilter(MessageFilter filter) { state.filter = std::move(filter); }

void SetLoopHooks(LoopHooks h) { state.hooks = std::move(h); }

bool RunMessageLoop(const std::function<bool()>& idle, const std::function<bool()>& done) {
  MSG msg;
  for (;;) {
    if (state.hooks.pumpInput) state.hooks.pumpInput();
    while (PeekMessage(msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        state.quitPosted = false;
        // Nested loops hand the quit on to the loop outside them.
        if (done) PostQuitMessage(int(msg.wParam));
        return true;
      }
      if (!(state.filter && state.filter(msg))) {
        TranslateMessage(msg);
        DispatchMessage(msg);
      }
      // Asked after each message, so that a nested loop leaves the rest of the queue to the loop
      // outside it.
      if (done && done()) return false;
    }
    if (done && done()) return false;
    // Input that comes before the frame is due is taken first; the frame waits.
    const bool due = !idle || !state.hooks.waitForFrame || state.hooks.waitForFrame();
    const bool drew = due && idle && idle();
    // Sleep only when idle had nothing to draw; when input cut the frame wait short, the next turn
    // must fetch it at once.
    if (!drew && due) WaitMessage();
    if (state.hooks.endTurn) state.hooks.endTurn(drew);
  }
}
