// zorv-xshot --name NAME --out FILE.png [--seconds N] [--close]
//
// Connects to $DISPLAY, waits for the window named NAME, then waits until what it shows is a
// finished picture (more than one colour, and the same on two looks 300 ms apart), writes it as a
// PNG and, with --close, asks the window to close as the window manager's close button would.
// Exit code 0 when the picture was written; 1 when the window or a finished picture did not
// appear within N seconds (default 30), or the file could not be written.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

Window FindNamed(Display* d, Window w, const char* name) {
  char* wname = nullptr;
  if (XFetchName(d, w, &wname) && wname != nullptr) {
    const bool same = std::strcmp(wname, name) == 0;
    XFree(wname);
    if (same) return w;
  }
  Window root, parent, *children = nullptr;
  unsigned n = 0;
  Window found = 0;
  if (XQueryTree(d, w, &root, &parent, &children, &n)) {
    for (unsigned i = 0; i < n && found == 0; ++i) found = FindNamed(d, children[i], name);
    if (children) XFree(children);
  }
  return found;
}

// The window's pixels as 0xRRGGBB; empty when they cannot be read.
std::vector<uint32_t> Read(Display* d, Window w, int* width, int* height) {
  XWindowAttributes a{};
  if (!XGetWindowAttributes(d, w, &a) || a.width <= 0 || a.height <= 0) return {};
  XImage* img = XGetImage(d, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
  if (img == nullptr) return {};
  std::vector<uint32_t> out(static_cast<size_t>(a.width) * a.height);
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      out[static_cast<size_t>(y) * a.width + x] = static_cast<uint32_t>(XGetPixel(img, x, y)) & 0xFFFFFFu;
  XDestroyImage(img);
  *width = a.width;
  *height = a.height;
  return out;
}

bool OneColour(const std::vector<uint32_t>& px) {
  for (uint32_t p : px)
    if (p != px.front()) return false;
  return true;
}

bool WritePng(const std::string& path, const std::vector<uint32_t>& px, int width, int height) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = png != nullptr && info != nullptr;
  if (ok && setjmp(png_jmpbuf(png))) ok = false;
  if (ok) {
    png_init_io(png, f);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const uint32_t p = px[static_cast<size_t>(y) * width + x];
        row[x * 3] = static_cast<png_byte>(p >> 16);
        row[x * 3 + 1] = static_cast<png_byte>(p >> 8);
        row[x * 3 + 2] = static_cast<png_byte>(p);
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
  }
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0 && ok;
}

void Close(Display* d, Window w) {
  XEvent ev{};
  ev.type = ClientMessage;
  ev.xclient.window = w;
  ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  ev.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, w, False, NoEventMask, &ev);
  XFlush(d);
}

int Usage() {
  std::fprintf(stderr, "usage: zorv-xshot --name NAME --out FILE.png [--seconds N] [--close]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string name, out;
  int seconds = 30;
  bool close = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--name" && i + 1 < argc) {
      name = argv[++i];
    } else if (a == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else if (a == "--seconds" && i + 1 < argc) {
      seconds = std::atoi(argv[++i]);
    } else if (a == "--close") {
      close = true;
    } else {
      return Usage();
    }
  }
  if (name.empty() || out.empty() || seconds <= 0) return Usage();

  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  auto pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); };
  Display* d = nullptr;
  while ((d = XOpenDisplay(nullptr)) == nullptr) {
    if (std::chrono::steady_clock::now() > limit) {
      std::fprintf(stderr, "zorv-xshot: no X display to connect to\n");
      return 1;
    }
    pause();
  }
  Window w = 0;
  std::vector<uint32_t> last;
  int width = 0, height = 0;
  for (;;) {
    if (std::chrono::steady_clock::now() > limit) {
      std::fprintf(stderr, "zorv-xshot: no finished picture of \"%s\" within %d s\n", name.c_str(), seconds);
      XCloseDisplay(d);
      return 1;
    }
    if (w == 0) w = FindNamed(d, DefaultRootWindow(d), name.c_str());
    if (w != 0) {
      std::vector<uint32_t> now = Read(d, w, &width, &height);
      if (!now.empty() && !OneColour(now) && now == last) break;
      last = std::move(now);
    }
    pause();
  }
  const bool written = WritePng(out, last, width, height);
  if (!written) std::fprintf(stderr, "zorv-xshot: cannot write %s\n", out.c_str());
  if (close) Close(d, w);
  XCloseDisplay(d);
  return written ? 0 : 1;
}
