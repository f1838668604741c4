/*
 * Draws into a window that belongs to another program, over an Xlib connection of its own. Open
 * connects, checks that the window can be drawn into and derives the pixel format; the rest of the
 * class relies on its having succeeded. A picture is written into the memory Pixels gives, in
 * values made by HostPixel, then PutPart sends rectangles of it and Sync waits for the server.
 * Poll takes in the server's events and replaces the image on a resize, so a pointer from Pixels
 * does not outlive that call.
 */
#include "platform/backend/host/host_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/backend/x11/display_lost.h"
#include "platform/backend/x11/shared_image.h"
#include "platform/backend/x11/visibility.h"
#include "platform/report.h"

namespace {

// A protocol error is answered where it happens (the window gone, shared
// memory refused); Xlib's default handler would end the program instead.
int lastError = 0;
// Xlib reports errors late, when a reply or event is read, so lastError means something only after
// an XSync. Open clears it, makes its requests, syncs and then looks.
extern "C" int OnXError(::Display*, XErrorEvent* e) {
  lastError = e->error_code;
  return 0;
}

std::string Hex(unsigned long id) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%lx", id);
  return text;
}

}  // namespace

struct HostWindow::State {
  ::Display* display = nullptr;
  Window window = 0;
  Visual* visual = nullptr;
  int depth = 0;
  int width = 0, height = 0;
  GC gc = nullptr;
  XImage* image = nullptr;
  bool shmAvailable = false;
  bool shmAttached = false;
  // Whether an image is kept at all. It starts true because Open makes one; Poll consults it so
  // that a resize does not bring back an image UseImage dropped.
  bool imageUsed = true;
  XShmSegmentInfo shm{};
  HostPixelFormat format;
  X11Visibility visibility;

  // The image and the GC go before the connection, since releasing them needs it. The checks let a
  // State whose Open stopped halfway be destroyed too.
  ~State() {
    FreeImage();
    if (gc) XFreeGC(display, gc);
    if (display) XCloseDisplay(display);
  }

  // Each kind of image has its own release, so shmAttached must still describe the current image
  // here; it is cleared only afterwards.
  void FreeImage() {
    if (!image) return;
    if (shmAttached)
      FreeSharedImage(display, image, shm);
    else
      XDestroyImage(image);
    shmAttached = false;
    image = nullptr;
  }

  // Shared memory where the server can read ours (a local server), else a
  // plain image sent over the connection.
  bool MakeImage() {
    FreeImage();
    if (shmAvailable) image = MakeSharedImage(display, visual, depth, width, height, false, shm);
    shmAttached = image != nullptr;
    if (shmAttached) return true;
    shmAvailable = false;  // refused once: the server cannot reach our memory
    // With 0 bytes per line Xlib works out the row length itself, padded to 32 bits: 3 pixels of
    // 16 bits take 8 bytes, not 6. Rows are therefore stepped by Pitch(), not by width times pixel
    // size.
    image = XCreateImage(display, visual, unsigned(depth), ZPixmap, 0, nullptr, unsigned(width),
                         unsigned(height), 32, 0);
    if (!image) return false;
    // Allocated with calloc because XDestroyImage releases the data along with the image, using
    // free.
    image->data = static_cast<char*>(std::calloc(size_t(image->bytes_per_line) * size_t(height), 1));
    return image->data != nullptr;
  }
};

HostWindow::HostWindow() : state_(std::make_unique<State>()) {}
HostWindow::~HostWindow() = default;

std::string HostWindow::Open(unsigned long window) {
  State& s = *state_;
  const char* name = XDisplayName(nullptr);
  const std::string displayName = name && *name ? name : "";
  s.display = XOpenDisplay(nullptr);
  if (!s.display) {
    if (displayName.empty()) return "no display to draw on: DISPLAY is not set";
    return "cannot reach the display " + displayName;
  }
  InstallDisplayLostHandler(displayName);
  XSetErrorHandler(OnXError);

  s.window = window ? Window(window) : DefaultRootWindow(s.display);
  // Size changes, destruction and lost pictures only; input belongs to the host.
  lastError = 0;
  XSelectInput(s.display, s.window, StructureNotifyMask | ExposureMask);
  XWindowAttributes attributes{};
  const Status known = XGetWindowAttributes(s.display, s.window, &attributes);
  // Brings in any error from selecting events on a bad window before lastError is read.
  XSync(s.display, False);
  if (!known || lastError) return "no window " + Hex(s.window) + " on the display " + displayName;

  s.visual = attributes.visual;
  s.depth = attributes.depth;
  s.width = attributes.width;
  s.height = attributes.height;
  // HostPixel builds a pixel from the visual's colour masks alone, which holds for TrueColor
  // without consulting a colormap.
  if (s.visual->c_class != TrueColor)
    return "cannot draw into the window " + Hex(s.window) + ": its visual is not TrueColor";
  s.shmAvailable = XShmQueryExtension(s.display);
  if (!s.MakeImage()) return "cannot make an image for the window " + Hex(s.window);
  // Taken from the image, as storage can be wider than the depth: a 24-bit window commonly has 32
  // bits per pixel.
  const int bits = s.image->bits_per_pixel;
  if (bits != 16 && bits != 24 && bits != 32)
    return "cannot draw into the window " + Hex(s.window) + ": " + std::to_string(bits) +
           " bits per pixel";
  s.format.bytesPerPixel = bits / 8;
  s.format.redMask = uint32_t(s.visual->red_mask);
  s.format.greenMask = uint32_t(s.visual->green_mask);
  s.format.blueMask = uint32_t(s.visual->blue_mask);
  // Shifting a 32-bit 1 by 32 is undefined, hence the separate case. With 8-bit colours in the low
  // 24 bits, depth 32 leaves an alphaMask of 0xFF000000 and depth 24 leaves 0.
  const uint32_t depthBits = s.depth >= 32 ? 0xFFFFFFFFu : (1u << s.depth) - 1;
  s.format.alphaMask = depthBits & ~(s.format.redMask | s.format.greenMask | s.format.blueMask);
  const int ours = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  s.format.swapBytes = s.image->byte_order != ours;
  s.gc = XCreateGC(s.display, s.window, 0, nullptr);
  s.visibility.Watch(s.display, s.window);
  return "";
}

