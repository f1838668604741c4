#pragma once
// Watches GNOME's idle monitor on the session bus and starts the saver each
// time the session has been idle for the interval. Mutter forgets a watch when
// the connection that added it goes, so one connection holds it for the whole
// session (a gdbus call's watch would be gone as soon as it was made).
#include <gio/gio.h>

#include <cstdint>
#include <string>
#include <vector>

class IdleWatcher {
 public:
  // `saver` is the program's command line, started as it stands.
  IdleWatcher(uint64_t intervalMs, std::vector<std::string> saver);
  ~IdleWatcher();
  IdleWatcher(const IdleWatcher&) = delete;
  IdleWatcher& operator=(const IdleWatcher&) = delete;

  // Connects and asks the idle monitor once; "" or why the watcher cannot run.
  std::string Connect();
  // Runs until the session bus goes away.
  void Run();

 private:
  static void OnMonitorAppeared(GDBusConnection*, const char*, const char*, void* self);
  static void OnMonitorVanished(GDBusConnection*, const char*, void* self);
  static void OnSignal(GDBusConnection*, const char*, const char*, const char*, const char*, GVariant* parameters,
                       void* self);
  static void OnSaverEnded(GPid pid, int status, void* self);
  static void OnClosed(GDBusConnection*, gboolean, GError*, void* self);
  void StartSaver();

  uint64_t intervalMs_;
  std::vector<std::string> saver_;
  GDBusConnection* bus_ = nullptr;
  GMainLoop* loop_ = nullptr;
  unsigned nameWatch_ = 0, subscription_ = 0;
  uint32_t watch_ = 0;  // the idle watch of the monitor now on the bus, 0 when none
  GPid running_ = 0;
};
