/*
 * Tracks one pen press on a scrolling view. Down records where and when it began; Follow (vertical
 * only) and Pan (both axes) turn each later pen point into a new offset, measured from the last
 * point seen; Up classifies the release. All of them share m_last, m_down, m_dwDownMs and m_bHeld,
 * so Down must come first, and while m_bHeld is set none of them acts.
 */
#include "DragGesture.h"

#include <algorithm>
#include <climits>

namespace {

// Differences are taken in long long and saturated here, so an extreme pen point cannot wrap the
// int result.
int ToInt(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); }
long long Magnitude(long long v) { return v < 0 ? -v : v; }

}  // namespace

void DragGesture::Down(POINT at, DWORD ms) {
  m_down = m_last = at;
  m_dwDownMs = ms;
  m_bHeld = false;
}

int DragGesture::Follow(int y, int offset, int content) {
  const long long moved = static_cast<long long>(y) - m_last.y;
  if (moved == 0 || m_bHeld) return offset;
  // A whole content height out: the pen's further path is not followed.
  if (Magnitude(offset) >= content) return offset;
  m_last.y = y;
  // The content moves against the pen: with offset 100, a pen moving 30 px down gives 70.
  return ToInt(offset - moved);
}

POINT DragGesture::Pan(POINT at, POINT offset, POINT limit) {
  if (m_bHeld) return offset;
  const long long movedX = static_cast<long long>(at.x) - m_last.x;
  const long long movedY = static_cast<long long>(at.y) - m_last.y;
  m_last = at;
  // Each axis is kept within 0..limit, and a negative limit counts as 0.
  return POINT{ToInt(std::clamp<long long>(offset.x - movedX, 0, std::max(0, limit.x))),
               ToInt(std::clamp<long long>(offset.y - movedY, 0, std::max(0, limit.y)))};
}

DragGesture::Release DragGesture::Up(POINT at, DWORD ms, bool afterFling) const {
  Release release;
  if (m_bHeld) return release;
  // With a single axis the horizontal drag is reported as 0, so only vertical travel decides tap
  // or flick.
  release.dragX = m_axes == kBothAxes ? ToInt(static_cast<long long>(at.x) - m_down.x) : 0;
  release.dragY = ToInt(static_cast<long long>(at.y) - m_down.y);
  release.ms = ms - m_dwDownMs;  // the loop's clock may wrap between the two
  const bool isShort = Magnitude(release.dragX) <= kTapPx && Magnitude(release.dragY) <= kTapPx;
  // A short move that follows a fling still counts as a flick, never a tap.
  release.outcome = isShort && !afterFling ? kTap : kFlick;
  return release;
}
