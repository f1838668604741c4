#include "shell/run_hooks.h"

#include "platform/backend/backend.h"
#include "platform/kernel/runtime.h"
#include "platform/kernel/runtime_hooks.h"
#include "platform/user/dialog.h"
#include "platform/user/drawn_messagebox.h"
#include "platform/user/messagebox.h"
#include "platform/user/user.h"
#include "shell/state_dump.h"

namespace {

// Input from the backend becomes messages; each turn is presented and paced by it.
void DriveLoopByBackend() {
  LoopHooks hooks;
  hooks.pumpInput = [] {
    Backend& b = TheBackend();
    b.BeginFrame();
    InputEvent e;
    while (b.PollEvent(e)) {
      switch (e.kind) {
        case InputEvent::MouseMove: DeliverMouseMove(e.x, e.y, e.elsewhere); break;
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
  };
  hooks.waitForInput = [] {
    TheBackend().Present();
    TheBackend().WaitEvent(-1);
  };
  hooks.endTurn = [](bool drew) {
    Backend& b = TheBackend();
    if (drew) {
      b.Present();
      b.WaitUntilPresentDue();
    }
    b.EndFrame();
    if (b.Finished()) Halt(0);
  };
  SetLoopHooks(std::move(hooks));
}

}  // namespace

void InstallRunHooks(const Options& options) {
  // Boxes with an owner are drawn in it; the others are the backend's own.
  UseDrawnMessageBoxes();
  SetFatalMessageHook([](const std::string& text, const std::string& caption) {
    MessageBox(nullptr, text.c_str(), caption.c_str(), MB_ICONHAND | MB_SYSTEMMODAL);
  });
  // However the run ends, the backend leaves what it owes (a headless picture and dump).
  // One it cannot leave fails the run, when the program itself had not.
  SetExitHook([](int code) {
    const bool left = !HasBackend() || TheBackend().EndRun(StateDumpJson);
    return code == 0 && !left ? 1 : code;
  });
  if (!options.backend.stateDump.empty()) StartClockRecords();
  UseDialogKeyboardInterface();
  DriveLoopByBackend();
}
