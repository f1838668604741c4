#pragma once
// The picture at 1x in a pixmap of the X server, magnified onto a window by
// XRender with the nearest filter: the server makes the N x N blocks, so the
// saver converts and sends a quarter of the pixels at scale 2. The pixmap's
// memory is shared with the server (MIT-SHM) where it allows that; else the
// pixmap is filled from a shared image, else (a remote server) over the
// connection. The display stays its owner's (SDL's); X's own types stay in
// the .cpp, as they clash with the platform's Windows names.
#include <memory>
#include <vector>

#include "platform/backend/host/host_window.h"
#include "platform/backend/presenter.h"

struct _XDisplay;

class X11RenderTarget {
 public:
  // How the converted pixels reach the pixmap.
  enum class Upload {
    Best,          // the first of the others the server takes
    SharedPixmap,  // the pixmap is our memory: nothing to send
    SharedImage,   // XShmPutImage from a shared image into a plain pixmap
    Plain,         // XPutImage over the connection
  };

  X11RenderTarget();
  ~X11RenderTarget();
  X11RenderTarget(const X11RenderTarget&) = delete;
  X11RenderTarget& operator=(const X11RenderTarget&) = delete;

  // A picture of width x height shown `scale` times as large in `window`.
  // False, holding nothing, where the server has no XRender, XRender has no
  // format for the window's visual, or the way asked for is refused.
  bool Open(_XDisplay* display, unsigned long window, int width, int height, int scale,
            Upload upload = Upload::Best);
  // `windowGone`: another client destroyed the window, and the server freed
  // what was made on it.
  void Close(bool windowGone = false);
  bool IsOpen() const;
  // The way taken, once open.
  Upload Uploading() const;
  unsigned long WindowId() const;
  const HostPixelFormat& Format() const;

  // The 1x image to convert into. Waits first until the server has read
  // what the last push left in shared memory.
  PixelBuffer Pixels();
  // Rectangles of the picture (1x) to the window, each magnified. With
  // `whole`, the part of the window of windowWidth x windowHeight beyond the
  // picture is painted black.
  void Push(const std::vector<PushRect>& rects, bool whole, int windowWidth, int windowHeight);

 private:
  struct State;
  std::unique_ptr<State> state_;
};
