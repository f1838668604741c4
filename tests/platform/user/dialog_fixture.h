#pragma once
// A fresh run (every module as the program starts it: the user layer on a
// 640 x 480 display), with helpers that feed input the way
// the backend does and run the queue until it is empty.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/backend/headless/png.h"
#include "platform/gdi/display.h"
#include "platform/gdi/gdi.h"
#include "platform/user/dialog.h"
#include "platform/user/messagebox.h"
#include "platform/user/ui_record.h"
#include "platform/user/user.h"
#include "platform/winuser_codes.h"
#include "shell/run_hooks.h"

class DialogFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetRun();
    UseDialogKeyboardInterface();
  }
  void TearDown() override { ResetRun(); }

  // The user layer as the program starts it: no windows, the dialog keyboard interface on.
  static void StartUserLayer() {
    ResetUser();
    UseDialogKeyboardInterface();
  }

  // Dispatches every waiting message, paints included.
  static void Pump() {
    RunMessageLoop({}, [] {
      MSG m;
      return !PeekMessage(m, nullptr, 0, 0, PM_NOREMOVE);
    });
  }
  static void KeyDown(uint16_t vk, bool alt = false) {
    DeliverKey(vk, true, alt);
    Pump();
  }
  static void KeyUp(uint16_t vk, bool alt = false) {
    DeliverKey(vk, false, alt);
    Pump();
  }
  static void Key(uint16_t vk, bool alt = false) {
    KeyDown(vk, alt);
    KeyUp(vk, alt);
  }
  static void ShiftTab() {
    KeyDown(VK_SHIFT);
    Key(VK_TAB);
    KeyUp(VK_SHIFT);
  }
  static void Type(const std::string& text) {
    for (char c : text) DeliverChar(uint8_t(c));
    Pump();
  }
  // A left click at a screen point.
  static void ClickAt(int x, int y) {
    DeliverMouseMove(x, y);
    DeliverButton(0, true);
    DeliverButton(0, false);
    Pump();
  }
  static void ClickOn(HWND w) {
    RECT r;
    GetWindowRect(w, r);
    ClickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }

  // Modal loops turn without end; a script gives each turn its input. When
  // the script has run out the run is stopped, so a dialog that never ends
  // fails the test instead of hanging it.
  void Script(std::vector<std::function<void()>> turns) {
    turns_ = std::move(turns);
    turn_ = ran_ = 0;
    LoopHooks hooks;
    hooks.pumpInput = [this] {
      // Each turn's input once, however often the queue is pumped in it.
      if (turn_ < turns_.size() && ran_ <= turn_) {
        ran_ = turn_ + 1;
        turns_[turn_]();
      }
    };
    hooks.endTurn = [this](bool) {
      if (++turn_ > turns_.size() + 20) {
        ADD_FAILURE() << "the modal loop was still running after its script";
        PostQuitMessage(99);
      }
    };
    SetLoopHooks(std::move(hooks));
  }
  size_t TurnsRun() const { return turn_; }

  // The screen as a PNG beside the test binary, for a person to look at.
  static void Snapshot(const std::string& name) { WritePng(name + ".png", TheDisplay()); }

  static RGBColour Pixel(int x, int y) {
    const Display& d = TheDisplay();
    return d.table[d.screen.At(x, y)];
  }

  std::vector<std::function<void()>> turns_;
  size_t turn_ = 0, ran_ = 0;
};

// A dialog procedure that records the commands it gets.
struct CommandLog {
  std::vector<int> ids;
  DLGPROC Proc() {
    return [this](HWND, UINT message, WPARAM wParam, LPARAM) -> BOOL {
      if (message == WM_INITDIALOG) return TRUE;
      if (message == WM_COMMAND) {
        ids.push_back(int16_t(wParam));
        return TRUE;
      }
      return FALSE;
    };
  }
};
