#pragma once
// Counts the presentations another client makes into a window, through the
// X server's DAMAGE extension: one notification each time the window's damage
// turns from empty to not, emptied again at once. A presentation's
// rectangles go to the server in one go, so each presentation makes one.
// (Xlib's internals, which the requests need, stay in the .cpp: they clash
// with the platform's Windows names.)
#include <memory>
#include <string>

class PresentationCounter {
 public:
  // Watches `window` of the server `display` on a connection of its own.
  PresentationCounter(const std::string& display, unsigned long window);
  ~PresentationCounter();
  PresentationCounter(const PresentationCounter&) = delete;
  PresentationCounter& operator=(const PresentationCounter&) = delete;

  bool Ready() const;
  // The presentations made into the window over the next `seconds`.
  int Count(double seconds);

 private:
  struct State;
  std::unique_ptr<State> state_;
};
