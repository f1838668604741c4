#include "platform/backend/wayland/buffer_turns.h"

#include <algorithm>

namespace {

// More rectangles than this missed: the whole buffer is brought up to date.
// A presentation of a grown pattern answers a few dozen.
constexpr size_t MaxStale = 256;

}  // namespace

void BufferTurns::Reset(size_t count, const PushRect& whole) {
  whole_ = whole;
  current_ = -1;
  stale_.assign(count, {whole});
}

int BufferTurns::Choose(const std::function<bool(size_t)>& busy) const {
  if (current_ >= 0 && !busy(size_t(current_))) return current_;
  for (size_t i = 0; i < stale_.size(); ++i)
    if (!busy(i)) return int(i);
  return -1;
}

std::vector<PushRect> BufferTurns::Begin(int index) {
  current_ = index;
  std::vector<PushRect> missed;
  missed.swap(stale_[size_t(index)]);
  return missed;
}

void BufferTurns::Presented(const std::vector<PushRect>& rects) {
  for (size_t i = 0; i < stale_.size(); ++i) {
    if (int(i) == current_) continue;
    std::vector<PushRect>& stale = stale_[i];
    if (stale.size() == 1 && stale.front() == whole_) continue;
    stale.insert(stale.end(), rects.begin(), rects.end());
    if (stale.size() > MaxStale || std::find(rects.begin(), rects.end(), whole_) != rects.end())
      stale.assign(1, whole_);
  }
}
