#include "shell/run_hooks.h"

#include "clock/run_state.h"
#include "drawing/run_state.h"
#include "platform/backend/backend.h"
#include "platform/gdi/run_state.h"
#include "platform/kernel/run_state.h"
#include "platform/kernel/runtime_hooks.h"
#include "platform/user/dialog.h"
#include "platform/user/drawn_messagebox.h"
#include "platform/user/messagebox.h"
#include "platform/user/user.h"
#include "settings/profile.h"
#include "shell/state_dump.h"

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
  // The message loop asks the backend for input and presents through it.
  SetLoopHooks(BackendLoopHooks());
}

void ResetRun() {
  StopClockRecords();
  ResetSettingsState();
  ResetClockState();
  ResetDrawingState();
  ResetUserState();
  SetBackend(nullptr);
  ResetGdiState();
  ResetKernelState();
}
