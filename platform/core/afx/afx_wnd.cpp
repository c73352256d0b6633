// CWnd: message maps, event sink maps, pre-translation and the window helpers.
#include "afx/wnd.h"

#include <vector>

#include "afx/host.h"

CWnd::~CWnd() {
    if (m_hWnd) {
        // A window still attached when the object dies is destroyed with it.
        HWND window = m_hWnd;
        ::DestroyWindow(window);
    }
}

CWnd* CWnd::FromHandlePermanent(HWND window) { return afx::host::AttachedObject(window); }

BOOL CWnd::Attach(HWND window) {
    // Fails when the object already holds a window or when the host refuses the window.
    if (m_hWnd || !afx::host::AttachObject(window, *this)) return FALSE;
    m_hWnd = window;
    return TRUE;
}

HWND CWnd::Detach() {
    HWND window = m_hWnd;
    // The host ignores the detach unless this object is the one attached; m_hWnd is cleared either
    // way and the old handle returned.
    afx::host::DetachObject(window, *this);
    m_hWnd = nullptr;
    return window;
}

const AFX_MSGMAP* CWnd::GetThisMessageMap() {
    // The base map has no entries and no base, which ends every lookup chain.
    static const AFX_MSGMAP map{nullptr, nullptr, 0};
    return &map;
}
const AFX_MSGMAP* CWnd::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_EVENTSINKMAP* CWnd::GetThisEventSinkMap() {
    static const AFX_EVENTSINKMAP map{nullptr, nullptr, 0};
    return &map;
}
const AFX_EVENTSINKMAP* CWnd::GetEventSinkMap() const { return GetThisEventSinkMap(); }

BOOL CWnd::OnEvent(UINT controlId, DISPID dispid, DISPPARAMS* params) {
    // Walks from the most derived map through the base() links; the first entry matching both the
    // control ID and the dispid wins, so a derived entry hides a base one.
    for (const AFX_EVENTSINKMAP* map = GetEventSinkMap(); map; map = map->base ? map->base() : nullptr)
        for (std::size_t i = 0; i < map->count; ++i)
            if (map->entries[i].controlId == controlId && map->entries[i].dispid == dispid) {
                map->entries[i].handler(this, params);
                return TRUE;
            }
    return FALSE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM) {
    // Only the low word, the command ID, is matched; the high word reaches the handler inside
    // wParam but takes no part in matching.
    UINT id = LOWORD(wParam);
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->base ? map->base() : nullptr)
        for (std::size_t i = 0; i < map->count; ++i) {
            const AFX_MSGMAP_ENTRY& e = map->entries[i];
            // Example: an entry with range 100 to 110 handles ID 105; lParam is dropped and the
            // handler gets 0.
            if (e.message == WM_COMMAND && id >= e.idFirst && id <= e.idLast) {
                e.handler(this, wParam, 0);
                return TRUE;
            }
        }
    return FALSE;
}

namespace {
// The message the thread's innermost WindowProc handles, for Default(). The thread keeps it,
// not the window object: a handler may end with the object's deletion (a popup released by
// its own Cancel), after which nothing of the object may be touched.
struct HandledMessage {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};
thread_local HandledMessage handledMessage;
}  // namespace

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Saving and restoring the outer message keeps Default() right for an outer handler after a
    // nested WindowProc call, e.g. one made by a message its handler sent.
    const HandledMessage saved = handledMessage;
    handledMessage = {message, wParam, lParam};
    LRESULT result = 0;
    bool handled = false;
    // WM_COMMAND is matched by ID range only; when OnCommand finds nothing, it falls through to
    // DefWindowProc.
    if (message == WM_COMMAND) {
        handled = OnCommand(wParam, lParam) != FALSE;
    } else {
        // Maps are searched derived-first, and the first entry with this message number wins,
        // whatever its IDs.
        for (const AFX_MSGMAP* map = GetMessageMap(); map && !handled; map = map->base ? map->base() : nullptr)
            for (std::size_t i = 0; i < map->count; ++i)
                if (map->entries[i].message == message) {
                    result = map->entries[i].handler(this, wParam, lParam);
                    handled = true;
                    break;
                }
    }
    // After a handler runs, only locals and the thread's state are touched, since the handler may
    // have deleted the object.
    if (!handled) result = DefWindowProc(message, wParam, lParam);
    handledMessage = saved;
    return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // With no window attached, the result is 0.
    return m_hWnd ? afx::host::DefaultProcedure(*this, message, wParam, lParam) : 0;
}

// Outside any WindowProc on this thread, this passes message 0 with zero parameters.
LRESULT CWnd::Default() { return DefWindowProc(handledMessage.message, handledMessage.wParam, handledMessage.lParam); }

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

BOOL CWnd::CreateControlSite(COleControlContainer*, COleControlSite**, UINT, REFCLSID) { return FALSE; }

