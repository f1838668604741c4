#pragma once
// Another client of the test's X server, as a screen-saver host is: it makes,
// resizes and destroys the windows Tempora is asked to draw into, and reads
// back what they show. (Xlib stays inside test_client.cpp.)
#include <cstdint>
#include <string>
#include <vector>

class TestClient {
 public:
  explicit TestClient(const std::string& display);
  ~TestClient();
  TestClient(const TestClient&) = delete;
  TestClient& operator=(const TestClient&) = delete;

  bool Connected() const { return display_ != nullptr; }
  unsigned long Root() const;
  // A mapped window of this client at (x, y) of the root.
  unsigned long MakeWindow(int width, int height, int x = 0, int y = 0);
  // The same with a TrueColor visual of that depth (32: with alpha); 0 when the server has none.
  unsigned long MakeWindowOfDepth(int width, int height, int depth);
  void Resize(unsigned long window, int width, int height);
  void Destroy(unsigned long window);

  // The window's pixels as the server holds them (raw pixel values, row by
  // row), with its size; empty when the window cannot be read.
  std::vector<uint32_t> Pixels(unsigned long window, int& width, int& height);
  // Every event mask selected on the window by any client, and this client's own.
  long AllEventMasks(unsigned long window);
  // True when this client can take the keyboard (it gives it back at once):
  // nobody else holds a grab.
  bool CanGrabKeyboard(unsigned long window);
  // The windows directly below the root, whoever made them.
  std::vector<unsigned long> RootChildren();

 private:
  void* display_ = nullptr;
};
