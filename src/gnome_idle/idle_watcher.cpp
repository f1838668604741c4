/*
 * Keeps one idle watch with GNOME's monitor over the session bus and spawns the saver when it
 * fires. Connect must succeed before Run, which uses the bus unchecked, hangs its callbacks on a
 * GLib main loop and blocks there. The monitor's appearance on the bus adds the watch and its
 * disappearance forgets the id; a fired signal counts only if it carries that id. The callbacks
 * share this id and the pid of the running saver.
 */
#include "gnome_idle/idle_watcher.h"

#include <sys/wait.h>

#include <cstdio>
#include <memory>
#include <utility>

namespace {

constexpr const char* MonitorName = "org.gnome.Mutter.IdleMonitor";
constexpr const char* MonitorPath = "/org/gnome/Mutter/IdleMonitor/Core";
constexpr const char* MonitorInterface = "org.gnome.Mutter.IdleMonitor";

struct ErrorFree {
  void operator()(GError* e) const { g_error_free(e); }
};
struct VariantUnref {
  void operator()(GVariant* v) const { g_variant_unref(v); }
};
using Error = std::unique_ptr<GError, ErrorFree>;
using Variant = std::unique_ptr<GVariant, VariantUnref>;

// A method of the idle monitor, answered before this returns; on failure
// `error` says why and `gone` whether the monitor left the bus meanwhile.
Variant CallMonitor(GDBusConnection* bus, const char* method, GVariant* parameters, const char* replyType,
                    std::string& error, bool* gone = nullptr) {
  GError* raw = nullptr;
  // GLib turns a reply of another type than `replyType` into an error, so callers may unpack the
  // result unchecked. A floating `parameters` is consumed by the call.
  GVariant* reply = g_dbus_connection_call_sync(bus, MonitorName, MonitorPath, MonitorInterface, method, parameters,
                                                G_VARIANT_TYPE(replyType), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &raw);
  // Frees the error on return; `raw` stays readable until then.
  Error owned(raw);
  if (!reply) {
    // Written only on failure, so the caller sets the starting value.
    if (gone)
      *gone = raw && (g_error_matches(raw, G_DBUS_ERROR, G_DBUS_ERROR_NO_REPLY) ||
                      g_error_matches(raw, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
                      g_error_matches(raw, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER));
    // Cuts off the D-Bus error name that GLib puts before the remote message.
    if (raw) g_dbus_error_strip_remote_error(raw);
    error = raw ? raw->message : "no answer";
  }
  return Variant(reply);
}

void Say(const std::string& text) { std::fprintf(stderr, "tempora-gnome-idle: %s\n", text.c_str()); }

}  // namespace

IdleWatcher::IdleWatcher(uint64_t intervalMs, std::vector<std::string> saver)
    : intervalMs_(intervalMs), saver_(std::move(saver)) {}

IdleWatcher::~IdleWatcher() {
  // The name watch and the subscription call back with `this`, so both end before the bus
  // reference is given up. Their ids are 0 until Run sets them, which lets a watcher that never
  // ran be destroyed too.
  if (nameWatch_) g_bus_unwatch_name(nameWatch_);
  if (bus_) {
    if (subscription_) g_dbus_connection_signal_unsubscribe(bus_, subscription_);
    g_object_unref(bus_);
  }
  if (loop_) g_main_loop_unref(loop_);
}

std::string IdleWatcher::Connect() {
  GError* raw = nullptr;
  bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &raw);
  Error owned(raw);
  if (!bus_) return std::string("no session bus: ") + (raw ? raw->message : "cannot connect");
  std::string error;
  // The idle time itself is dropped: an answer of the right type is all that is wanted.
  if (!CallMonitor(bus_, "GetIdletime", nullptr, "(t)", error))
    return "GNOME's idle monitor (" + std::string(MonitorName) + ") is not on the session bus: " + error +
           "\nthis watcher works in GNOME sessions only; for other desktops tempora(6) says what starts the "
           "saver on idle";
  return "";
}

