#include "platform/backend/headless/monitor_runs.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/kernel/whole_file.h"
#include "platform/report.h"

extern char** environ;

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Size(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

// Starts this program with `args`, its instance lock in `runtimeDir` (the
// run holding ours is its parent); the process or -1.
pid_t StartCopy(const std::vector<std::string>& args, const std::string& runtimeDir) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const std::string runtime = "XDG_RUNTIME_DIR=" + runtimeDir;
  std::vector<char*> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "XDG_RUNTIME_DIR=", 16) != 0) env.push_back(*e);
  env.push_back(const_cast<char*>(runtime.c_str()));
  env.push_back(nullptr);
  pid_t pid = -1;
  errno = posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv.data(), env.data());
  return errno == 0 ? pid : -1;
}

}  // namespace

std::string StartAfter(DateOfDay date, TimeOfDay time, int64_t hundredths) {
  ScriptedClock clock(date, time, hundredths);
  clock.SetFrame(1);
  DateOfDay d;
  TimeOfDay t;
  clock.Now(d, t);
  char text[64];
  std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02u.%02u", d.year, d.month, d.day, t.hour,
                t.minute, t.second, t.hundredths);
  return text;
}

std::string MonitorEntry(const MonitorRect& m, const std::string& dump) {
  std::ostringstream out;
  out << "{\n  \"monitor\": {\"x\": " << m.x << ", \"y\": " << m.y << ", \"width\": " << m.width
      << ", \"height\": " << m.height << ", \"primary\": " << (m.primary ? "true" : "false") << "},";
  // The dump's own opening brace is replaced by the line above.
  const size_t brace = dump.find('{');
  out << (brace == std::string::npos ? dump : dump.substr(brace + 1));
  // Indented as an element of the list.
  std::string text = out.str();
  while (!text.empty() && text.back() == '\n') text.pop_back();
  std::string indented = "    ";
  for (char c : text) {
    indented += c;
    if (c == '\n') indented += "    ";
  }
  return indented;
}

bool FinishMonitorRuns(const MonitorRunSetup& setup, int64_t frames, const RgbPicture& primary,
                       const std::string& primaryDump) {
  std::error_code failed;
  char pattern[] = "/tmp/tempora-monitors-XXXXXX";
  const char* made = mkdtemp(pattern);
  if (!made) {
    ReportFailure(nullptr, "cannot make a directory for the monitors' runs: %s", std::strerror(errno));
    return false;
  }
  const std::filesystem::path dir = made;

  struct Run {
    pid_t pid = -1;
    std::string png, dump;
  };
  std::vector<Run> runs(setup.layout.size());
  bool ok = true;
  for (size_t i = 1; i < setup.layout.size(); ++i) {
    const MonitorRect& m = setup.layout[i];
    Run& run = runs[i];
    run.png = dir / ("monitor" + std::to_string(i) + ".png");
    run.dump = dir / ("monitor" + std::to_string(i) + ".json");
    std::vector<std::string> args = {"tempora", "--backend=headless", "--size=" + Size(m.width, m.height),
                                     "--start=" + StartAfter(setup.startDate, setup.startTime, int64_t(i)),
                                     "--frame-step=" + std::to_string(setup.frameStep),
                                     "--frames=" + std::to_string(frames),
                                     "--scale=" + std::to_string(setup.scale), "--png=" + run.png,
                                     "--dump-state=" + run.dump};
    args.insert(args.end(), setup.options.begin(), setup.options.end());
    args.push_back("/s");
    run.pid = StartCopy(args, dir);
    if (run.pid < 0) {
      ReportFailure(nullptr, "cannot start the run of monitor %zu: %s", i, std::strerror(errno));
      ok = false;
    }
  }
  for (size_t i = 1; i < runs.size(); ++i) {
    if (runs[i].pid < 0) continue;
    int status = 0;
    while (waitpid(runs[i].pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status)) {
      ReportFailure(nullptr, "the run of monitor %zu ended abnormally", i);
      ok = false;
    }
  }

  if (ok && !setup.png.empty()) {
    const MonitorRect box = BoundingBox(setup.layout);
    RgbPicture whole;
    whole.width = box.width;
    whole.height = box.height;
    whole.pixels.assign(size_t(whole.width) * whole.height, RGBColour{});
    PastePicture(whole, primary, setup.layout[0].x - box.x, setup.layout[0].y - box.y);
    for (size_t i = 1; i < runs.size() && ok; ++i) {
      RgbPicture part;
      ok = ReadPng(runs[i].png, part.width, part.height, part.pixels);
      if (ok) PastePicture(whole, part, setup.layout[i].x - box.x, setup.layout[i].y - box.y);
    }
    if (ok) ok = WritePng(setup.png, whole);
  }
  if (ok && !setup.stateDump.empty()) {
    const MonitorRect box = BoundingBox(setup.layout);
    std::ostringstream j;
    j << "{\n  \"screen\": {\"width\": " << box.width << ", \"height\": " << box.height
      << "},\n  \"monitors\": [\n" << MonitorEntry(setup.layout[0], primaryDump);
    for (size_t i = 1; i < runs.size(); ++i) j << ",\n" << MonitorEntry(setup.layout[i], ReadFile(runs[i].dump));
    j << "\n  ]\n}\n";
    std::string error;
    if (!WriteResultFile(setup.stateDump, j.str(), error)) {
      ReportFailure(nullptr, "cannot write %s: %s", setup.stateDump.c_str(), error.c_str());
      ok = false;
    }
  }
  std::filesystem::remove_all(dir, failed);
  return ok;
}