int HostWindow::Width() const { return state_->width; }
int HostWindow::Height() const { return state_->height; }
int HostWindow::Depth() const { return state_->depth; }
unsigned long HostWindow::Id() const { return state_->window; }
const HostPixelFormat& HostWindow::Format() const { return state_->format; }
_XDisplay* HostWindow::Connection() const { return state_->display; }

// After UseImage(false) there is no image, so Pixels, Pitch and PutPart may not be called until it
// is turned on again.
void HostWindow::UseImage(bool use) {
  State& s = *state_;
  if (use == s.imageUsed) return;
  s.imageUsed = use;
  if (!use) {
    s.FreeImage();
  } else if (!s.MakeImage()) {
    ReportFailure(nullptr, "cannot make an image of %dx%d for the window %s", s.width, s.height,
                  Hex(s.window).c_str());
    std::exit(1);
  }
}

uint8_t* HostWindow::Pixels() { return reinterpret_cast<uint8_t*>(state_->image->data); }
int HostWindow::Pitch() const { return state_->image->bytes_per_line; }

void HostWindow::PutPart(int x, int y, int width, int height) {
  State& s = *state_;
  // The shared request carries no pixels: the server reads our memory when it gets to it, which is
  // why Sync must come before the next write. No completion event is asked for (False).
  if (s.shmAttached)
    XShmPutImage(s.display, s.window, s.gc, s.image, x, y, x, y, unsigned(width), unsigned(height),
                 False);
  else
    XPutImage(s.display, s.window, s.gc, s.image, x, y, x, y, unsigned(width), unsigned(height));
}

void HostWindow::Sync() { XSync(state_->display, False); }

// Drains the queue and answers once for all of it. Only the last size counts: 800x600 to 1024x768
// and back is no resize. Resized outranks Exposed, so the caller must redraw everything on it;
// Destroyed returns at once.
HostWindow::Change HostWindow::Poll() {
  State& s = *state_;
  int width = s.width, height = s.height;
  bool exposed = false;
  while (XPending(s.display)) {
    XEvent e;
    XNextEvent(s.display, &e);
    s.visibility.Notice(e);
    if (e.type == DestroyNotify && e.xdestroywindow.window == s.window) return Change::Destroyed;
    // Moves and restacking send this event as well, so the sizes are compared after the loop.
    if (e.type == ConfigureNotify && e.xconfigure.window == s.window) {
      width = e.xconfigure.width;
      height = e.xconfigure.height;
    }
    if (e.type == Expose && e.xexpose.window == s.window) exposed = true;
  }
  s.visibility.Keep();
  if (width == s.width && height == s.height) return exposed ? Change::Exposed : Change::Same;
  s.width = width;
  s.height = height;
  if (!s.imageUsed) return Change::Resized;
  if (!s.MakeImage()) {
    ReportFailure(nullptr, "cannot make an image of %dx%d for the window %s", width, height,
                  Hex(s.window).c_str());
    std::exit(1);
  }
  return Change::Resized;
}

bool HostWindow::Seen() const { return state_->visibility.Seen(); }

int HostWindow::WaitFd() {
  // Requests still in Xlib's buffer would otherwise stay there while the caller sleeps.
  XFlush(state_->display);
  return ConnectionNumber(state_->display);
}

// Xlib may have read events off the socket during another call, such as XSync; the descriptor then
// shows nothing to read, and a caller that went straight to poll() could sleep over them.
bool HostWindow::EventsQueued() { return XQLength(state_->display) > 0; }

uint32_t HostPixel(const HostPixelFormat& f, uint8_t r, uint8_t g, uint8_t b) {
  // Fits an 8-bit value to its mask. Red 200 under 0xF800: shift 11, 5 bits, 200 >> 3 = 25, 25 <<
  // 11 = 0xC800. An empty mask returns early, as its shift would be 32.
  auto place = [](uint8_t value, uint32_t mask) -> uint32_t {
    if (!mask) return 0;
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    const uint32_t v = bits <= 8 ? uint32_t(value) >> (8 - bits) : uint32_t(value) << (bits - 8);
    return (v << shift) & mask;
  };
  uint32_t pixel = place(r, f.redMask) | place(g, f.greenMask) | place(b, f.blueMask) | f.alphaMask;
  if (f.swapBytes) {
    uint32_t swapped = 0;
    // Reverses only the bytes a pixel occupies, keeping the result in the low ones: 0xC800 at 2
    // bytes becomes 0x00C8, 0x112233 at 3 becomes 0x332211.
    for (int i = 0; i < f.bytesPerPixel; ++i) swapped |= ((pixel >> (8 * i)) & 0xFF) << (8 * (f.bytesPerPixel - 1 - i));
    pixel = swapped;
  }
  return pixel;
}
