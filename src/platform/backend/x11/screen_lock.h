#pragma once
// While the protected saver runs full screen on X11: its windows are out of
// the window manager's reach (override-redirect, chosen as they are made), and
// this keeps them as a locker keeps its own. Whatever another client or the
// window manager does to them (unmap, move, resize, lower, destroy, cover with
// a window of its own, override-redirect ones included) is undone at once:
// the event that tells of it starts the repair, and a look every quarter
// second catches what no event told.
//
// The windows live in the composite overlay window, which the X server keeps
// above every child of the root whatever they do: a window raised, mapped or
// made override-redirect by anyone stays beneath, and what another client
// draws in the overlay itself is clipped by them. While a compositing manager
// runs (it paints the whole overlay with its picture of the root's children),
// and without the Composite extension, they are children of the root, raised
// again whenever covered.
//
// While they are in the overlay, a black window of the lock's own lies above
// every child of the root: a compositing manager that starts paints black
// until the lock has heard of it and brought its windows back among them.
//
// Beneath the saver's windows lies a black window of the lock's own, the size
// of the whole screen and resized with it: between a change and its repair,
// on a monitor added while the saver runs, or where a window of the saver was
// destroyed and is being made again, nothing of the desktop shows.
#include <chrono>
#include <vector>

struct _XDisplay;
union _XEvent;

class X11ScreenLock {
 public:
  struct Placed {
    unsigned long window;  // an X window of the saver's
    int x, y, width, height;
  };
  // What a repair did that the windows' owner must follow up.
  struct Repair {
    bool remapped = false;  // a window was mapped again: the grabs were lost with it
    std::vector<unsigned long> destroyed;  // windows of the saver that are gone: to be made again
  };

  // Starts keeping `windows` on SDL's connection `display`.
  void Start(_XDisplay* display, const std::vector<Placed>& windows);
  // Lets the windows go and takes the backdrop away.
  void Stop();
  bool Keeping() const { return display_ != nullptr; }
  // A window made again in place of one destroyed.
  void Replace(unsigned long gone, unsigned long now);
  // Every X event the connection reads while keeping.
  void Notice(const _XEvent& event);
  // Every loop turn and wait slice: puts back what was changed.
  Repair Keep();

 private:
  using Clock = std::chrono::steady_clock;
  void MakeBackdrop();
  // A black override-redirect window the size of the screen, mapped, in `parent`.
  unsigned long MakeBlackWindow(unsigned long parent);
  // While the windows are in the overlay: the obscurer there, as large as the
  // screen, above every other child of the root.
  void KeepObscurer(int width, int height);
  // Into the composite overlay window, or back among the root's children.
  void UseOverlay(bool use);
  bool Ours(unsigned long window) const;
  unsigned long ParentOf(unsigned long window) const;  // 0 when it is gone
  void Unshape(unsigned long window);  // a shape another client gave it taken away

  _XDisplay* display_ = nullptr;
  unsigned long root_ = 0;
  unsigned long parent_ = 0;   // where the windows live: the overlay, or the root
  unsigned long overlay_ = 0;  // the composite overlay window, held while keeping; 0: none
  bool shape_ = false;  // the X server has the shape extension
  bool overlayPossible_ = false;  // the X server has the composite overlay window
  unsigned long compositor_ = 0;  // the selection a compositing manager holds
  long rootMask_ = 0;  // what the connection heard of the root before
  unsigned long backdrop_ = 0;
  unsigned long obscurer_ = 0;  // in the overlay's time, the black top-most child of the root
  std::vector<Placed> windows_;
  bool look_ = true;  // something changed: look at everything now
  Clock::time_point nextLook_{};
};
