/*
 * Connects to a compositor, binds the interfaces it needs, then shows a shared-memory window or
 * moves a virtual pointer. Ready() has to hold before either, since both use the bound objects
 * unchecked. There is no event loop: the listeners run inside wl_display_roundtrip, so pings are
 * answered and new sizes painted during the client's own calls. A configure event leads to Fill(),
 * which commits a painted buffer and sets filled_, the flag ShowWindow waits for.
 */
#pragma once
// The compositor tests' own Wayland client: a window of one colour beneath the
// saver, and a virtual pointer to move. It talks to the compositor through
// its socket's path, whoever's runtime folder holds it.
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstring>
#include <string>

#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

class WaylandTestClient {
 public:
  explicit WaylandTestClient(const std::string& socketPath) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address was zeroed and its last byte is held back, so sun_path stays terminated.
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      if (fd >= 0) close(fd);
      return;
    }
    display_ = wl_display_connect_to_fd(fd);
    if (!display_) return;
    // Static because libwayland keeps the pointer to the listener, not a copy of it.
    static const wl_registry_listener listener = {
        [](void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
          auto* self = static_cast<WaylandTestClient*>(data);
          auto is = [&](const wl_interface& i) { return std::strcmp(interface, i.name) == 0; };
          // Fill() calls wl_surface_damage_buffer, which needs version 4 of the compositor
          // interface.
          if (is(wl_compositor_interface))
            self->compositor_ = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
          else if (is(wl_shm_interface))
            self->shm_ = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
          else if (is(xdg_wm_base_interface))
            self->wmBase_ = static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
          else if (is(zwlr_virtual_pointer_manager_v1_interface))
            self->pointers_ = static_cast<zwlr_virtual_pointer_manager_v1*>(
                wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
        },
        [](void*, wl_registry*, uint32_t) {}};
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &listener, this);
    // The compositor sends its globals before it answers this round trip, so the bindings are made
    // when the constructor returns; an interface it lacks stays null.
    wl_display_roundtrip(display_);
  }
  ~WaylandTestClient() {
    if (display_) wl_display_disconnect(display_);
    if (pixels_) munmap(pixels_, size_);
  }
  WaylandTestClient(const WaylandTestClient&) = delete;
  WaylandTestClient& operator=(const WaylandTestClient&) = delete;

  bool Ready() const { return display_ && compositor_ && shm_ && wmBase_ && pointers_; }

  // A window filled with `xrgb` at whatever size the compositor gives it; true once shown.
  bool ShowWindow(uint32_t xrgb) {
    colour_ = xrgb;
    static const xdg_wm_base_listener base = {
        [](void*, xdg_wm_base* b, uint32_t serial) { xdg_wm_base_pong(b, serial); }};
    xdg_wm_base_add_listener(wmBase_, &base, this);
    static const xdg_toplevel_listener top = {
        [](void* data, xdg_toplevel*, int32_t w, int32_t h, wl_array*) {
          auto* self = static_cast<WaylandTestClient*>(data);
          // A size of 0 leaves the choice to the client, so 200 x 200 stands until the compositor
          // names another. It is only noted here: the xdg_surface configure that follows acts on
          // it.
          if (w > 0 && h > 0) self->width_ = w, self->height_ = h;
        },
        [](void*, xdg_toplevel*) {},
        [](void*, xdg_toplevel*, int32_t, int32_t) {},
        [](void*, xdg_toplevel*, wl_array*) {}};
    static const xdg_surface_listener surfaceListener = {
        [](void* data, xdg_surface* s, uint32_t serial) {
          // Acknowledged before Fill() commits, so that its commit counts as the answer to this
          // configure.
          xdg_surface_ack_configure(s, serial);
          static_cast<WaylandTestClient*>(data)->Fill();
        }};
    surface_ = wl_compositor_create_surface(compositor_);
    xdgSurface_ = xdg_wm_base_get_xdg_surface(wmBase_, surface_);
    xdg_surface_add_listener(xdgSurface_, &surfaceListener, this);
    toplevel_ = xdg_surface_get_toplevel(xdgSurface_);
    xdg_toplevel_add_listener(toplevel_, &top, this);
    // This first commit, without a buffer, asks for the configure event; attaching a buffer before
    // that event is a protocol error.
    wl_surface_commit(surface_);
    for (int i = 0; i < 20 && !filled_; ++i) wl_display_roundtrip(display_);
    // The buffer's commit, made while the configure was read, goes out too.
    wl_display_roundtrip(display_);
    return filled_;
  }

  // Moves the pointer by (dx, dy) as a mouse would.
  void MovePointer(double dx, double dy) {
    // Made at the first move and kept, so later moves come from the same device; the null seat
    // leaves the choice to the compositor.
    if (!pointer_) pointer_ = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(pointers_, nullptr);
    zwlr_virtual_pointer_v1_motion(pointer_, ++time_, wl_fixed_from_double(dx), wl_fixed_from_double(dy));
    zwlr_virtual_pointer_v1_frame(pointer_);
    wl_display_roundtrip(display_);
  }

 private:
  void Fill() {
    const size_t size = size_t(width_) * height_ * 4;
    const int fd = memfd_create("test-window", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, off_t(size)) != 0) return;
    void* pixels = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) return;
    // A later configure comes through here again: the old mapping goes once the new one exists,
    // while size_ still holds the old length.
    if (pixels_) munmap(pixels_, size_);
    pixels_ = pixels;
    size_ = size;
    for (size_t i = 0; i < size / 4; ++i) static_cast<uint32_t*>(pixels)[i] = colour_;
    wl_shm_pool* pool = wl_shm_create_pool(shm_, fd, int32_t(size));
    // Four bytes a pixel and no padding: at 200 x 200 a row is 800 bytes and the whole pool
    // 160000.
    wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, width_, height_, width_ * 4, WL_SHM_FORMAT_XRGB8888);
    // The buffer keeps the pool's memory alive, and libwayland sends a duplicate of the
    // descriptor, so both can be let go here.
    wl_shm_pool_destroy(pool);
    close(fd);
    wl_surface_attach(surface_, buffer, 0, 0);
    wl_surface_damage_buffer(surface_, 0, 0, width_, height_);
    wl_surface_commit(surface_);
    filled_ = true;
  }

  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_compositor* compositor_ = nullptr;
  wl_shm* shm_ = nullptr;
  xdg_wm_base* wmBase_ = nullptr;
  zwlr_virtual_pointer_manager_v1* pointers_ = nullptr;
  zwlr_virtual_pointer_v1* pointer_ = nullptr;
  wl_surface* surface_ = nullptr;
  xdg_surface* xdgSurface_ = nullptr;
  xdg_toplevel* toplevel_ = nullptr;
  uint32_t colour_ = 0, time_ = 0;
  int width_ = 200, height_ = 200;
  bool filled_ = false;
  void* pixels_ = nullptr;
  size_t size_ = 0;
};