BOOL CWnd::WalkPreTranslateTree(HWND stop, MSG* msg) {
    // Walks from the message's window up through its parents; windows without a framework object
    // are skipped, and the stop window is still offered the message before the walk ends.
    for (HWND h = msg->hwnd; h; h = ::GetParent(h)) {
        if (CWnd* w = FromHandlePermanent(h); w && w->PreTranslateMessage(msg)) return TRUE;
        if (h == stop) break;
    }
    return FALSE;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::SendMessageW(m_hWnd, message, wParam, lParam);
}
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::PostMessageW(m_hWnd, message, wParam, lParam);
}

DWORD CWnd::GetStyle() const { return static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_STYLE)); }
DWORD CWnd::GetExStyle() const { return static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_EXSTYLE)); }

namespace {
BOOL ModifyLong(HWND window, int index, DWORD remove, DWORD add, UINT flags) {
    if (!afx::host::IsAlive(window)) return FALSE;
    DWORD style = static_cast<DWORD>(::GetWindowLongW(window, index));
    DWORD changed = (style & ~remove) | add;
    // When no bit would change, the result is FALSE and SetWindowPos does not run either.
    if (changed == style) return FALSE;
    ::SetWindowLongW(window, index, static_cast<LONG>(changed));
    // Non-zero flags, e.g. SWP_FRAMECHANGED, make the change take effect while position, size and
    // Z order stay as they are.
    if (flags) ::SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
    return TRUE;
}
}  // namespace

BOOL CWnd::ModifyStyle(HWND window, DWORD remove, DWORD add, UINT flags) {
    return ModifyLong(window, GWL_STYLE, remove, add, flags);
}
BOOL CWnd::ModifyStyleEx(HWND window, DWORD remove, DWORD add, UINT flags) {
    return ModifyLong(window, GWL_EXSTYLE, remove, add, flags);
}
BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) { return ModifyStyle(m_hWnd, remove, add, flags); }
BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags) { return ModifyStyleEx(m_hWnd, remove, add, flags); }

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
    // A null insertAfter passes a null handle, which SetWindowPos reads as HWND_TOP.
    return ::SetWindowPos(m_hWnd, insertAfter ? insertAfter->m_hWnd : nullptr, x, y, cx, cy, flags);
}
void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) { ::MoveWindow(m_hWnd, x, y, width, height, repaint); }
void CWnd::GetWindowRect(LPRECT rect) const { ::GetWindowRect(m_hWnd, rect); }
void CWnd::GetClientRect(LPRECT rect) const { ::GetClientRect(m_hWnd, rect); }
BOOL CWnd::ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::DestroyWindow() { return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE; }
void CWnd::SetWindowText(LPCWSTR text) { ::SetWindowTextW(m_hWnd, text); }

WString CWnd::GetWindowText() const {
    int length = ::GetWindowTextLengthW(m_hWnd);
    WString text(static_cast<std::size_t>(length) + 1, WIDE('\0'));
    // One extra unit holds the terminator; the resize keeps only the units actually copied, which
    // may be fewer if the text shrank in between.
    int n = ::GetWindowTextW(m_hWnd, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(n));
    return text;
}

// Returns the framework object of the window that had the focus, or null when that window has
// none.
CWnd* CWnd::SetFocus() { return FromHandlePermanent(::SetFocus(m_hWnd)); }
void CWnd::Invalidate(BOOL erase) { ::InvalidateRect(m_hWnd, nullptr, erase); }
CWnd* CWnd::GetParent() const { return FromHandlePermanent(::GetParent(m_hWnd)); }

void CWnd::CenterWindow(CWnd* alternateOwner) {
    RECT self{};
    GetWindowRect(&self);
    RECT area{};
    // Centers over the alternate owner if given, else over the window's owner, each only while
    // visible; otherwise over the nearest monitor's work area.
    HWND owner = alternateOwner ? alternateOwner->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
    if (owner && ::IsWindowVisible(owner)) {
        ::GetWindowRect(owner, &area);
    } else {
        MONITORINFO info{};
        info.cbSize = sizeof info;
        // If the monitor's info cannot be read, the window is not moved.
        if (!::GetMonitorInfoW(::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST), &info)) return;
        area = info.rcWork;
    }
    LONG width = self.right - self.left, height = self.bottom - self.top;
    // Example: an area spanning 0 to 1920 and an 800-wide window give x = 560; a window wider than
    // the area gets an offset before the left edge, which the clamp below corrects.
    LONG x = area.left + ((area.right - area.left) - width) / 2;
    LONG y = area.top + ((area.bottom - area.top) - height) / 2;
    // Keep the caption on the monitor.
    if (x < area.left) x = area.left;
    if (y < area.top) y = area.top;
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int CWnd::MessageBox(LPCWSTR text, LPCWSTR caption, UINT type) {
    CWinApp* app = AfxGetApp();
    // A null caption becomes the application name, or the empty string when there is no
    // application or name.
    if (!caption) caption = app && app->m_pszAppName ? app->m_pszAppName : WIDE("");
    return ::MessageBoxW(m_hWnd, text, caption, type);
}
