// Dialog template 144: the proxy settings, with two independent groups of radio buttons
// (system or custom, then the custom protocol).
#include "win32/constants.h"
#include "win32/templates.h"

namespace {
// Registers template 144 at static initialization. ProxyEditDlg addresses the edit box and radio
// buttons through the same ids: 1009, 1010, 1011, 1012 and 1014.
const bool registered = [] {
    DialogTemplate proxy;
    proxy.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SHELLFONT;
    proxy.cx = 225;
    proxy.cy = 135;
    proxy.caption = WIDE("Proxy settings");
    proxy.fontName = WIDE("MS Shell Dlg");
    proxy.fontSize = 8;
    // WS_GROUP on 1010 and on 1012 each start a radio group, and an automatic radio button clears
    // only its own group. Choosing HTTP or SOCKS therefore leaves the system or custom choice
    // alone, so the control order here must be kept.
    proxy.controls = {
        {1, ControlKind::DefaultButton, WIDE("OK"), WS_TABSTOP, 57, 116, 50, 14},
        {2, ControlKind::Button, WIDE("Cancel"), WS_TABSTOP, 117, 116, 50, 14},
        {-1, ControlKind::Static, WIDE("Enter proxy server IP:port here if needed"), 0, 7, 7, 135, 8},
        {-1, ControlKind::Static, WIDE("Proxy server:"), 0, 31, 59, 45, 8},
        {1009, ControlKind::Edit, WIDE(""), WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, 85, 56, 125, 14},
        {1010, ControlKind::RadioButton, WIDE(" Use system settings"), WS_GROUP, 17, 25, 82, 10},
        {1011, ControlKind::RadioButton, WIDE(" Custom"), 0, 17, 41, 42, 10},
        {1012, ControlKind::RadioButton, WIDE(" HTTP"), WS_GROUP, 83, 76, 35, 10},
        {1014, ControlKind::RadioButton, WIDE(" SOCKS"), 0, 119, 76, 40, 10},
    };
    RegisterDialogTemplate(144, proxy);
    return true;
}();
}  // namespace
