#pragma once
// An X image in memory the server shares with us (MIT-SHM): written here,
// read by the server with nothing sent over the connection. For files that
// include <X11/Xlib.h> and <X11/extensions/XShm.h> first, whatever names they
// give Xlib's Window and Display.

// An image of `width` x `height` in `visual` and `depth`, its segment attached
// by the server; nullptr, holding nothing, when the server cannot reach our
// memory (a remote one). serverWrites: the memory of a shared pixmap, which
// the server may write; otherwise it only reads.
XImage* MakeSharedImage(_XDisplay* display, Visual* visual, int depth, int width, int height, bool serverWrites,
                        XShmSegmentInfo& shm);
// Detaches and frees what MakeSharedImage made.
void FreeSharedImage(_XDisplay* display, XImage* image, XShmSegmentInfo& shm);
