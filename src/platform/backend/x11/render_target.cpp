#include "platform/backend/x11/render_target.h"

// Xlib's Window and Display are XWindow and XDisplay here: the platform has
// types of those names.
#define Window XWindow
#define Display XDisplay
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrender.h>
#undef Window
#undef Display

#include <algorithm>
#include <bit>
#include <cstdlib>

#include "platform/backend/x11/shared_image.h"

namespace {

// A refusal is answered where it happens (shared memory the server cannot
// reach); the saver's own handler would only report it.
int trappedError = 0;
int TrapError(XDisplay*, XErrorEvent* e) {
  trappedError = e->error_code;
  return 0;
}

// Requests that may be refused, sent and answered under the trap: true when none was.
template <typename Requests>
bool Refused(XDisplay* display, Requests requests) {
  XSync(display, False);
  trappedError = 0;
  auto old = XSetErrorHandler(TrapError);
  requests();
  XSync(display, False);
  XSetErrorHandler(old);
  return trappedError != 0;
}

}  // namespace

struct X11RenderTarget::State {
  XDisplay* display = nullptr;
  XWindow window = 0;
  int width = 0, height = 0, scale = 1;
  Upload upload = Upload::Best;
  HostPixelFormat format;
  XImage* image = nullptr;
  XShmSegmentInfo shm{};
  bool shmAttached = false;
  Pixmap pixmap = 0;
  GC gc = nullptr;
  Picture source = 0, destination = 0;
  bool serverReading = false;  // a push from shared memory not yet known to be done

  ~State() { Free(); }

  void Free() {
    if (!display) return;
    if (source) XRenderFreePicture(display, source);
    if (destination) XRenderFreePicture(display, destination);
    if (pixmap) XFreePixmap(display, pixmap);
    if (gc) XFreeGC(display, gc);
    DropImage();
    *this = State{};
  }

  void DropImage() {
    if (!image) return;
    if (shmAttached)
      FreeSharedImage(display, image, shm);
    else
      XDestroyImage(image);
    shmAttached = false;
    image = nullptr;
  }

  // The image and the pixmap for one way of uploading; false, holding
  // neither, when the server refuses it.
  bool MakeBuffers(Upload way, Visual* visual, int depth) {
    if (way == Upload::SharedPixmap || way == Upload::SharedImage) {
      int major = 0, minor = 0;
      Bool pixmaps = False;
      if (!XShmQueryVersion(display, &major, &minor, &pixmaps)) return false;
      if (way == Upload::SharedPixmap && (!pixmaps || XShmPixmapFormat(display) != ZPixmap)) return false;
      // The server writes a shared pixmap's memory when asked to draw in it
      // (never, here), and takes no read-only one.
      image = MakeSharedImage(display, visual, depth, width, height, way == Upload::SharedPixmap, shm);
      shmAttached = image != nullptr;
      if (!shmAttached) return false;
      if (way == Upload::SharedPixmap) {
        if (Refused(display, [&] {
              pixmap = XShmCreatePixmap(display, window, shm.shmaddr, &shm, unsigned(width), unsigned(height),
                                        unsigned(depth));
            })) {
          pixmap = 0;
          DropImage();
          return false;
        }
        return true;
      }
    } else {
      image = XCreateImage(display, visual, unsigned(depth), ZPixmap, 0, nullptr, unsigned(width),
                           unsigned(height), 32, 0);
      if (!image) return false;
      image->data = static_cast<char*>(std::calloc(size_t(image->bytes_per_line) * size_t(height), 1));
      if (!image->data) {
        DropImage();
        return false;
      }
    }
    pixmap = XCreatePixmap(display, window, unsigned(width), unsigned(height), unsigned(depth));
    gc = XCreateGC(display, pixmap, 0, nullptr);
    return true;
  }
};

X11RenderTarget::X11RenderTarget() : state_(std::make_unique<State>()) {}
X11RenderTarget::~X11RenderTarget() = default;

