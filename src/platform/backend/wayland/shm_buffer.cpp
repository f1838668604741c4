/*
 * Makes a pixel buffer in a memfd that the compositor maps too. Create wraps the mapping in a
 * wl_buffer, Released clears the busy flag on the compositor's word, and Destroy returns to the
 * empty state.
 */
#include "platform/backend/wayland/shm_buffer.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstring>

ShmBuffer::~ShmBuffer() { Destroy(); }

void ShmBuffer::Released(void* data, wl_buffer*) { static_cast<ShmBuffer*>(data)->busy_ = false; }

bool ShmBuffer::Create(wl_shm* shm, int width, int height, bool clear) {
  Destroy();
  if (width <= 0 || height <= 0) return false;
  const size_t size = size_t(width) * size_t(height) * 4;
  const int fd = memfd_create("tempora-shm", MFD_CLOEXEC);
  if (fd < 0) return false;
  if (ftruncate(fd, off_t(size)) != 0) {
    close(fd);
    return false;
  }
  void* pixels = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (pixels == MAP_FAILED) {
    close(fd);
    return false;
  }
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd, int32_t(size));
  buffer_ = wl_shm_pool_create_buffer(pool, 0, width, height, width * 4,
                                      clear ? WL_SHM_FORMAT_ARGB8888 : WL_SHM_FORMAT_XRGB8888);
  // The buffer and the mapping keep the memory alive, so pool and descriptor can go at once.
  wl_shm_pool_destroy(pool);
  close(fd);
  static const wl_buffer_listener listener = {Released};
  // The listener keeps this object's address, so it must not move while the buffer lives.
  wl_buffer_add_listener(buffer_, &listener, this);
  pixels_ = static_cast<uint8_t*>(pixels);
  size_ = size;
  width_ = width;
  height_ = height;
  busy_ = false;
  // memfd pages start as zeros: black in XRGB, transparent in ARGB.
  return true;
}

void ShmBuffer::Destroy() {
  if (buffer_) wl_buffer_destroy(buffer_);
  if (pixels_) munmap(pixels_, size_);
  buffer_ = nullptr;
  pixels_ = nullptr;
  size_ = 0;
  width_ = height_ = 0;
  busy_ = false;
}
