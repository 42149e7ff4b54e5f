/*
 * Drives an X display from the test side through Xlib. It connects to a display, finds a window by
 * its name by walking the tree down from the root, reads that window's pixels back, and sends it
 * synthetic pointer, key and close events. Connect must succeed before any other call, and
 * FindWindow must run before the pixel and event calls, since they all use the window it stores.
 * Each event is flushed right after it is sent.
 */
#include "x_client.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cstring>

namespace {

// display_ is held untyped; D casts it back to the Xlib Display.
Display* D(void* p) { return static_cast<Display*>(p); }

// Depth-first search that tests w's own name before its children, in tree order, and stops at the
// first match. It returns 0 when nothing matches. Each name from XFetchName is freed after
// comparing.
Window FindNamed(Display* d, Window w, const char* name) {
  char* wname = nullptr;
  if (XFetchName(d, w, &wname) && wname != nullptr) {
    bool same = std::strcmp(wname, name) == 0;
    XFree(wname);
    if (same) return w;
  }
  Window root, parent, *children = nullptr;
  unsigned n = 0;
  Window found = 0;
  if (XQueryTree(d, w, &root, &parent, &children, &n)) {
    // The found == 0 condition ends the loop at the first match in any subtree.
    for (unsigned i = 0; i < n && found == 0; ++i) found = FindNamed(d, children[i], name);
    if (children) XFree(children);
  }
  return found;
}

KeySym Sym(XClient::Key key) {
  switch (key) {
    case XClient::Key::Return: return XK_Return;
    case XClient::Key::Escape: return XK_Escape;
    case XClient::Key::F4: return XK_F4;
    case XClient::Key::LetterA: return XK_a;
  }
  // Reached only for a value outside the enum, which is mapped to the same key as LetterA.
  return XK_a;
}

}  // namespace

XClient::~XClient() {
  // Closes the connection only if Connect opened one.
  if (display_) XCloseDisplay(D(display_));
}

bool XClient::Connect(const std::string& display) {
  display_ = XOpenDisplay(display.c_str());
  return display_ != nullptr;
}

bool XClient::FindWindow(const char* name) {
  window_ = FindNamed(D(display_), DefaultRootWindow(D(display_)), name);
  return window_ != 0;
}

// An empty vector means XGetImage failed. Otherwise the result has width * height pixels, row by
// row.
std::vector<uint32_t> XClient::ReadPixels(int width, int height) {
  std::vector<uint32_t> out;
  XImage* img = XGetImage(D(display_), window_, 0, 0, width, height, AllPlanes, ZPixmap);
  if (img == nullptr) return out;
  out.resize(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      out[static_cast<size_t>(y) * width + x] = static_cast<uint32_t>(XGetPixel(img, x, y)) & 0xFFFFFFu;
  XDestroyImage(img);
  return out;
}

namespace {

// Propagation is on, and the mask picks which selecting clients receive the event. XFlush pushes
// it to the server before returning.
void Send(Display* d, Window w, XEvent ev, long mask) {
  ev.xany.display = d;
  ev.xany.window = w;
  XSendEvent(d, w, True, mask, &ev);
  XFlush(d);
}

// Always button 1. state is the button mask before the event, so a press carries 0 and a release
// carries Button1Mask.
void Button(Display* d, Window w, int type, int x, int y, unsigned state) {
  XEvent ev{};
  ev.type = type;
  ev.xbutton.root = DefaultRootWindow(d);
  ev.xbutton.x = x;
  ev.xbutton.y = y;
  ev.xbutton.button = Button1;
  ev.xbutton.state = state;
  ev.xbutton.same_screen = True;
  Send(d, w, ev, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask);
}

// Button1Mask in state separates a drag from a hover. The mask covers both plain motion and
// button-1 motion selections.
void Motion(Display* d, Window w, int x, int y, unsigned state) {
  XEvent ev{};
  ev.type = MotionNotify;
  ev.xmotion.root = DefaultRootWindow(d);
  ev.xmotion.x = x;
  ev.xmotion.y = y;
  ev.xmotion.state = state;
  ev.xmotion.same_screen = True;
  Send(d, w, ev, PointerMotionMask | Button1MotionMask);
}

void KeyEvent(Display* d, Window w, int type, KeySym sym) {
  XEvent ev{};
  ev.type = type;
  ev.xkey.root = DefaultRootWindow(d);
  // The keycode comes from the server's current keymap.
  ev.xkey.keycode = XKeysymToKeycode(d, sym);
  ev.xkey.same_screen = True;
  Send(d, w, ev, type == KeyPress ? KeyPressMask : KeyReleaseMask);
}

}  // namespace

void XClient::PenDown(int x, int y) { Button(D(display_), window_, ButtonPress, x, y, 0); }
void XClient::PenMove(int x, int y) { Motion(D(display_), window_, x, y, Button1Mask); }
void XClient::HoverMove(int x, int y) { Motion(D(display_), window_, x, y, 0); }
void XClient::PenUp(int x, int y) { Button(D(display_), window_, ButtonRelease, x, y, Button1Mask); }
void XClient::KeyDown(Key key) { KeyEvent(D(display_), window_, KeyPress, Sym(key)); }
void XClient::KeyUp(Key key) { KeyEvent(D(display_), window_, KeyRelease, Sym(key)); }

// The WM_PROTOCOLS message carrying WM_DELETE_WINDOW is what a close button sends. Format 32 makes
// data.l the payload, and NoEventMask delivers it to the client that created the window.
void XClient::CloseWindow() {
  Display* d = D(display_);
  XEvent ev{};
  ev.type = ClientMessage;
  ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  ev.xclient.data.l[1] = CurrentTime;
  Send(d, window_, ev, NoEventMask);
}
