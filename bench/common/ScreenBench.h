// What the benchmarks of drawn screens share: a full-screen page on the headless display, the
// message pump, and a run with the picture library loaded around the scene they measure.
#pragma once

#include <memory>

#include "BenchTiming.h"
#include "CImageLibrary.h"
#include "ProcessState.h"
#include "pal/afxwin.h"
#include "pal/com.h"

constexpr int kScreenWidth = 480, kScreenHeight = 800;

inline void PumpMessages() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

// A visible page covering the program area, as a screen shows it.
inline void CreatePage(CWnd& page) {
  page.CreateEx(0, AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW), u"Page", WS_POPUP | WS_VISIBLE,
                CRect(0, 52, kScreenWidth, kScreenHeight), nullptr, 0);
}

// Runs the benchmarks registered with the picture library loaded and a `Scene` made for them
// (reached through `scene` meanwhile, gone before the library is), then reports the figure.
template <class Scene>
int RunScreenBench(int argc, char** argv, Scene*& scene, const char* name, const double& figure) {
  if (const int refused = TakeBenchmarkArguments(&argc, argv)) return refused;
  CoInitializeEx(nullptr, 0);
  g_pImageLibrary = new CImageLibrary();
  auto made = std::make_unique<Scene>();
  scene = made.get();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  made.reset();
  scene = nullptr;
  delete g_pImageLibrary;
  g_pImageLibrary = nullptr;
  CoUninitialize();
  return ReportRatio(name, figure);
}
