#pragma once
// How the display reaches a person and how input comes back: one narrow
// interface, chosen once at start-up. Nothing above the platform layer knows
// which backend runs; only platform/backend/sdl/ includes SDL.
//
// Words used across the backends:
//   surface       TheDisplay().screen: the indexed pixels the program draws,
//                 seen through TheDisplay().table, the colour table.
//   logical size  the surface's size in its own pixels, what the saver measures.
//   scale         screen pixels each way one surface pixel takes; the screen
//                 size is the logical size times the scale.
//   target        the backend's buffer of screen pixels (a window surface, an
//                 X image, a canvas's pixels, an image in memory).
//   push          handing rectangles of the target to the screen.
//   presentation  one update of the target from the surface: the tiles that
//                 changed converted through the table, then pushed
//                 (PresentingBackend, presenter.h). Present is paced to the
//                 refresh; PresentNow is not; RepaintAll converts and pushes all.
//
// One turn of a message loop drives a backend like this (the first turn is
// frame 0; every turn is one frame; USER's loop does it, platform/user/message_pump.cpp):
//
//   BeginFrame();                       // scripted clock and scripted input of this frame
//   while (PollEvent(e)) deliver e;     // into the message queue
//   ... dispatch messages; with an idle hook: if (WaitForFrame()) run it ...
//   if the turn waits for input:  Present(); WaitEvent(-1);
//   if the idle hook drew:        Present(); WaitUntilPresentDue();
//   EndFrame();
//   if (Finished()) end the run;
//
// Every call but Open has a default for a backend that has nothing to do
// there; each says what it is.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/winuser_codes.h"

struct Display;

struct InputEvent {
  // DisplayChange: the display has a new size; TheDisplay() already has it.
  enum Kind { MouseMove, ButtonDown, ButtonUp, KeyDown, KeyUp, Text, Quit, DisplayChange };
  Kind kind = MouseMove;
  int16_t x = 0, y = 0;     // pointer position on the display (every mouse event);
                            // a scripted DisplayChange: the new width and height
  // The pointer is on the saver's window of another monitor (x, y still from
  // the display's origin): the event belongs to the saver wherever it falls.
  bool elsewhere = false;
  // MouseMove: where the pointer rests as the window first shows (an entry,
  // or the motion a window system sends with it): the start, not a move.
  bool appearing = false;
  int button = 0;           // 0 left, 1 right, 2 middle
  uint16_t virtualKey = 0;  // Windows VK_ code; 0 for a key Windows has no code for
  bool alt = false;         // Alt held without Ctrl: the key becomes WM_SYSKEYDOWN/WM_SYSKEYUP
  std::string text;         // Text: Windows-1252 bytes
  bool windowClose = false; // Quit: the window system asked (not a signal)
};

struct MessageBoxButton {
  int id;  // IDOK, IDCANCEL, ...
  std::string label;
};

// A message box without an owner window, laid out by the user layer from its MB_ type.
struct MessageBoxRequest {
  std::string text, caption;
  UINT flags = 0;                         // the MB_ type: its icon
  std::vector<MessageBoxButton> buttons;  // left to right
  int defaultId = IDOK;                   // the button Enter presses
};

struct BackendOptions {
  int width = 0, height = 0;  // windowed or headless; 0: the whole display (headless: 640 x 480)
  bool fullscreen = true;     // the desktop's own size, whatever width and height say;
                              // false: a desktop window of width x height
  int depth = 0;              // bits per pixel the saver measures; 0: the display's own (headless: 24)
  std::string title;
  // Screen pixels each way a pixel of the display takes; 0: the desktop's own
  // (headless: 1). The display is the screen's size divided by it.
  int scale = 0;
  // width x height is the display's own size (a dialog's), not the window's.
  bool logicalSize = false;
  // The one monitor a single window goes to; -1: full screen covers every
  // monitor, a window opens on the primary one.
  int monitor = -1;
  std::string monitorName;  // that monitor by its name instead: a Wayland output's
  // Presentations a second (15, 30 or 60); 0: the default, 30. Frames run 60
  // a second whatever it is.
  int presentationsPerSecond = 0;
  // The password will be asked: a full-screen window is a lock where the
  // window system allows it (on X11: out of the window manager's reach, kept
  // over the whole screen whatever other clients do).
  bool lock = false;
};

