// The message loop's meeting with the backend: input becomes messages, each
// turn is presented and paced, and a scripted run's frames are counted. The
// display GDI drew the turn on is handed to the backend to show.
#include "platform/backend/backend.h"
#include "platform/gdi/display.h"
#include "platform/kernel/runtime.h"
#include "platform/user/user.h"

namespace {

void DeliverEvent(const InputEvent& e) {
  switch (e.kind) {
    case InputEvent::MouseMove: DeliverMouseMove(e.x, e.y, e.elsewhere, e.appearing); break;
    case InputEvent::ButtonDown:
    case InputEvent::ButtonUp:
      DeliverMouseMove(e.x, e.y, e.elsewhere);
      DeliverButton(e.button, e.kind == InputEvent::ButtonDown, e.elsewhere);
      break;
    case InputEvent::KeyDown:
    case InputEvent::KeyUp: DeliverKey(e.virtualKey, e.kind == InputEvent::KeyDown, e.alt); break;
    case InputEvent::Text:
      for (char c : e.text) DeliverChar(uint8_t(c));
      break;
    case InputEvent::Quit:
      if (e.windowClose)
        DeliverWindowClose();
      else
        DeliverClose();
      break;
    case InputEvent::DisplayChange: DeliverDisplayChange(); break;
  }
}

}  // namespace

LoopHooks BackendLoopHooks() {
  LoopHooks hooks;
  hooks.pumpInput = [] {
    Backend& b = TheBackend();
    b.BeginFrame();
    InputEvent e;
    while (b.PollEvent(e)) DeliverEvent(e);
  };
  hooks.waitForFrame = [] { return TheBackend().WaitForFrame(); };
  hooks.waitForInput = [](int timeoutMs) {
    TheBackend().Present(TheDisplay());
    TheBackend().WaitEvent(timeoutMs);
  };
  hooks.endTurn = [](bool drew) {
    Backend& b = TheBackend();
    if (drew) {
      b.Present(TheDisplay());
      b.WaitUntilPresentDue();
    }
    b.EndFrame();
    if (b.Finished()) Halt(0);
  };
  return hooks;
}
