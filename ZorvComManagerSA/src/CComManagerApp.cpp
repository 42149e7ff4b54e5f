#include "CComManagerApp.h"

IMPLEMENT_DYNAMIC(CComManagerApp, CObject)

CComManagerApp::CComManagerApp() {}

CComManagerApp::~CComManagerApp() {}

BOOL CComManagerApp::InitInstance() { return TRUE; }

// The one application object, made by the library's static initialisation.
CComManagerApp theApp;
