#pragma once
// The full-screen saver window: black, top-most, closed by any input once the
// password (if one is asked for) is right.
#include <string>

#include "framework/window_object.h"
#include "platform/gdi/gdi.h"
#include "settings/password_prompt.h"
#include "settings/profile.h"

constexpr const char* AppTitle = "Tempora, the Screen Saver";

class ScreenSaverWindow : public WindowObject {
 public:
  ScreenSaverWindow(WindowObject* parent, const std::string& title);

  std::string ClassName() const override { return "BPScreenSaver"; }
  void GetWindowClass(WNDCLASS& wc) const override;
  void AfterCreate() override;

  virtual void DrawFrame() = 0;
  virtual void RequestClose(UINT message);
  // True when the saver may close: no protection, or the right password.
  bool CheckPassword();
  // The settings as the file says at a key press; those read at the start
  // when it cannot be read then (said on stderr once).
  PasswordSettings CurrentPasswordSettings();

  std::string SectionName;  // at most 255 characters
  POINT StartCursor;
  // The password settings as read when the window was made.
  PasswordSettings StartSettings;
  bool FallbackReported = false;
  // The screen changed size: the saver starts over for it before the next frame.
  bool ScreenChanged = false;

 private:
  PasswordPrompt prompt_;
};
