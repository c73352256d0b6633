// A library that loads but is not the Flash module: it exports neither of its entry points.
#include <windows.h>

extern "C" __declspec(dllexport) int __cdecl PlainModuleVersion() { return 1; }
