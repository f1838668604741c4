/*
 * Records the image uploads X clients send to the server, core PutImage and MIT-SHM ones alike,
 * with the RECORD extension. The constructor sets up a context on one connection and enables it on
 * a second, which then carries the recorded requests. Their callback appends to a shared list that
 * is filled only while Take processes replies, so everything runs on the caller's thread. Check
 * Ready before calling Take.
 */
#include "support/image_pushes.h"

#include <poll.h>

#include <chrono>
#include <cstring>

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/record.h>
#include <X11/extensions/shmproto.h>

struct ImagePushRecorder::State {
  Display* control = nullptr;
  Display* data = nullptr;
  XRecordContext context = 0;
  int shmOpcode = -1;
  std::vector<ImagePush> pushes;

  static void Intercepted(XPointer closure, XRecordInterceptData* d) {
    auto* s = reinterpret_cast<State*>(closure);
    // data_len counts 4-byte units: 6 units are 24 bytes. The length checks keep both copies below
    // inside the buffer.
    const size_t length = size_t(d->data_len) * 4;
    if (d->category == XRecordFromClient && length >= sizeof(xPutImageReq)) {
      const auto* bytes = static_cast<const unsigned char*>(d->data);
      if (bytes[0] == X_PutImage) {
        xPutImageReq r;
        std::memcpy(&r, bytes, sizeof r);
        s->pushes.push_back({r.drawable, r.dstX, r.dstY, r.width, r.height});
      } else if (bytes[0] == s->shmOpcode && bytes[1] == X_ShmPutImage && length >= sizeof(xShmPutImageReq)) {
        xShmPutImageReq r;
        std::memcpy(&r, bytes, sizeof r);
        // The source rectangle's size is what gets drawn; the shared image itself may be larger.
        s->pushes.push_back({r.drawable, r.dstX, r.dstY, r.srcWidth, r.srcHeight});
      }
    }
    // The callback owns the data, so it is freed for every category, matched or not.
    XRecordFreeData(d);
  }
};

ImagePushRecorder::ImagePushRecorder(const std::string& display) : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.control = XOpenDisplay(display.c_str());
  s.data = XOpenDisplay(display.c_str());
  int major = 0, minor = 0, event = 0, error = 0;
  if (!s.control || !s.data || !XRecordQueryVersion(s.control, &major, &minor) ||
      !XQueryExtension(s.control, "MIT-SHM", &s.shmOpcode, &event, &error))
    return;
  XRecordRange* ranges[2] = {XRecordAllocRange(), XRecordAllocRange()};
  ranges[0]->core_requests.first = ranges[0]->core_requests.last = X_PutImage;
  ranges[1]->ext_requests.ext_major.first = ranges[1]->ext_requests.ext_major.last = (unsigned char)s.shmOpcode;
  ranges[1]->ext_requests.ext_minor.first = ranges[1]->ext_requests.ext_minor.last = X_ShmPutImage;
  XRecordClientSpec clients = XRecordAllClients;
  s.context = XRecordCreateContext(s.control, 0, &clients, 1, ranges, 2);
  XFree(ranges[0]);
  XFree(ranges[1]);
  // Requests on separate connections have no order between them: the context must exist before the
  // data connection enables it.
  XSync(s.control, False);
  if (!s.context || !XRecordEnableContextAsync(s.data, s.context, State::Intercepted, reinterpret_cast<XPointer>(&s)))
    s.context = 0;
}

ImagePushRecorder::~ImagePushRecorder() {
  State& s = *state_;
  if (s.context) {
    // Disabling goes through the control connection, since the data connection is given over to
    // the recording.
    XRecordDisableContext(s.control, s.context);
    XRecordFreeContext(s.control, s.context);
    XSync(s.control, False);
  }
  if (s.data) XCloseDisplay(s.data);
  if (s.control) XCloseDisplay(s.control);
}

bool ImagePushRecorder::Ready() const { return state_->context != 0; }

std::vector<ImagePush> ImagePushRecorder::Take(unsigned long drawable, double seconds) {
  State& s = *state_;
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  // The control connection's round trip makes the server flush what it recorded so far.
  XSync(s.control, False);
  for (;;) {
    XRecordProcessReplies(s.data);
    const long left =
        long(std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count());
    if (left <= 0) break;
    pollfd fd{ConnectionNumber(s.data), POLLIN, 0};
    // Wakes early when data arrives, then waits again for what is left, so Take lasts about the
    // whole time asked.
    poll(&fd, 1, int(left));
  }
  XRecordProcessReplies(s.data);
  std::vector<ImagePush> taken;
  for (const ImagePush& p : s.pushes)
    if (p.drawable == drawable) taken.push_back(p);
  // Pushes to other drawables are dropped too, so each call starts afresh.
  s.pushes.clear();
  return taken;
}
