#pragma once
// Records every picture any client pushes into a window of an X server
// (PutImage, MIT-SHM's ShmPutImage), through the RECORD extension: where it
// went and which rectangle. Exact where damage counting is not: a push into
// an unmapped or covered window changes nothing on screen, but is still a push.
// (Xlib's internals stay in the .cpp: they clash with the platform's Windows names.)
#include <memory>
#include <string>
#include <vector>

struct ImagePush {
  unsigned long drawable = 0;
  int x = 0, y = 0, width = 0, height = 0;
};

class ImagePushRecorder {
 public:
  explicit ImagePushRecorder(const std::string& display);
  ~ImagePushRecorder();
  ImagePushRecorder(const ImagePushRecorder&) = delete;
  ImagePushRecorder& operator=(const ImagePushRecorder&) = delete;

  bool Ready() const;
  // The pushes into `drawable` recorded since the last call, reading for
  // `seconds` more (the server sends what it recorded as it goes).
  std::vector<ImagePush> Take(unsigned long drawable, double seconds);

 private:
  struct State;
  std::unique_ptr<State> state_;
};
