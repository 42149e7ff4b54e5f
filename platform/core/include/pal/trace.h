// The debug trace and the console.
// DebugTrace is the kernel debug print: each call formats one line (FormatW rules) and hands it
// to one sink. The sink is silent unless the environment has ZORV_DEBUG=1, then it writes the
// line to standard error in one write. While a PalTraceCapture exists, every line (from any
// thread) is also recorded in it, exactly as formatted.
#pragma once

#include <string>
#include <vector>

#include "pal/types.h"

void DebugTrace(const WCHAR* fmt, ...);

// A notice a person must get whatever the trace setting: one line (FormatW rules) written to
// standard error, and traced like any other line.
void PalNotice(const WCHAR* fmt, ...);

// Writes text (UTF-8) to standard output.
void ConsoleWrite(const WCHAR* text);

class PalTraceCapture {
 public:
  PalTraceCapture();
  ~PalTraceCapture();
  PalTraceCapture(const PalTraceCapture&) = delete;
  PalTraceCapture& operator=(const PalTraceCapture&) = delete;

  // The lines traced since construction, in order.
  std::vector<std::u16string> lines() const;
  // True when some captured line contains text.
  bool contains(std::u16string_view text) const;
  void clear();

 private:
  friend void PalTraceDeliver(const std::u16string& line);
  void add(const std::u16string& line);
  struct State;
  State* state_;
};