bool X11RenderTarget::Open(_XDisplay* display, unsigned long window, int width, int height, int scale,
                           Upload upload) {
  Close();
  if (!display || !window || width <= 0 || height <= 0 || scale < 1) return false;
  int event = 0, error = 0;
  if (!XRenderQueryExtension(display, &event, &error)) return false;
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, window, &attributes)) return false;
  Visual* visual = attributes.visual;
  // Pixels are made from the visual's masks: a colour map of its own would
  // give them other colours (SDL's DirectColor one ramps straight through).
  if (visual->c_class != TrueColor && visual->c_class != DirectColor) return false;
  XRenderPictFormat* format = XRenderFindVisualFormat(display, visual);
  if (!format) return false;

  State& s = *state_;
  s.display = display;
  s.window = window;
  s.width = width;
  s.height = height;
  s.scale = scale;
  const bool shm = XShmQueryExtension(display);
  for (Upload way : {Upload::SharedPixmap, Upload::SharedImage, Upload::Plain}) {
    if (upload != Upload::Best && upload != way) continue;
    if (way != Upload::Plain && !shm) continue;
    if (s.MakeBuffers(way, visual, attributes.depth)) {
      s.upload = way;
      break;
    }
  }
  if (s.upload == Upload::Best) {
    s.Free();
    return false;
  }
  const int bits = s.image->bits_per_pixel;
  if (bits != 16 && bits != 24 && bits != 32) {
    Close();
    return false;
  }
  s.format.bytesPerPixel = bits / 8;
  s.format.redMask = uint32_t(visual->red_mask);
  s.format.greenMask = uint32_t(visual->green_mask);
  s.format.blueMask = uint32_t(visual->blue_mask);
  const uint32_t depthBits = attributes.depth >= 32 ? 0xFFFFFFFFu : (1u << attributes.depth) - 1;
  s.format.alphaMask = depthBits & ~(s.format.redMask | s.format.greenMask | s.format.blueMask);
  const int ours = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  s.format.swapBytes = s.image->byte_order != ours;

  s.source = XRenderCreatePicture(display, s.pixmap, format, 0, nullptr);
  s.destination = XRenderCreatePicture(display, window, format, 0, nullptr);
  // Destination pixel (X, Y) samples the source at ((X + 1/2) / scale, ...):
  // with the nearest filter, pixel (X / scale, Y / scale), an exact block.
  XTransform magnify{};
  magnify.matrix[0][0] = XDoubleToFixed(1.0 / scale);
  magnify.matrix[1][1] = XDoubleToFixed(1.0 / scale);
  magnify.matrix[2][2] = XDoubleToFixed(1.0);
  XRenderSetPictureTransform(display, s.source, &magnify);
  XRenderSetPictureFilter(display, s.source, FilterNearest, nullptr, 0);
  return true;
}

void X11RenderTarget::Close(bool windowGone) {
  if (windowGone) state_->destination = 0;
  state_->Free();
}
bool X11RenderTarget::IsOpen() const { return state_->display != nullptr; }
X11RenderTarget::Upload X11RenderTarget::Uploading() const { return state_->upload; }
unsigned long X11RenderTarget::WindowId() const { return state_->window; }
const HostPixelFormat& X11RenderTarget::Format() const { return state_->format; }

PixelBuffer X11RenderTarget::Pixels() {
  State& s = *state_;
  if (!s.image) return {};
  // The composite (or the put) reads our memory when the server gets to it;
  // once it answered a round trip, it has.
  if (s.serverReading) XSync(s.display, False);
  s.serverReading = false;
  return {reinterpret_cast<uint8_t*>(s.image->data), s.width, s.height, s.image->bytes_per_line,
          s.format.bytesPerPixel};
}

void X11RenderTarget::Push(const std::vector<PushRect>& rects, bool whole, int windowWidth, int windowHeight) {
  State& s = *state_;
  if (!s.display) return;
  const int n = s.scale;
  // Every rectangle magnified in one composite clipped to them all: the
  // server's cost of a composite of its own for each is most of its work.
  std::vector<XRectangle> clip;
  int left = s.width, top = s.height, right = 0, bottom = 0;
  for (const PushRect& r : rects) {
    const int x = std::max(r.x, 0), y = std::max(r.y, 0);
    const int width = std::min(r.x + r.width, s.width) - x, height = std::min(r.y + r.height, s.height) - y;
    if (width <= 0 || height <= 0) continue;
    if (s.upload == Upload::SharedImage)
      XShmPutImage(s.display, s.pixmap, s.gc, s.image, x, y, x, y, unsigned(width), unsigned(height), False);
    else if (s.upload == Upload::Plain)
      XPutImage(s.display, s.pixmap, s.gc, s.image, x, y, x, y, unsigned(width), unsigned(height));
    clip.push_back({short(x * n), short(y * n), static_cast<unsigned short>(width * n),
                    static_cast<unsigned short>(height * n)});
    left = std::min(left, x), top = std::min(top, y);
    right = std::max(right, x + width), bottom = std::max(bottom, y + height);
  }
  // A window larger than the picture (a window manager's doing) shows black beyond it.
  std::vector<XRectangle> beyond;
  const int pictureRight = s.width * n, pictureBottom = s.height * n;
  if (whole && windowWidth > pictureRight)
    beyond.push_back({short(pictureRight), 0, static_cast<unsigned short>(windowWidth - pictureRight),
                      static_cast<unsigned short>(std::max(windowHeight, pictureBottom))});
  if (whole && windowHeight > pictureBottom)
    beyond.push_back({0, short(pictureBottom), static_cast<unsigned short>(pictureRight),
                      static_cast<unsigned short>(windowHeight - pictureBottom)});
  if (clip.empty() && beyond.empty()) return;
  clip.insert(clip.end(), beyond.begin(), beyond.end());
  XRenderSetPictureClipRectangles(s.display, s.destination, 0, 0, clip.data(), int(clip.size()));
  if (!beyond.empty()) {
    const XRenderColor black{0, 0, 0, 0xFFFF};
    XRenderFillRectangles(s.display, PictOpSrc, s.destination, &black, beyond.data(), int(beyond.size()));
  }
  if (right > left)
    XRenderComposite(s.display, PictOpSrc, s.source, None, s.destination, left * n, top * n, 0, 0, left * n,
                     top * n, unsigned((right - left) * n), unsigned((bottom - top) * n));
  XFlush(s.display);
  s.serverReading = s.upload != Upload::Plain && right > left;
}
