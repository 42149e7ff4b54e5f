#include "pal/shellops.h"

#include "pal/keptpictures.h"
#include "pal/picture.h"
#include "pal/wm.h"

// There is no task bar, input panel or menu bar on this platform: the window manager shows every
// top-level window full screen already, so the state operations only accept their arguments.

BOOL Shell_RegisterStartup(BOOL) { return TRUE; }

BOOL Shell_InitDialog(const SHELL_INITDIALOG_INFO* info) { return info != nullptr; }

BOOL Shell_FullScreen(HWND, DWORD) { return TRUE; }

BOOL Shell_WindowState(HWND, DWORD) { return TRUE; }

HWND Shell_FindMenuBar(HWND) { return nullptr; }

DWORD Shell_RecognizeTapHold(const SHELL_TAPHOLD_INFO* info) {
  if (!info || (info->cbSize != sizeof(SHELL_TAPHOLD_INFO) && info->cbSize != SHELL_TAPHOLD_INFO_SIZE32)) return 0;
  return PalRecognizeTapHold(info->hwnd, info->pt) ? 1u : 0u;
}

HBITMAP Shell_LoadImageResource(HINSTANCE module, UINT id) {
  if (!module) return nullptr;
  // The decoded picture is kept for later loads; the caller gets a bitmap of its own, which reads
  // the kept pixels until it is drawn into.
  PalKeptPicture picture = PalResourcePicture(module, id, u"GIF");
  if (!picture || picture->pixels.size() != static_cast<size_t>(picture->width) * picture->height) return nullptr;
  const int width = picture->width, height = picture->height;
  const uint32_t* pixels = picture->pixels.data();
  const bool opaque = picture->opaque;
  return PalCreateBitmapSharingPixels(width, height, std::shared_ptr<const uint32_t>(std::move(picture), pixels),
                                      opaque);
}

HBITMAP Shell_LoadImageFile(LPCWSTR path) {
  if (!path || !*path) return nullptr;
  return PalCreateBitmapFromPictureFile(path);
}
