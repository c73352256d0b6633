// Geometry, styles, text, focus and relations of windows.
#include <algorithm>
#include <map>

#include "layer/window_manager.h"

using platform::Live;

namespace {
// The focused window, shared by SetFocus, GetFocus, RecordFocus and ShowWindow; it can go stale,
// so readers check it with Live.
HWND focusWindow = nullptr;

void Notify(HWND window, unsigned changes) {
    if (platform::HasBackend()) platform::CurrentBackend().WindowChanged(window, changes);
}

// The screen position of a window's client area.
POINT ClientOrigin(const WindowObject& w) {
    // Example: a top-level window at (100,50) with insets left 8 and top 30 has its client origin
    // at (108,80); a child at (10,5) inside it starts at (118,85), since a child's rect is
    // relative to its parent's client area and a child has no insets.
    RECT insets = platform::FrameInsetsOf(w);
    POINT p{w.rect.left + insets.left, w.rect.top + insets.top};
    if (w.parent) {
        POINT parent = ClientOrigin(*w.parent);
        p.x += parent.x;
        p.y += parent.y;
    }
    return p;
}

// Kept until the next SetWindowPos, which compares the client area with it: only a
// top-level window's frame depends on its style.
void RememberClientBeforeStyleChange(WindowObject& w) {
    // Only the first style change since the last SetWindowPos is recorded, so several changes in a
    // row compare against the client size before all of them.
    if (!w.parent && !w.clientBeforeStyleChange) w.clientBeforeStyleChange = platform::ClientRectOf(w);
}

// Sends the size and position notifications after the geometry or the frame changed.
void AfterGeometryChange(HWND window, const RECT& oldClient) {
    WindowObject* w = Live(window);
    if (!w) return;
    SendMessageW(window, WM_WINDOWPOSCHANGED, 0, 0);
    // Looked up again because a WM_WINDOWPOSCHANGED handler may have destroyed the window.
    if (!(w = Live(window))) return;
    RECT client = platform::ClientRectOf(*w);
    // Only a change of client size sends WM_SIZE, not a move; lParam packs width low and height
    // high, so 640 by 480 gives 0x01E00280.
    if (client.right != oldClient.right || client.bottom != oldClient.bottom) {
        SendMessageW(window, WM_SIZE, 0,
                     static_cast<LPARAM>((static_cast<std::uint32_t>(client.bottom & 0xFFFF) << 16) |
                                         static_cast<std::uint32_t>(client.right & 0xFFFF)));
    }
}
}  // namespace

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    WindowObject* w = Live(window);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // The size to compare with is the one from before any pending style change, so SetWindowLongW
    // followed by SWP_FRAMECHANGED still yields WM_SIZE when the frame altered the client area.
    RECT oldClient = w->clientBeforeStyleChange.value_or(platform::ClientRectOf(*w));
    RECT r = w->rect;
    // A move keeps the current size: {0,0,200,100} moved to (30,40) becomes {30,40,230,140}.
    if (!(flags & SWP_NOMOVE)) {
        LONG width = r.right - r.left, height = r.bottom - r.top;
        r = RECT{x, y, x + width, y + height};
    }
    // Sizing is anchored at the new top-left when both apply; negative sizes clamp to zero.
    if (!(flags & SWP_NOSIZE)) {
        r.right = r.left + std::max(cx, 0);
        r.bottom = r.top + std::max(cy, 0);
    }
    unsigned changes = 0;
    if (!(r == w->rect)) changes |= platform::kChangeGeometry;
    w->rect = r;
    // A frame change reports geometry and style even when the rectangle did not change.
    if (flags & SWP_FRAMECHANGED) changes |= platform::kChangeGeometry | platform::kChangeStyle;
    if ((flags & SWP_SHOWWINDOW) && !(w->style & WS_VISIBLE)) {
        w->style |= WS_VISIBLE;
        changes |= platform::kChangeVisibility;
    }
    if ((flags & SWP_HIDEWINDOW) && (w->style & WS_VISIBLE)) {
        w->style &= ~WS_VISIBLE;
        changes |= platform::kChangeVisibility;
    }
    // Only a child's order among its siblings is kept; top-level windows ignore z-order here.
    if (!(flags & SWP_NOZORDER) && w->parent) {
        auto& siblings = w->parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
        auto at = siblings.begin();
        // The window goes right after insertAfter when that is a live sibling; null or any other
        // handle puts it at the front of the list.
        if (WindowObject* after = Live(insertAfter); after && after->parent == w->parent) {
            at = std::find(siblings.begin(), siblings.end(), after);
            if (at != siblings.end()) ++at;
        }
        siblings.insert(at, window);
    }
    if (changes) Notify(window, changes);
    // The backend hears first; then the pending client snapshot is dropped and the notifications
    // are sent.
    if (changes & (platform::kChangeGeometry | platform::kChangeStyle)) {
        w->clientBeforeStyleChange.reset();
        AfterGeometryChange(window, oldClient);
    }
    return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
    // The repaint flag is ignored and the z-order is never changed.
    return SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL GetWindowRect(HWND window, LPRECT rect) {
    WindowObject* w = Live(window);
    if (!w || !rect) {
        // No place for the result is the layer's own refusal; Windows documents none.
        SetLastError(w ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // A top-level rect is already in screen coordinates; a child's rect gets its parent's client
    // origin added.
    if (!w->parent) {
        *rect = w->rect;
        return TRUE;
    }
    POINT origin = ClientOrigin(*w->parent);
    *rect = RECT{w->rect.left + origin.x, w->rect.top + origin.y, w->rect.right + origin.x,
                 w->rect.bottom + origin.y};
    return TRUE;
}

BOOL GetClientRect(HWND window, LPRECT rect) {
    WindowObject* w = Live(window);
    if (!w || !rect) {
        // No place for the result is the layer's own refusal; Windows documents none.
        SetLastError(w ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    *rect = platform::ClientRectOf(*w);
    return TRUE;
}

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle) {
    if (!rect) return FALSE;
    // Without a backend there is no frame, so the rectangle is left as it is.
    RECT insets = platform::HasBackend() ? platform::CurrentBackend().FrameInsets(style, exStyle, menu != FALSE)
                                         : RECT{};
    rect->left -= insets.left;
    rect->top -= insets.top;
    rect->right += insets.right;
    rect->bottom += insets.bottom;
    return TRUE;
}

BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) { return AdjustWindowRectEx(rect, style, menu, 0); }

BOOL ShowWindow(HWND window, int command) {
    WindowObject* w = Live(window);
    if (!w) return FALSE;
    BOOL wasVisible = (w->style & WS_VISIBLE) ? TRUE : FALSE;
    // Any command other than SW_HIDE shows; the return is the visibility before the call.
    bool show = command != SW_HIDE;
    if (show != (wasVisible == TRUE)) {
        if (show) w->style |= WS_VISIBLE;
        else w->style &= ~WS_VISIBLE;
        Notify(window, platform::kChangeVisibility);
        // Walks up from the focused window, so focus inside the hidden window is cleared too.
        if (!show && focusWindow) {
            // Hiding a window takes the focus away from it and from everything inside it.
            for (WindowObject* f = Live(focusWindow); f; f = f->parent)
                if (f == w) {
                    focusWindow = nullptr;
                    break;
                }
        }
    }
    return wasVisible;
}

BOOL IsWindowVisible(HWND window) {
    // Visible only when the window and every ancestor carry WS_VISIBLE.
    for (WindowObject* w = Live(window); w; w = w->parent)
        if (!(w->style & WS_VISIBLE)) return FALSE;
    // Reached for a dead handle as well, which gives FALSE.
    return Live(window) ? TRUE : FALSE;
}

LONG GetWindowLongW(HWND window, int index) {
    WindowObject* w = Live(window);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    switch (index) {
    case GWL_STYLE: return static_cast<LONG>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG>(w->exStyle);
    case GWL_ID: return w->id;
    default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
    }
}

LONG SetWindowLongW(HWND window, int index, LONG value) {
    WindowObject* w = Live(window);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // Read before the switch; an unknown index also fails there, and 0 is returned.
    LONG old = GetWindowLongW(window, index);
    auto v = static_cast<DWORD>(value);
    switch (index) {
    case GWL_STYLE:
        if (w->style != v) {
            // The client area is captured before the frame may change, for the next SetWindowPos.
            RememberClientBeforeStyleChange(*w);
            unsigned changes = platform::kChangeStyle;
            // XOR finds whether WS_VISIBLE flipped, so the backend is also told about visibility.
            if ((w->style ^ v) & WS_VISIBLE) changes |= platform::kChangeVisibility;
            w->style = v;
            Notify(window, changes);
        }
        break;
    case GWL_EXSTYLE:
        if (w->exStyle != v) {
            RememberClientBeforeStyleChange(*w);
            w->exStyle = v;
            Notify(window, platform::kChangeStyle);
        }
        break;
    // Control ID changes are not reported to the backend.
    case GWL_ID: w->id = value; break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
    }
    return old;
}

BOOL SetWindowTextW(HWND window, LPCWSTR text) {
    if (!Live(window)) return FALSE;
    // Goes through the message so a framework window procedure sees the change.
    return SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

int GetWindowTextW(HWND window, LPWSTR buffer, int max) {
    if (!Live(window) || !buffer || max <= 0) return 0;
    // The buffer size includes the terminator; the result is the count of characters copied.
    return static_cast<int>(SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(max), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthW(HWND window) {
    return Live(window) ? static_cast<int>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0)) : 0;
}

HWND GetWindow(HWND window, UINT relation) {
    WindowObject* w = Live(window);
    if (!w) return nullptr;
    switch (relation) {
    // The first entry of the child list.
    case GW_CHILD: return w->children.empty() ? nullptr : w->children.front();
    case GW_OWNER: return w->owner;
    case GW_HWNDNEXT:
    case GW_HWNDFIRST: {
        // Top-level windows have no siblings here, so both relations give null for them.
        if (!w->parent) return nullptr;
        auto& siblings = w->parent->children;
        if (relation == GW_HWNDFIRST) return siblings.front();
        auto it = std::find(siblings.begin(), siblings.end(), window);
        // The next sibling, or null at the end of the list or when the window is not listed.
        return it != siblings.end() && ++it != siblings.end() ? *it : nullptr;
    }
    default: return nullptr;
    }
}

HWND GetParent(HWND window) {
    WindowObject* w = Live(window);
    if (!w) return nullptr;
    // A child reports its parent and a top-level window its owner.
    return (w->style & WS_CHILD) ? w->parent : w->owner;
}

HWND GetDlgItem(HWND dialog, int id) {
    WindowObject* w = Live(dialog);
    if (!w) return nullptr;
    // Only direct children are searched, and the first match wins.
    for (HWND child : w->children)
        if (child->id == id) return child;
    return nullptr;
}

HWND SetFocus(HWND window) {
    HWND previous = focusWindow;
    // A dead handle leaves the focus unchanged and returns null; null clears the focus without
    // telling the backend.
    if (window && !Live(window)) return nullptr;
    focusWindow = window;
    if (window && platform::HasBackend()) platform::CurrentBackend().FocusWindow(window);
    return previous;
}

// Unlike SetFocus, it sets the record without calling the backend.
void platform::RecordFocus(HWND window) { focusWindow = window; }

HWND GetFocus() {
    // A destroyed focus window is forgotten here.
    if (focusWindow && !Live(focusWindow)) focusWindow = nullptr;
    return focusWindow;
}

HWND GetActiveWindow() {
    WindowObject* w = Live(GetFocus());
    while (w && w->parent) w = w->parent;
    return w;
}

// Nothing is queued for painting; only the handle is checked.
BOOL InvalidateRect(HWND window, const RECT*, BOOL) { return Live(window) ? TRUE : FALSE; }

BOOL EnableWindow(HWND window, BOOL enable) {
    WindowObject* w = Live(window);
    if (!w) return FALSE;
    BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
    if (enable) w->style &= ~WS_DISABLED;
    else w->style |= WS_DISABLED;
    // The backend hears only of a real change; the result is the earlier disabled state.
    if (wasDisabled != (enable ? FALSE : TRUE)) Notify(window, platform::kChangeEnabled);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND window) {
    WindowObject* w = Live(window);
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

struct MonitorObject {
    RECT rect;
};

HMONITOR MonitorFromWindow(HWND window, DWORD flags) {
    // One handle per distinct monitor rectangle, kept for the process's life.
    static std::map<std::pair<std::pair<LONG, LONG>, std::pair<LONG, LONG>>, MonitorObject> monitors;
    if (!platform::HasBackend()) return nullptr;
    // A dead window with any other flag still asks the backend about that handle.
    if (!Live(window) && flags == MONITOR_DEFAULTTONULL) return nullptr;
    RECT r = platform::CurrentBackend().MonitorRect(window);
    auto& m = monitors[{{r.left, r.top}, {r.right, r.bottom}}];
    m.rect = r;
    return &m;
}

BOOL GetMonitorInfoW(HMONITOR monitor, MONITORINFO* info) {
    if (!monitor || !info || info->cbSize != sizeof(MONITORINFO)) return FALSE;
    info->rcMonitor = monitor->rect;
    // The work area is reported as the whole monitor.
    info->rcWork = monitor->rect;
    info->dwFlags = 1;  // the primary monitor
    return TRUE;
}
