// ResetRun: every layer's module state back as the program starts it, so that
// one saver world in a test leaves nothing to the next.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "clock/clock.h"
#include "clock/factory.h"
#include "clock/panel.h"
#include "drawing/palette.h"
#include "drawing/pens_fonts_text.h"
#include "patterns/catalogue.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/gdi/display.h"
#include "platform/kernel/random.h"
#include "platform/kernel/runtime.h"
#include "platform/kernel/runtime_hooks.h"
#include "platform/kernel/systime.h"
#include "platform/user/messagebox.h"
#include "platform/user/messagebox_hook.h"
#include "platform/user/ui_record.h"
#include "platform/user/user.h"
#include "settings/profile.h"
#include "shell/clock_window.h"
#include "shell/run_hooks.h"
#include "shell/state_dump.h"

namespace {

// The smallest concrete Clock: its Step draws nothing. It exists so that the clock unit's case can
// put a real object in CurrentClock and see the reset drop it.
class StillClock : public Clock {
 public:
  void Step(HDC) override {}
};

// Each case pairs a change that moves one module off its starting state with a check that is true
// only once it is back. A new piece of module state needs a row here to be covered.
TEST(ResetRun, PutsEveryLayersStateBackAsTheProgramStarts) {
  struct Case {
    const char* what;
    std::function<void()> change;
    std::function<bool()> fresh;
  };
  // Declared outside the table because a case's change and its check are separate lambdas that
  // share these by reference.
  int boxesHandled = 0;
  HWND leftover = nullptr;
  const Case cases[] = {
      {"the kernel's clock",
       [] { SetTimeSource(std::make_shared<ScriptedClock>(DateOfDay{1999, 1, 7, 4}, TimeOfDay{}, 1)); },
       [] {
         DateOfDay d;
         GetDate(d);
         // The scripted clock stands in 1999, so a year from 2024 on can only come from another
         // source. The machine's own date must be right for this to pass.
         return d.year >= 2024;  // the system's
       }},
      {"the generator's seed", [] { SetRandomSeed(4711); }, [] { return GetRandomSeed() == 0; }},
      {"the generator's observer",
       [] { SetRandomObserver([](uint16_t, uint16_t) { ADD_FAILURE() << "observed after the reset"; }); },
       [] {
         // The observer itself reports the failure if this call still reaches it, so the returned
         // true carries no result.
         Random(10);
         return true;
       }},
      {"the display", [] { InitDisplay(64, 48, 8); },
       [] {
         const Display& d = TheDisplay();
         return d.screen.Width() == 640 && d.screen.Height() == 480 && d.bitsPerPixel == 24;
       }},
      {"the backend", [] { SetBackend(std::make_unique<HeadlessBackend>()); }, [] { return !HasBackend(); }},
      {"the user layer's windows",
       [&leftover] {
         WNDCLASS wc;
         wc.lpfnWndProc = DefWindowProc;
         wc.lpszClassName = "Leftover";
         RegisterClass(wc);
         // Kept for the check, which also requires it to be non-null: a creation that failed would
         // otherwise pass as a window destroyed.
         leftover = CreateWindow("Leftover", "", WS_POPUP, 0, 0, 10, 10, nullptr);
       },
       [&leftover] { return leftover && !IsWindow(leftover) && !IsClassRegistered("Leftover"); }},
      {"the message boxes shown and their handler",
       [&boxesHandled] {
         SetMessageBoxHandler([&boxesHandled](HWND, const char*, const char*, UINT) { return ++boxesHandled; });
         MessageBox(nullptr, "text", "caption", MB_OK);
       },
       [&boxesHandled] {
         // Read before the next box is shown, so that box cannot affect the answer. The count must
         // stay at 1, from the box in the change; a surviving handler would make it 2.
         const bool recordEmpty = MessageBoxesShown().empty();
         MessageBox(nullptr, "after", "the reset", MB_OK);  // to the terminal, not the handler
         return recordEmpty && boxesHandled == 1;
       }},
      {"the palette module",
       [] {
         InitPaletteModule();
         Palette.CycleSpan = 9;
         Palette.ColourDepth = 8;
       },
       [] {
         return Palette.CycleSpan == 0 && Palette.ColourDepth == 24 && Palette.WalkFloor == 135 &&
                Palette.PaletteRecord && Palette.PaletteRecord->NumEntries == 0;
       }},
      {"the pens and fonts", [] { CreateFonts(); },
       [] { return !Pens.SmallFont && !Pens.LargeFont && !Pens.CurrentPen; }},
      {"the clock unit",
       [] {
         InitClockModule(PatternCatalogue());
         Factory.LastPatternNumber = 7;
         Clocks.CurrentClock = std::make_unique<StillClock>();
         Panel.TimeX = 12;
         Panel.LastHourText = "11";
       },
       [] {
         return !Clocks.CurrentClock && !Factory.Catalogue.build && Factory.LastPatternNumber == 0 &&
                Panel.TimeX == 0 && Panel.LastHourText.empty();
       }},
      {"the settings file", [] { SetSettingsFile("/nowhere/CONTROL.INI"); },
       [] { return SettingsFile() == DefaultSettingsFile(); }},
      {"the shell's clock hooks", [] { StartClockRecords(); },
       [] { return !Hooks.ClockMadeHook && !Hooks.ClockDoneHook; }},
  };
  for (const Case& c : cases) {
    // The first reset clears what an earlier test or case left, the second is the one under test.
    ResetRun();
    c.change();
    ResetRun();
    EXPECT_TRUE(c.fresh()) << c.what;
  }
  // Some checks alter state themselves, as Random and MessageBox do, so the test ends with a reset
  // whichever case is last.
  ResetRun();
}

TEST(ResetRun, LeavesNoExitHookToRunAtTheEnd) {
  // Halt ends the process, so this runs in a child. The hook's 99 differs from the 3 given to
  // Halt, which tells the two apart; the empty pattern accepts any error output.
  EXPECT_EXIT(
      {
        SetExitHook([](int) { return 99; });
        ResetRun();
        Halt(3);
      },
      testing::ExitedWithCode(3), "");
}

}  // namespace