void IdleWatcher::Run() {
  loop_ = g_main_loop_new(nullptr, FALSE);
  // The end of the session is no error: the loop ends and so does the watcher.
  g_dbus_connection_set_exit_on_close(bus_, FALSE);
  // With exit-on-close off, this handler is what makes Run return when the bus closes.
  g_signal_connect(bus_, "closed", G_CALLBACK(OnClosed), this);
  // Subscribed before the name watch, whose callback adds the idle watch, so that no firing comes
  // before its handler.
  subscription_ = g_dbus_connection_signal_subscribe(bus_, MonitorName, MonitorInterface, "WatchFired", MonitorPath,
                                                     nullptr, G_DBUS_SIGNAL_FLAGS_NONE, OnSignal, this, nullptr);
  // A monitor that leaves and comes back (the shell restarted) is given the watch again.
  nameWatch_ = g_bus_watch_name_on_connection(bus_, MonitorName, G_BUS_NAME_WATCHER_FLAGS_NONE, OnMonitorAppeared,
                                              OnMonitorVanished, this, nullptr);
  g_main_loop_run(loop_);
}

// GLib also reports a name that is already owned when the watching starts, so this places the
// first watch as well as the later ones. The call blocks the loop; a signal that arrives meanwhile
// is handled after watch_ is set.
void IdleWatcher::OnMonitorAppeared(GDBusConnection* bus, const char*, const char*, void* self) {
  auto* watcher = static_cast<IdleWatcher*>(self);
  std::string error;
  bool gone = false;
  Variant reply =
      CallMonitor(bus, "AddIdleWatch", g_variant_new("(t)", guint64(watcher->intervalMs_)), "(u)", error, &gone);
  if (!reply) {
    // A monitor that went away before it answered gets the watch when it comes back.
    if (!gone) Say("the idle monitor took no watch: " + error);
    return;
  }
  g_variant_get(reply.get(), "(u)", &watcher->watch_);
}

void IdleWatcher::OnMonitorVanished(GDBusConnection*, const char*, void* self) {
  // An id means something only to the monitor that gave it out; 0 makes OnSignal ignore firings
  // until a new watch is added.
  static_cast<IdleWatcher*>(self)->watch_ = 0;
}

void IdleWatcher::OnSignal(GDBusConnection*, const char*, const char*, const char*, const char*,
                           GVariant* parameters, void* self) {
  auto* watcher = static_cast<IdleWatcher*>(self);
  // The subscription does not check the argument types, and g_variant_get needs a matching format.
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(u)"))) return;
  uint32_t id = 0;
  g_variant_get(parameters, "(u)", &id);
  // The watch fires again only after input: the saver ends on input unless
  // it asks for the password, and then it is still there.
  if (id != 0 && id == watcher->watch_ && !watcher->running_) watcher->StartSaver();
}

// Spawns the saver without waiting for it. The argument pointers lead into saver_'s own strings,
// so these must stay unchanged until the spawn call returns.
void IdleWatcher::StartSaver() {
  std::vector<char*> argv;
  for (std::string& a : saver_) argv.push_back(a.data());
  argv.push_back(nullptr);
  GError* raw = nullptr;
  // Without DO_NOT_REAP_CHILD the child watch below could not collect the exit status. SEARCH_PATH
  // finds a program given without a slash.
  const auto flags = GSpawnFlags(G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_SEARCH_PATH);
  if (!g_spawn_async(nullptr, argv.data(), nullptr, flags, nullptr, nullptr, &running_, &raw)) {
    Error owned(raw);
    Say("cannot start " + saver_[0] + ": " + (raw ? raw->message : "unknown error"));
    // Back to 0, or OnSignal would take the saver for running and never try again.
    running_ = 0;
    return;
  }
  g_child_watch_add(running_, OnSaverEnded, this);
}

// Runs from the main loop once the child is reaped. Clearing running_ lets the next firing start a
// saver again; exit code 0 is passed over in silence.
void IdleWatcher::OnSaverEnded(GPid pid, int status, void* self) {
  auto* watcher = static_cast<IdleWatcher*>(self);
  g_spawn_close_pid(pid);
  watcher->running_ = 0;
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
    Say("the saver ended with code " + std::to_string(WEXITSTATUS(status)));
  else if (WIFSIGNALED(status))
    Say("the saver ended by signal " + std::to_string(WTERMSIG(status)));
}

void IdleWatcher::OnClosed(GDBusConnection*, gboolean, GError*, void* self) {
  g_main_loop_quit(static_cast<IdleWatcher*>(self)->loop_);
}
