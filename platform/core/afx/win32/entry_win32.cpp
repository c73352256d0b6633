// The process entry of the Windows program, compiled into the program itself (the runtime's
// start-up code asks for it after the libraries were searched). COM is left to the
// application object, which initialises it itself as the apartment it needs.
#include "afx/app.h"

extern "C" int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_WIN95_CLASSES;
    InitCommonControlsEx(&controls);
    return AfxRunApplication();
}
