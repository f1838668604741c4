/*
 * Finishes a headless run of several monitors: the primary has already run in this process, and
 * each other monitor is run here as a copy of the program. The copies start together, write a PNG
 * and a state dump into a temporary directory, and are waited for before their files are read. The
 * pictures are then pasted into one image by layout position and the dumps joined into one JSON
 * list. A failure skips the result files still to be written, but the directory is removed all the
 * same.
 */
#include "platform/backend/headless/monitor_runs.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/kernel/copy_process.h"
#include "platform/kernel/whole_file.h"
#include "platform/report.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The scripted start `hundredths` after the setup's.
void StartAfter(const MonitorRunSetup& setup, int64_t hundredths, CopyOptions& copy) {
  // One step of this clock is the whole offset, so frame 1 lands on it: for monitor 2 the copy
  // starts two hundredths after the setup's start.
  ScriptedClock clock(setup.startDate, setup.startTime, hundredths);
  clock.SetFrame(1);
  clock.Now(copy.startDate, copy.startTime);
}

}  // namespace

// Puts the monitor's rectangle in front of the dump's own members, so both form one JSON object. A
// dump without a brace is appended unchanged.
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
  // The first line has no newline before it, so its indent is put in here. Trailing newlines were
  // dropped above so that the comma between entries follows the closing brace directly.
  std::string indented = "    ";
  for (char c : text) {
    indented += c;
    if (c == '\n') indented += "    ";
  }
  return indented;
}

// The layout needs at least one entry, and entry 0 must be the monitor that primary and
// primaryDump show.
bool FinishMonitorRuns(const MonitorRunSetup& setup, int64_t frames, const RgbPicture& primary,
                       const std::string& primaryDump) {
  std::error_code failed;
  char pattern[] = "/tmp/tempora-monitors-XXXXXX";
  // mkdtemp fills in the X's within pattern itself, so the array must be writable; made points
  // into it.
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
  // Indexed like the layout; slot 0 stays unused because the primary has no process.
  std::vector<Run> runs(setup.layout.size());
  bool ok = true;
  for (size_t i = 1; i < setup.layout.size(); ++i) {
    const MonitorRect& m = setup.layout[i];
    Run& run = runs[i];
    run.png = dir / ("monitor" + std::to_string(i) + ".png");
    run.dump = dir / ("monitor" + std::to_string(i) + ".json");
    CopyOptions options;
    options.headless = true;
    options.width = m.width;
    options.height = m.height;
    StartAfter(setup, int64_t(i), options);
    options.frameStep = setup.frameStep;
    // The copies run as many frames as the primary did, even if it was closed before its limit.
    options.frames = frames;
    options.scale = setup.scale;
    options.png = run.png;
    options.stateDump = run.dump;
    // Its instance lock in a directory of its own: the run holding ours is its
    // parent, and the other monitors' runs run beside it.
    const std::filesystem::path runtime = dir / ("runtime" + std::to_string(i));
    ProgramCopy copy;
    copy.environment = {"XDG_RUNTIME_DIR=" + runtime.string()};
    std::string error;
    if (!std::filesystem::create_directory(runtime, failed)) {
      error = failed.message();
    } else if (setup.copyArguments) {
      copy.arguments = setup.copyArguments(options);
      run.pid = StartProgramCopy(copy, error);
    } else {
      error = "no command line for it";
    }
    // The pid is still -1 if the directory or the command line failed, so this one test covers
    // those cases too. The loop goes on, and the copies that did start are waited for below.
    if (run.pid < 0) {
      ReportFailure(nullptr, "cannot start the run of monitor %zu: %s", i, error.c_str());
      ok = false;
    }
  }
  for (size_t i = 1; i < runs.size(); ++i) {
    if (runs[i].pid < 0) continue;
    int status = 0;
    // A signal can interrupt the wait; without the retry the files might be read while the copy is
    // still writing them.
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
    // Positions are taken relative to the box's corner, as monitors may lie left of or above the
    // origin: with the box at x -1920, a monitor at x 0 is pasted at column 1920. Areas that no
    // monitor covers keep the default colour.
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
  // Must come after the last read of the copies' files. The error code keeps a failed removal from
  // throwing, and it does not change the result.
  std::filesystem::remove_all(dir, failed);
  return ok;
}
