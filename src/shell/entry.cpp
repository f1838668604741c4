#include "shell/entry.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "clock/factory.h"
#include "drawing/palette.h"
#include "patterns/catalogue.h"
#include "platform/backend/backend.h"
#include "platform/backend/make_backend.h"
#include "platform/kernel/instance_lock.h"
#include "platform/kernel/runtime.h"
#include "platform/kernel/runtime_hooks.h"
#include "settings/profile.h"
#include "shell/apps.h"
#include "shell/clock_window.h"
#include "shell/command_line.h"
#include "shell/config_size.h"
#include "shell/password_source.h"
#include "shell/run_hooks.h"
#include "shell/xscreensaver_setup.h"

namespace {

int Fail(const std::string& message, int code) {
  std::fprintf(stderr, "tempora: %s\n", message.c_str());
  return code;
}

// Why a second instance ends, with what the lock file says of the first.
std::string AnotherInstanceMessage(const LockHolder& holder) {
  std::string known;
  if (holder.process) known = "process " + std::to_string(holder.process);
  if (!holder.mode.empty()) known += (known.empty() ? "" : ", ") + holder.mode + " mode";
  return "another Tempora is running" + (known.empty() ? "" : " (" + known + ")") + "; this one ends";
}

}  // namespace

int TemporaMain(int argc, char** argv) {
  InstallOutOfMemoryHandler();
  Options options;
  std::vector<std::string> args(argv + 1, argv + argc);
  if (std::string error = ParseOptions(args, options, std::getenv("XSCREENSAVER_WINDOW"));
      !error.empty())
    return Fail(error, 2);
  if (options.help) {
    std::fputs(HelpText().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("tempora %s\n", TEMPORA_VERSION);
    return 0;
  }
  if (options.setupXscreensaver) return RunXscreensaverSetup(options.selectXscreensaver);
  if (!options.passwordSource.empty()) {
    SetSettingsFile(options.ini.empty() ? DefaultSettingsFile() : options.ini);
    return RunPasswordSourceSetting(options.passwordSource);
  }

  std::string error;
  std::unique_ptr<Backend> backend = MakeBackend(options.backend, error);
  if (!backend) return Fail(error, 2);
  SetBackend(std::move(backend));
  InstallRunHooks(options);
  SetSettingsFile(options.ini.empty() ? DefaultSettingsFile() : options.ini);

  // The modules start in both modes, before the instance check.
  InitPaletteModule();
  InitClockModule(PatternCatalogue());

  // In a host's window it is always the saver.
  const RunMode mode = options.host ? RunMode::Saver : ChooseMode(options.rest);

  // A host runs one copy per monitor, and a preview beside them; a headless
  // run never covers the screen, so it must not keep the saver away.
  InstanceLock lock;
  if (!options.host && options.backend.name != "headless") {
    if (!lock.Acquire(mode == RunMode::Saver ? "saver" : "configure", BackendDisplay(options.backend.name))) {
      // Another instance runs: this one ends at once and shows nothing.
      std::fprintf(stderr, "tempora: %s\n", AnotherInstanceMessage(lock.holder()).c_str());
      return 0;
    }
    if (!lock.error().empty()) std::fprintf(stderr, "tempora: %s\n", lock.error().c_str());
  }
  BackendOptions open = BackendOptionsGiven(options);
  if (mode == RunMode::Saver) {
    open.title = AppTitle;
    // Known before the window is made: a lock's window is of another kind.
    open.lock = !options.host && ReadPasswordSettings(AppTitle).PasswordAsked();
  } else {
    // A window of the dialog's own size, unless --size says otherwise.
    open.fullscreen = false;
    if (!options.width) {
      ConfigureWindowSize(open.width, open.height);
      open.logicalSize = true;
    }
    open.title = "Configure Screen Saver";
  }
  if (!TheBackend().Open(open, error)) return Fail(error, 1);

  {
    std::unique_ptr<Application> app;
    if (mode == RunMode::Configure)
      app = std::make_unique<ConfigApp>(AppTitle);
    else
      app = std::make_unique<ScreenSaverApp>(AppTitle, options.pattern);
    app->Run(SW_SHOWNORMAL);
  }
  Halt(0);
}
