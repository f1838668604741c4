#include "platform/backend/wayland/compositor_blocks.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>

namespace {

// Sway's IPC: "i3-ipc", the payload's length and the message's type, native order.
constexpr char IpcMagic[] = "i3-ipc";
constexpr size_t IpcHeader = 6 + 2 * sizeof(uint32_t);
constexpr uint32_t IpcGetOutputs = 3;
// A compositor that does not answer at once is not waited for.
constexpr int IpcTimeoutMs = 500;

// The compositor's process on the other end of the connection.
pid_t PeerPid(int fd) {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return -1;
  return credentials.pid;
}

bool ReadAll(int fd, char* data, size_t size) {
  while (size > 0) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, IpcTimeoutMs) <= 0) return false;
    const ssize_t n = read(fd, data, size);
    if (n <= 0) return false;
    data += n;
    size -= size_t(n);
  }
  return true;
}

// Sway's answer to GET_OUTPUTS on its socket at `path`; "" when there is none.
std::string SwayOutputs(const std::string& path) {
  sockaddr_un address{};
  if (path.size() >= sizeof address.sun_path) return "";
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size());
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return "";
  std::string answer;
  char header[IpcHeader];
  std::memcpy(header, IpcMagic, 6);
  const uint32_t length = 0, type = IpcGetOutputs;
  std::memcpy(header + 6, &length, 4);
  std::memcpy(header + 10, &type, 4);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      write(fd, header, sizeof header) == ssize_t(sizeof header) && ReadAll(fd, header, sizeof header) &&
      std::memcmp(header, IpcMagic, 6) == 0) {
    uint32_t size = 0;
    std::memcpy(&size, header + 6, 4);
    answer.resize(size);
    if (size > (1u << 24) || !ReadAll(fd, answer.data(), size)) answer.clear();
  }
  close(fd);
  return answer;
}

// A JSON string from its opening quote at `at`, an escaped character taken
// as itself (\" and \\; names and filters have no others); `at` left after
// its closing quote.
std::string StringAt(const std::string& text, size_t& at) {
  std::string value;
  for (++at; at < text.size() && text[at] != '"'; ++at) {
    if (text[at] == '\\' && at + 1 < text.size()) ++at;
    value += text[at];
  }
  ++at;
  return value;
}

}  // namespace

std::string SwayScaleFilter(const std::string& outputs, const std::string& name) {
  // The top-level objects' own keys with string values; nested ones are skipped.
  int depth = 0;
  std::map<std::string, std::string> fields;
  std::string key;
  bool expectValue = false;
  for (size_t at = 0; at < outputs.size();) {
    const char c = outputs[at];
    if (c == '"') {
      const std::string s = StringAt(outputs, at);
      if (depth != 2) continue;
      if (expectValue) {
        fields[key] = s;
        expectValue = false;
      } else {
        key = s;
      }
      continue;
    }
    if (c == '{' || c == '[') {
      ++depth;
      expectValue = false;
    } else if (c == '}' || c == ']') {
      if (--depth == 1 && c == '}') {
        if (fields["name"] == name) return fields["scale_filter"];
        fields.clear();
      }
    } else if (c == ':' && depth == 2) {
      expectValue = true;
    } else if (c == ',') {
      expectValue = false;
    }
    ++at;
  }
  return "";
}

bool CompositorMagnifiesByBlocks(int displayFd, const std::string& output) {
  const pid_t pid = PeerPid(displayFd);
  if (pid <= 0) return false;
  std::string command;
  std::getline(std::ifstream("/proc/" + std::to_string(pid) + "/comm"), command);
  if (command != "sway") return false;
  // Sway's own socket, named by its user and process, where it puts it.
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string path = std::string(runtime && *runtime ? runtime : "/tmp") + "/sway-ipc." +
                           std::to_string(getuid()) + "." + std::to_string(pid) + ".sock";
  std::string outputs = SwayOutputs(path);
  if (outputs.empty())
    if (const char* sock = std::getenv("SWAYSOCK"); sock && *sock) outputs = SwayOutputs(sock);
  return SwayScaleFilter(outputs, output) == "nearest";
}
