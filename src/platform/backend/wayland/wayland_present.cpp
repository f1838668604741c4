// Presentation on the saver's surface: converted straight into a buffer the
// compositor does not hold, one commit a frame callback, and nothing converted
// between a commit and its callback. While callbacks stop coming (the output
// off, the surface hidden) nothing shows what is presented: nothing is.
#include <poll.h>

#include <algorithm>
#include <cerrno>

#include "platform/backend/quit_signal.h"
#include "platform/backend/wayland/wayland_backend.h"
#include "platform/backend/wayland/wayland_protocols.h"

namespace {

using Clock = PresentPacing::Clock;

// The presenter's target is XRGB8888, as the shm buffers are.
constexpr uint32_t PictureFormat = WL_SHM_FORMAT_XRGB8888 + 1;
// More boxes than this in a commit: all of it is damaged.
constexpr size_t MaxDamageBoxes = 64;
// A callback comes within a refresh or two of the output (16 to 33 ms) while
// anything of the surface shows; none for this long, nothing does.
constexpr Clock::duration UnseenAfter = std::chrono::milliseconds(500);

void FrameDoneEvent(void* data, wl_callback*, uint32_t) { static_cast<WaylandBackend*>(data)->FrameDone(); }
const wl_callback_listener frameListener = {FrameDoneEvent};

}  // namespace

bool WaylandBackend::OpenTarget(PresentTarget& target) {
  Output* drawn = Drawn();
  if (!drawn || !drawn->configured || drawn->buffers.empty() || lost_) return false;
  // The last commit not shown yet: this presentation waits for its callback.
  if (frame_) {
    presentWanted_ = true;
    return false;
  }
  // Straight into a buffer the compositor does not read; with none free the
  // presentation comes when one is given back.
  const int index = turns_.Choose([&](size_t i) { return drawn->buffers[i]->Busy(); });
  presentWanted_ = index < 0;
  if (index < 0) return false;
  const ShmBuffer& buffer = *drawn->buffers[size_t(index)];
  target.format = PictureFormat;
  target.toPixel = [](RGBColour c) { return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b; };
  target.pixels = {buffer.Pixels(), buffer.Width(), buffer.Height(), buffer.Pitch(), 4};
  MoveTarget(target.pixels, turns_.Begin(index));
  return true;
}

void WaylandBackend::PushTarget(const std::vector<PushRect>& rects, bool whole) {
  // Nothing changed: nothing goes to the compositor.
  if (!whole && rects.empty()) return;
  const PushRect all{0, 0, pictureWidth_, pictureHeight_};
  const std::vector<PushRect> changed = whole ? std::vector<PushRect>{all} : rects;
  turns_.Presented(changed);
  CommitDrawn(changed.size() > MaxDamageBoxes ? std::vector<PushRect>{all} : changed);
}

void WaylandBackend::CommitDrawn(const std::vector<PushRect>& damage) {
  Output* drawn = Drawn();
  if (!drawn || lost_ || turns_.Current() < 0 || size_t(turns_.Current()) >= drawn->buffers.size()) return;
  // The buffer presented into is never one the compositor holds: it was free
  // when chosen and is handed over only here.
  ShmBuffer& buffer = *drawn->buffers[size_t(turns_.Current())];
  FinishConversion();
  wl_surface_attach(drawn->surface, buffer.Buffer(), 0, 0);
  for (const PushRect& r : damage) wl_surface_damage_buffer(drawn->surface, r.x, r.y, r.width, r.height);
  // The compositor says when the next is worth it.
  frame_ = wl_surface_frame(drawn->surface);
  wl_callback_add_listener(frame_, &frameListener, this);
  committed_ = Clock::now();
  wl_surface_commit(drawn->surface);
  buffer.SetBusy();
  wl_display_flush(display_);
}

void WaylandBackend::FrameDone() {
  if (frame_) wl_callback_destroy(frame_);
  frame_ = nullptr;
}

void WaylandBackend::CheckSeen() {
  if (frame_ && Seen() && Clock::now() - committed_ >= UnseenAfter) SetSeen(false);
}

void WaylandBackend::Dispatch(int timeoutMs) {
  if (lost_) return;
  // Awake when the callback is late enough to tell that nothing shows.
  if (frame_ && Seen() && timeoutMs > 0) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(committed_ + UnseenAfter - Clock::now());
    timeoutMs = std::clamp(int(left.count()), 1, timeoutMs);
  }
  while (wl_display_prepare_read(display_) != 0)
    if (wl_display_dispatch_pending(display_) < 0) return ConnectionLost();
  if (wl_display_flush(display_) < 0 && errno != EAGAIN) {
    wl_display_cancel_read(display_);
    return ConnectionLost();
  }
  pollfd fds[2] = {{wl_display_get_fd(display_), POLLIN, 0}, {QuitSignalFd(), POLLIN, 0}};
  const int ready = poll(fds, fds[1].fd >= 0 ? 2 : 1, timeoutMs);
  if (ready > 0 && (fds[0].revents & POLLIN)) {
    if (wl_display_read_events(display_) < 0) return ConnectionLost();
  } else {
    wl_display_cancel_read(display_);
    if (ready > 0 && (fds[0].revents & (POLLERR | POLLHUP))) return ConnectionLost();
  }
  if (wl_display_dispatch_pending(display_) < 0) return ConnectionLost();
  // Unseen, nothing was committed after the one whose callback this is: it
  // shows again, and the whole picture with it.
  if (!frame_ && !Seen())
    SetSeen(true);
  else if (presentWanted_ && Seen())
    ShowSurface();
  CheckSeen();
}

bool WaylandBackend::WaitForInput(PresentPacing::TimePoint until, bool forever) {
  for (;;) {
    if (!copies_.Processes().empty()) CheckCopies();
    if (!events_.empty() || QuitWaiting()) return true;
    const auto left = until - Clock::now();
    if (!forever && left <= Clock::duration::zero()) return false;
    const int ms = forever ? 1000 : int(std::chrono::ceil<std::chrono::milliseconds>(left).count());
    Dispatch(std::clamp(ms, 1, 1000));
  }
}

bool WaylandBackend::PollEvent(InputEvent& event) {
  if (TakeQuit(event)) return true;
  if (events_.empty()) Dispatch(0);
  if (events_.empty()) return false;
  event = events_.front();
  events_.pop_front();
  return true;
}
