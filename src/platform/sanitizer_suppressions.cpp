#if defined(__SANITIZE_ADDRESS__)
// Fontconfig, D-Bus, X11, Wayland's client library and SDL keep some of what
// they allocate unreachable for the life of the process; that is not ours to free.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:libdbus-1.so\n"
         "leak:libX11.so\n"
         "leak:libxcb.so\n"
         "leak:libwayland-client.so\n"
         "leak:libSDL2\n";
}
#endif
