#pragma once
// The buffers of a surface taking turns while the compositor still reads the
// one it was handed: which one the next presentation goes into, and what that
// one missed, the rectangles presented into the others since it was last
// presented into.
#include <cstddef>
#include <functional>
#include <vector>

#include "platform/backend/presenter.h"

class BufferTurns {
 public:
  // `count` buffers the size of `whole`, none showing anything yet.
  void Reset(size_t count, const PushRect& whole);
  // The buffer for the next presentation: the last one while it is not
  // busy, else the first that is not; -1 when all are.
  int Choose(const std::function<bool(size_t)>& busy) const;
  // The next presentation goes into buffer `index`: answers what it misses,
  // which it is brought up to date with now.
  std::vector<PushRect> Begin(int index);
  // `rects` were presented into the buffer begun last.
  void Presented(const std::vector<PushRect>& rects);
  // The buffer begun last (-1: none yet).
  int Current() const { return current_; }

 private:
  PushRect whole_;
  int current_ = -1;
  std::vector<std::vector<PushRect>> stale_;  // by buffer
};
