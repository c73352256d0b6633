// Message boxes, the keyboard, the cursor and the shell's "open".
#include <string>

#include "crt/crt.h"
#include "shell/shell_rundll.h"
#include "layer/window_manager.h"

using platform::CurrentBackend;
using platform::HasBackend;

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    // Without a backend no box can be shown, so 0 is returned as failure.
    if (!HasBackend()) return 0;
    WString message = text ? text : WIDE("");
    // A null text becomes empty and a null caption becomes "Error".
    WString title = caption ? caption : WIDE("Error");
    // A dead or null owner reaches the backend as null.
    return CurrentBackend().MessageBox(platform::Live(owner), message, title, type);
}

void keybd_event(BYTE key, BYTE, DWORD flags, std::uintptr_t) {
    // Only the key and its key-up flag are used; the scan code and extra info are ignored.
    if (HasBackend()) CurrentBackend().SynthesizeKey(key, (flags & KEYEVENTF_KEYUP) != 0);
}

short GetAsyncKeyState(int key) {
    // Only the high "down now" bit is ever set; the low bit is always clear.
    return HasBackend() && CurrentBackend().IsKeyDown(key) ? static_cast<short>(0x8000) : 0;
}

struct CursorObject {
    bool wait;
};

HCURSOR LoadCursorW(HINSTANCE, LPCWSTR name) {
    // Two shared cursor objects: IDC_WAIT gives the wait cursor, and every other name, null
    // included, gives the arrow.
    static CursorObject arrow{false}, wait{true};
    return name == IDC_WAIT_W() ? &wait : &arrow;
}

HCURSOR SetCursor(HCURSOR cursor) {
    // Only the last handle set is remembered, so the first call returns null as the previous
    // cursor.
    static HCURSOR current = nullptr;
    HCURSOR previous = current;
    current = cursor;
    if (HasBackend()) CurrentBackend().SetWaitCursor(cursor && cursor->wait);
    return previous;
}

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
    // The controls are built in; the call only checks its argument, as on the platform.
    return init && init->dwSize == sizeof(INITCOMMONCONTROLSEX) ? TRUE : FALSE;
}

namespace {
// A shell result is a handle whose value above 32 means success.
constexpr std::uintptr_t kShellSuccess = 42;    // any value above 32
constexpr std::uintptr_t kShellFileNotFound = 2;
HINSTANCE ShellResult(std::uintptr_t code) { return reinterpret_cast<HINSTANCE>(code); }
}  // namespace

HINSTANCE ShellExecuteW(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR, int) {
    WString target = file ? file : WIDE("");
    WString action = verb ? verb : WIDE("open");
    // A null verb means open; any other verb, an empty file or no backend reports file not found.
    if (!HasBackend() || target.empty() || (action != WIDE("open") && action != WIDE("explore")))
        return ShellResult(kShellFileNotFound);
    if (platform::IsRunDllProgram(target)) {
        // No rundll32.exe here: the entries with a counterpart run in the layer, the others
        // are not found.
        auto kinds = platform::ClearTracksKinds(parameters ? parameters : WIDE(""));
        if (!kinds) return ShellResult(kShellFileNotFound);
        // Unparsable parameters are not found; an empty set of kinds succeeds without calling the
        // backend.
        if (*kinds == 0) return ShellResult(kShellSuccess);
        return ShellResult(CurrentBackend().ClearWebsiteData(*kinds) ? kShellSuccess : kShellFileNotFound);
    }
    return ShellResult(CurrentBackend().OpenWithDesktop(target) ? kShellSuccess : kShellFileNotFound);
}
