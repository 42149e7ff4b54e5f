// A small X client for tests: finds a window by name, reads its pixels back from the server and
// sends it synthetic pointer, key and close events. Keeps Xlib's macros out of the test files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class XClient {
 public:
  XClient() = default;
  ~XClient();
  XClient(const XClient&) = delete;
  XClient& operator=(const XClient&) = delete;

  bool Connect(const std::string& display);
  // Finds the window named `name` anywhere below the root; false when there is none.
  bool FindWindow(const char* name);
  // The window's pixels as 0xRRGGBB, row by row; empty when they cannot be read.
  std::vector<uint32_t> ReadPixels(int width, int height);

  void PenDown(int x, int y);
  void PenMove(int x, int y);   // with the left button held
  void HoverMove(int x, int y);  // no button held
  void PenUp(int x, int y);
  enum class Key { Return, Escape, F4, LetterA };
  void KeyDown(Key key);
  void KeyUp(Key key);
  void CloseWindow();

 private:
  void* display_ = nullptr;
  unsigned long window_ = 0;
};
