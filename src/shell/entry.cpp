#include "shell/entry.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "clock/factory.h"
#include "drawing/palette.h"
#include "platform/backend/backend.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/backend/headless/png.h"
#include "platform/kernel/instance_lock.h"
#include "platform/kernel/runtime.h"
#include "platform/kernel/runtime_hooks.h"
#include "platform/kernel/systime.h"
#include "platform/user/messagebox.h"
#include "platform/user/drawn_messagebox.h"
#include "platform/user/user.h"
#include "settings/profile.h"
#include "shell/apps.h"
#include "shell/command_line.h"
#include "shell/config_size.h"
#include "shell/saver_window.h"
#include "shell/state_dump.h"

namespace {

struct HeadlessRun {
  Options options;
  std::shared_ptr<ScriptedClock> clock;
  HeadlessBackend* backend = nullptr;
};
HeadlessRun headless;

// A headless run leaves its picture and its state however it ends; one that
// cannot be left fails the run, when the program itself had not.
int WriteHeadlessResults(int exitCode) {
  RunSummary run;
  run.frames = headless.backend->FramesRun();
  run.closed = !headless.backend->Finished();
  // The time of the last frame run, or the start when none ran.
  headless.clock->SetFrame(run.frames > 0 ? run.frames - 1 : 0);
  GetTime(run.time);
  bool written = true;
  if (!headless.options.png.empty()) written = WritePng(headless.options.png, TheDisplay());
  if (!headless.options.dumpState.empty())
    written = WriteTextFile(headless.options.dumpState, StateDumpJson(run)) && written;
  return exitCode == 0 && !written ? 1 : exitCode;
}

void ConnectLoop() {
  LoopHooks hooks;
  hooks.pumpInput = [] {
    Backend& b = TheBackend();
    b.BeginFrame();
    InputEvent e;
    while (b.PollEvent(e)) {
      switch (e.kind) {
        case InputEvent::MouseMove: DeliverMouseMove(e.x, e.y); break;
        case InputEvent::ButtonDown:
        case InputEvent::ButtonUp:
          DeliverMouseMove(e.x, e.y);
          DeliverButton(e.button, e.kind == InputEvent::ButtonDown);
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

int Fail(const std::string& message, int code) {
  std::fprintf(stderr, "tempora: %s\n", message.c_str());
  return code;
}

}  // namespace

int TemporaMain(int argc, char** argv) {
  InstallOutOfMemoryHandler();
  Options options;
  std::vector<std::string> args(argv + 1, argv + argc);
  if (std::string error = ParseOptions(args, options); !error.empty()) return Fail(error, 2);
  if (options.help) {
    std::fputs(HelpText().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("tempora %s\n", TEMPORA_VERSION);
    return 0;
  }

  const bool isHeadless = options.backend == "headless";
  std::unique_ptr<Backend> backend = MakeBackend(options.backend);
  if (isHeadless) {
    headless.options = options;
    headless.backend = static_cast<HeadlessBackend*>(backend.get());
    const DateOfDay date = options.startDate.value_or(DateOfDay{2026, 1, 1, 0});
    const TimeOfDay time = options.startTime.value_or(TimeOfDay{12, 0, 0, 0});
    headless.clock = std::make_shared<ScriptedClock>(date, time, options.frameStep);
    SetTimeSource(headless.clock);
    int64_t frames = 100;
    if (options.frames) frames = *options.frames;
    if (options.duration) {
      if (options.frameStep == 0) return Fail("--duration needs a --frame-step above 0", 2);
      frames = int64_t(*options.duration * 100 / options.frameStep + 0.5);
    }
    headless.backend->SetClock(headless.clock);
    headless.backend->SetFrameLimit(frames);
    if (!options.input.empty())
      if (std::string error = headless.backend->LoadInput(options.input); !error.empty())
        return Fail(error, 2);
  }
  SetBackend(std::move(backend));
  // Boxes with an owner are drawn in it; the others are the backend's own.
  UseDrawnMessageBoxes();
  SetFatalMessageHook([](const std::string& text, const std::string& caption) {
    MessageBox(nullptr, text.c_str(), caption.c_str(), MB_ICONHAND | MB_SYSTEMMODAL);
  });
  SetSettingsFile(options.ini.empty() ? DefaultSettingsFile() : options.ini);
  if (isHeadless) {
    StartClockRecords();
    SetExitHook(WriteHeadlessResults);
  }

  // The modules start in both modes, before the instance check.
  InitPaletteModule();
  InitClockModule();

  InstanceLock lock;
  if (!lock.Acquire()) return 0;  // another instance runs: end at once, silently
  if (!lock.error().empty()) std::fprintf(stderr, "tempora: %s\n", lock.error().c_str());

  const RunMode mode = ChooseMode(options.rest);
  BackendOptions open;
  open.depth = options.depth;
  if (mode == RunMode::Saver) {
    open.fullscreen = !options.windowed && !isHeadless;
    open.width = options.width;
    open.height = options.height;
    open.title = AppTitle;
  } else {
    open.fullscreen = false;
    ConfigureWindowSize(open.width, open.height);
    if (options.width) {
      open.width = options.width;
      open.height = options.height;
    }
    open.title = "Configure Screen Saver";
  }
  std::string error;
  if (!TheBackend().Open(open, error)) return Fail(error, 1);
  ConnectLoop();
  FirstPatternChoice = options.pattern;

  {
    std::unique_ptr<Application> app;
    if (mode == RunMode::Configure)
      app = std::make_unique<ConfigApp>(AppTitle);
    else
      app = std::make_unique<ScreenSaverApp>(AppTitle);
    app->Run(SW_SHOWNORMAL);
  }
  Halt(0);
}
