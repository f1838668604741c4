/* The GNOME tests' pointer: moves it by (DX, DY) through mutter's remote
   desktop, which feeds a virtual device as a real one would be: the idle
   monitor sees the input and the window under the pointer gets the motion.
   A session lives as long as the connection that made it, so this is one
   program and not a row of gdbus calls; and its device goes with it, maybe
   before mutter's input thread has taken the motion, so it stays until it is
   ended (by a signal, or the bus going away).
     remote_pointer DX DY     (on the session bus in DBUS_SESSION_BUS_ADDRESS) */
#include <gio/gio.h>
#include <stdio.h>
#include <stdlib.h>

static GVariant* Call(GDBusConnection* bus, const char* path, const char* interface, const char* method,
                      GVariant* parameters) {
  GError* error = NULL;
  GVariant* reply = g_dbus_connection_call_sync(bus, "org.gnome.Mutter.RemoteDesktop", path, interface, method,
                                                parameters, NULL, G_DBUS_CALL_FLAGS_NONE, 10000, NULL, &error);
  if (!reply) {
    fprintf(stderr, "remote_pointer: %s: %s\n", method, error->message);
    exit(1);
  }
  return reply;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: remote_pointer DX DY\n");
    return 2;
  }
  GError* error = NULL;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, NULL, &error);
  if (!bus) {
    fprintf(stderr, "remote_pointer: %s\n", error->message);
    return 1;
  }
  const char* session_interface = "org.gnome.Mutter.RemoteDesktop.Session";
  GVariant* made =
      Call(bus, "/org/gnome/Mutter/RemoteDesktop", "org.gnome.Mutter.RemoteDesktop", "CreateSession", NULL);
  const char* path = NULL;
  g_variant_get(made, "(&o)", &path);
  g_variant_unref(Call(bus, path, session_interface, "Start", NULL));
  g_variant_unref(Call(bus, path, session_interface, "NotifyPointerMotionRelative",
                       g_variant_new("(dd)", atof(argv[1]), atof(argv[2]))));
  g_variant_unref(made);
  g_main_loop_run(g_main_loop_new(NULL, FALSE));
  return 0;
}
