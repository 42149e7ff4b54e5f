// The program's entry: the one application object and the class library's start-up.
#include "CZorvTesraApp.h"

CZorvTesraApp theApp;

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