// What the backend knows of a run as it ends, for the program's state dump.
struct RunEnd {
  int64_t frames = 0;   // frames begun
  bool closed = false;  // the program ended by itself, not by running out of frames
};
// Builds the state dump (JSON) of the run: the program knows its clocks and panel.
using StateDumpBuilder = std::function<std::string(const RunEnd&)>;

class Backend {
 public:
  virtual ~Backend() = default;

  // Once at start-up, before anything reads the screen size: sizes the
  // display drawn on (GDI's TheDisplay()) with InitDisplay and prepares the window, still hidden. False with the cause
  // in `error` when no display can be had.
  virtual bool Open(const BackendOptions& options, std::string& error) = 0;
  // When the main window becomes visible: the window appears on the screen.
  // Default: nothing to show (a host shows its own window).
  virtual void Show() {}

  // At the start of every loop turn. Default: nothing (only a scripted run counts frames).
  virtual void BeginFrame() {}
  // After BeginFrame, until it answers false: the next input that waits, without waiting.
  // Default: none.
  virtual bool PollEvent(InputEvent&) { return false; }
  // Before the idle hook draws a frame: true when the frame is due, having
  // slept until it was (frames run 60 a second, those of one presentation in
  // a burst); false when input came first, and the turn draws nothing.
  // Default: every frame is due at once.
  virtual bool WaitForFrame() { return true; }
  // After a turn's drawing: shows `drawn`, the display the turn drew on (the
  // one Open made), through its colour table. Paced: at the chosen
  // presentations a second, the last frame of each shown; a call that comes
  // early keeps the frame and shows it when it is due.
  virtual void Present(Display& drawn) = 0;
  // When a turn has nothing to do: sleeps until input waits or timeoutMs have
  // passed (-1: no limit). Headless answers at once.
  virtual void WaitEvent(int timeoutMs) = 0;
  // After a turn that drew: sleeps until the next frame is due (not at all
  // in a burst), or less when input comes, instead of burning a core.
  virtual void WaitUntilPresentDue() = 0;
  // At the end of every loop turn. Default: nothing.
  virtual void EndFrame() {}
  // After EndFrame: true when the run must end on the backend's account
  // (headless: its frames have run out). Default: never.
  virtual bool Finished() const { return false; }

  // The pointer position on the display, for GetCursorPos before any input came.
  // Default: the origin (the pointer is not ours to read).
  virtual POINT CursorPos() { return POINT{0, 0}; }
  // When the saver hides the cursor (SetCursor with none) or shows it again.
  // Default: the cursor is not ours (a host's window, an offscreen surface).
  virtual void SetCursorVisible(bool) {}
  // When a window is put above all others (SetWindowPos with HWND_TOPMOST).
  // Default: there is nothing to stack above.
  virtual void SetTopmost() {}
  // When the main window's title changes. Default: no title is shown.
  virtual void SetTitle(const std::string&) {}
  // For a message box without an owner: shows it natively and answers the
  // button pressed (IDOK, IDCANCEL, IDYES, ...). Headless records it and
  // answers the default button at once. Default: no box can be shown, so the
  // message goes to stderr and the default button answers.
  virtual int MessageBoxNative(const MessageBoxRequest& box);
  // While the password dialog is up: keyboard and pointer stay with the window.
  // Default: no input to hold (none is read, or the page keeps it).
  virtual void GrabInput(bool) {}
  // Once, as the run ends (through Halt): what the backend owes at the end.
  // Headless writes its picture and the state dump `stateDump` builds, when
  // asked to; the others leave nothing. False when something it owed could
  // not be written (said on stderr, naming the file). Default: nothing owed.
  virtual bool EndRun(const StateDumpBuilder&) { return true; }
};

// Made by MakeBackend (platform/backend/make_backend.h).

// The backend of the run, set once at start-up.
void SetBackend(std::unique_ptr<Backend> backend);
bool HasBackend();
Backend& TheBackend();
