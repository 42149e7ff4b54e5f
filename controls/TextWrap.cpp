#include "TextWrap.h"

bool WrapText(const WCHAR* text, int width, const std::function<int(WCHAR)>& charWidth,
                     std::vector<TextLine>* lines) {
  lines->clear();
  if (text == nullptr) text = u"";
  size_t lineStart = 0;
  long long run = 0;
  // The space of the last break made by stepping back: stepping back to it again means the word
  // after it can never fit.
  long long lastStepBack = -1;
  auto endLine = [&](size_t breakAt) {
    lines->push_back({lineStart, breakAt > lineStart ? breakAt - lineStart : 0});
  };
  for (size_t i = 0;; ++i) {
    const WCHAR c = text[i];
    if (c == 0) {
      endLine(i);
      return true;
    }
    if (c == u'\n') {
      endLine(i);
      lineStart = i + 1;
      run = 0;
      continue;
    }
    run += charWidth(c);
    const bool overflows = run > width || i - lineStart + 1 > kMaxLineChars;
    if (!overflows) continue;
    if (c == u' ') {
      endLine(i);
      lineStart = i + 1;
      run = 0;
      continue;
    }
    long long space = static_cast<long long>(i) - 1;
    while (space > lastStepBack && text[space] != u' ') --space;
    if (space < 0 || space == lastStepBack) {
      lines->clear();
      return false;
    }
    lastStepBack = space;
    endLine(static_cast<size_t>(space));
    lineStart = static_cast<size_t>(space) + 1;
    i = static_cast<size_t>(space);  // the loop goes on after the space
    run = 0;
  }
}
