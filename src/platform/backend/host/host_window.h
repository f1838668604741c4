#pragma once
// The window a screen-saver host made, seen through plain Xlib: its size and
// pixel format, an image of its size to draw into, and what the server says of
// it. Nothing here selects input, maps, moves, raises or destroys anything.
// Besides its size and lost pictures, the server is asked to tell of the
// window's visibility: what nobody can see is not drawn.
// (X's own Display type stays inside host_window.cpp.)
#include <cstdint>
#include <memory>
#include <string>

struct _XDisplay;

struct HostPixelFormat {
  int bytesPerPixel = 4;  // 2, 3 or 4
  uint32_t redMask = 0, greenMask = 0, blueMask = 0;
  bool swapBytes = false;  // the server's byte order is not ours
  // The depth's bits outside the colours (a 32-bit visual's alpha): set, so a
  // compositor shows the picture opaque.
  uint32_t alphaMask = 0;
};

class HostWindow {
 public:
  HostWindow();
  ~HostWindow();
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  // Connects to the display and takes the window (0: the root window);
  // "" on success, else why not (naming the display or the window).
  std::string Open(unsigned long window);

  int Width() const;
  int Height() const;
  int Depth() const;            // the window's depth in bits
  unsigned long Id() const;     // the window drawn into
  const HostPixelFormat& Format() const;

  // The connection, for another's requests on the window.
  _XDisplay* Connection() const;
  // Whether the window keeps an image of its size (false: the picture reaches
  // it another way, and there is none to draw into).
  void UseImage(bool use);

  // The image of the window's size, in its format: Pitch() bytes a row.
  uint8_t* Pixels();
  int Pitch() const;
  // A part of the image to the window.
  void PutPart(int x, int y, int width, int height);
  // Waits until the server has taken the parts put, so the image may be written again.
  void Sync();

  enum class Change { Same, Exposed, Resized, Destroyed };
  // Reads what the server has sent, without waiting. Exposed: the window
  // lost some of its picture. Resized: Width() and Height() are the new size
  // and the image has been made again.
  Change Poll();
  // Whether anything of the window can be seen (x11/visibility.h), as of the last Poll.
  bool Seen() const;
  // For poll(): readable when the server sent something. Flushes first.
  int WaitFd();
  // Events already read from the connection and not yet taken by Poll.
  bool EventsQueued();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The pixel value showing an RGB colour in this format (bytes in the server's order).
uint32_t HostPixel(const HostPixelFormat& format, uint8_t r, uint8_t g, uint8_t b);
