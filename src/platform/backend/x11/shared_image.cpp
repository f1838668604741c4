#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include "platform/backend/x11/shared_image.h"

namespace {

// A refused attachment is answered here; the program's own handler would only report it.
int trappedError = 0;
int TrapError(Display*, XErrorEvent* e) {
  trappedError = e->error_code;
  return 0;
}

}  // namespace

XImage* MakeSharedImage(_XDisplay* display, Visual* visual, int depth, int width, int height, bool serverWrites,
                        XShmSegmentInfo& shm) {
  shm = XShmSegmentInfo{};
  XImage* image =
      XShmCreateImage(display, visual, unsigned(depth), ZPixmap, nullptr, &shm, unsigned(width), unsigned(height));
  if (!image) return nullptr;
  shm.shmid = shmget(IPC_PRIVATE, size_t(image->bytes_per_line) * size_t(height), IPC_CREAT | 0600);
  bool attached = false;
  if (shm.shmid >= 0) {
    shm.shmaddr = image->data = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
    if (shm.shmaddr != reinterpret_cast<char*>(-1)) {
      // The server takes no read-only segment for a pixmap.
      shm.readOnly = serverWrites ? False : True;
      XSync(display, False);
      trappedError = 0;
      auto old = XSetErrorHandler(TrapError);
      XShmAttach(display, &shm);
      XSync(display, False);
      XSetErrorHandler(old);
      attached = trappedError == 0;
      if (!attached) shmdt(shm.shmaddr);
    }
    // Attached, the segment goes away by itself with its last user.
    shmctl(shm.shmid, IPC_RMID, nullptr);
  }
  if (attached) return image;
  image->data = nullptr;
  XDestroyImage(image);
  return nullptr;
}

void FreeSharedImage(_XDisplay* display, XImage* image, XShmSegmentInfo& shm) {
  XShmDetach(display, &shm);
  XSync(display, False);
  shmdt(shm.shmaddr);
  image->data = nullptr;  // not Xlib's to free
  XDestroyImage(image);
}
