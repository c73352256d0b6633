// Dialog template 105: the bookmark dialog, whose caption the program always replaces.
#include "win32/constants.h"
#include "win32/templates.h"

namespace {
// Runs once during the translation unit's dynamic initialization, registering template 105 so that
// later lookups and the script generator find it; the flag only gives the lambda a place to run.
const bool registered = [] {
    DialogTemplate bookmark;
    // DS_SHELLFONT includes DS_SETFONT, which DialogStatement requires whenever a font name is
    // set. WS_CAPTION is also required there for a non-empty caption, or script generation throws.
    bookmark.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SHELLFONT;
    bookmark.cx = 225;
    bookmark.cy = 104;
    bookmark.caption = WIDE("X Bookmark");
    bookmark.fontName = WIDE("MS Shell Dlg");
    bookmark.fontSize = 8;
    bookmark.controls = {
        {1, ControlKind::DefaultButton, WIDE("OK"), WS_TABSTOP, 42, 83, 50, 14},
        {2, ControlKind::Button, WIDE("Cancel"), WS_TABSTOP, 114, 83, 50, 14},
        {1007, ControlKind::Static, WIDE("Bookmark name : "), 0, 18, 29, 58, 8},
        {1008, ControlKind::Static, WIDE("Bookmark url : "), 0, 18, 53, 61, 13},
        {1006, ControlKind::Edit, WIDE(""), WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, 75, 29, 117, 14},
        {1005, ControlKind::Edit, WIDE(""), WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, 75, 53, 118, 14},
    };
    RegisterDialogTemplate(105, bookmark);
    return true;
}();
}  // namespace
