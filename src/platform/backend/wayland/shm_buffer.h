#pragma once
// One buffer of screen pixels the compositor reads from shared memory
// (wl_shm, XRGB8888): ours to write while it is not busy, the compositor's
// from the commit that hands it over until it says it is released.
#include <cstddef>
#include <cstdint>

struct wl_buffer;
struct wl_shm;

class ShmBuffer {
 public:
  ShmBuffer() = default;
  ~ShmBuffer();
  ShmBuffer(const ShmBuffer&) = delete;
  ShmBuffer& operator=(const ShmBuffer&) = delete;

  // A buffer of width x height pixels, all black, or with `clear` all
  // transparent (ARGB8888); false when the memory cannot be had.
  bool Create(wl_shm* shm, int width, int height, bool clear = false);
  void Destroy();

  wl_buffer* Buffer() const { return buffer_; }
  uint8_t* Pixels() const { return pixels_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  int Pitch() const { return width_ * 4; }
  // Handed to the compositor and not yet released.
  bool Busy() const { return busy_; }
  void SetBusy() { busy_ = true; }

 private:
  static void Released(void* data, wl_buffer* buffer);

  wl_buffer* buffer_ = nullptr;
  uint8_t* pixels_ = nullptr;
  size_t size_ = 0;
  int width_ = 0, height_ = 0;
  bool busy_ = false;
};
