#pragma once
// Looks at the whole screen over and over, as fast as the server hands it
// out (about once a millisecond), on a connection and a thread of its own:
// how many of those pictures showed a given colour anywhere. A flash of a
// millisecond or two between two pictures of the saver is caught.
#define Window XWindow
#define Display XDisplay
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#undef Window
#undef Display
#include <sys/ipc.h>
#include <sys/shm.h>

#include <atomic>
#include <string>
#include <thread>

class RootSampler {
 public:
  // Starts looking at `display`'s root for pixels of `rgb` (0xRRGGBB on a 24-bit screen).
  RootSampler(const std::string& display, unsigned long rgb) : rgb_(rgb) {
    display_ = XOpenDisplay(display.c_str());
    if (!display_ || !XShmQueryExtension(display_)) return;
    const int screen = DefaultScreen(display_);
    image_ = XShmCreateImage(display_, DefaultVisual(display_, screen), unsigned(DefaultDepth(display_, screen)),
                             ZPixmap, nullptr, &shm_, unsigned(DisplayWidth(display_, screen)),
                             unsigned(DisplayHeight(display_, screen)));
    if (!image_) return;
    shm_.shmid = shmget(IPC_PRIVATE, size_t(image_->bytes_per_line) * size_t(image_->height), IPC_CREAT | 0600);
    if (shm_.shmid < 0) return;
    shm_.shmaddr = image_->data = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
    shm_.readOnly = False;
    attached_ = XShmAttach(display_, &shm_);
    XSync(display_, False);
    shmctl(shm_.shmid, IPC_RMID, nullptr);
    if (attached_) thread_ = std::thread([this] { Run(); });
  }
  ~RootSampler() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (attached_) XShmDetach(display_, &shm_);
    if (image_) {
      if (shm_.shmaddr) shmdt(shm_.shmaddr);
      image_->data = nullptr;
      XDestroyImage(image_);
    }
    if (display_) XCloseDisplay(display_);
  }
  RootSampler(const RootSampler&) = delete;
  RootSampler& operator=(const RootSampler&) = delete;

  bool Running() const { return attached_; }
  // Pictures taken, and those among them with the colour, since the last Reset.
  long Taken() const { return taken_; }
  long Showing() const { return showing_; }
  void Reset() {
    taken_ = 0;
    showing_ = 0;
  }

 private:
  void Run() {
    const XWindow root = DefaultRootWindow(display_);
    while (!stop_) {
      if (!XShmGetImage(display_, root, image_, 0, 0, AllPlanes)) continue;
      bool seen = false;
      for (int y = 0; y < image_->height && !seen; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(image_->data + size_t(y) * size_t(image_->bytes_per_line));
        for (int x = 0; x < image_->width; ++x)
          if ((row[x] & 0xFFFFFF) == rgb_) {
            seen = true;
            break;
          }
      }
      ++taken_;
      if (seen) ++showing_;
    }
  }

  unsigned long rgb_;
  XDisplay* display_ = nullptr;
  XImage* image_ = nullptr;
  XShmSegmentInfo shm_{};
  bool attached_ = false;
  std::atomic<bool> stop_{false};
  std::atomic<long> taken_{0}, showing_{0};
  std::thread thread_;
};
