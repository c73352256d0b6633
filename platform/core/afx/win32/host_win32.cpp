// The framework over the real Win32 API: a framework object is attached to its window by
// subclassing it, dialogs come from the templates compiled into the program, and modal
// dialogs run the framework's own message loop.
#include "afx/host.h"

#include <cstring>
#include <unordered_map>
#include <vector>

namespace afx::host {
namespace {

LRESULT CALLBACK FrameworkWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// A window with its framework object and the procedure it had before it was attached.
struct Binding {
    CWnd* object = nullptr;
    WNDPROC original = nullptr;
};

// The user-interface thread's windows; the framework runs on that thread only.
std::unordered_map<HWND, Binding>& Bindings() {
    static std::unordered_map<HWND, Binding> bindings;
    return bindings;
}

const Binding* Find(HWND window) {
    auto& bindings = Bindings();
    auto it = bindings.find(window);
    return it == bindings.end() ? nullptr : &it->second;
}

LRESULT CALLBACK FrameworkWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const Binding* found = Find(window);
    if (!found) return DefWindowProcW(window, message, wParam, lParam);
    const Binding binding = *found;  // the table may change while the message is handled
    if (message != WM_NCDESTROY) return binding.object->WindowProc(message, wParam, lParam);
    // The window's own procedure finishes first; then the object lets go of the handle and
    // may delete itself.
    const LRESULT result = CallWindowProcW(binding.original, window, message, wParam, lParam);
    Bindings().erase(window);
    if (binding.object->m_hWnd == window) {
        binding.object->m_hWnd = nullptr;
        binding.object->PostNcDestroy();
    }
    return result;
}

// The dialog procedure of the framework's dialogs. The dialog is attached when it hears
// WM_INITDIALOG; from then on every message goes through the framework window procedure,
// which leaves the unhandled ones to the system's dialog procedure, which asks this one
// again: those are not handled here.
INT_PTR CALLBACK FrameworkDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_INITDIALOG || Find(window)) return FALSE;
    auto* dialog = reinterpret_cast<CDialog*>(lParam);
    if (!dialog || !dialog->Attach(window)) return TRUE;
    return dialog->WindowProc(WM_INITDIALOG, wParam, lParam) ? TRUE : FALSE;
}

// The template resource as the program holds it, in memory aligned for the dialog calls.
std::vector<DWORD> LoadDialogTemplate(UINT templateId) {
    HINSTANCE module = AfxGetResourceHandle();
    HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(templateId), MAKEINTRESOURCEW(5));  // RT_DIALOG
    if (!resource) return {};
    const DWORD size = SizeofResource(module, resource);
    HGLOBAL loaded = LoadResource(module, resource);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data || size < sizeof(DLGTEMPLATE) || size > (1u << 20)) return {};
    std::vector<DWORD> copy((size + sizeof(DWORD) - 1) / sizeof(DWORD), 0);
    std::memcpy(copy.data(), data, size);
    return copy;
}

// The style field of a template: extended templates start with version 1 and 0xFFFF.
DWORD* TemplateStyle(std::vector<DWORD>& data) {
    auto* words = reinterpret_cast<WORD*>(data.data());
    const bool extended = words[0] == 1 && words[1] == 0xFFFF;
    if (extended && data.size() * sizeof(DWORD) < 16) return nullptr;
    return extended ? &data[3] : &data[0];
}

}  // namespace

CWnd* AttachedObject(HWND window) {
    const Binding* binding = window ? Find(window) : nullptr;
    return binding ? binding->object : nullptr;
}

bool AttachObject(HWND window, CWnd& object) {
    if (!window || !::IsWindow(window) || Find(window)) return false;
    auto original = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC));
    if (!original) return false;
    Bindings()[window] = Binding{&object, original};
    if (original != &FrameworkWindowProc &&
        !SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FrameworkWindowProc))) {
        Bindings().erase(window);
        return false;
    }
    return true;
}

void DetachObject(HWND window, CWnd& object) {
    const Binding* binding = window ? Find(window) : nullptr;
    if (!binding || binding->object != &object) return;
    // Give the window its own procedure back unless someone subclassed it after us.
    if (reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC)) == &FrameworkWindowProc)
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(binding->original));
    Bindings().erase(window);
}

bool IsAlive(HWND window) { return window && ::IsWindow(window); }

LRESULT DefaultProcedure(CWnd& object, UINT message, WPARAM wParam, LPARAM lParam) {
    const Binding* binding = Find(object.m_hWnd);
    if (binding && binding->object == &object)
        return CallWindowProcW(binding->original, object.m_hWnd, message, wParam, lParam);
    return DefWindowProcW(object.m_hWnd, message, wParam, lParam);
}

bool CreateDialogWindow(CDialog& dialog, UINT templateId, HWND owner) {
    std::vector<DWORD> data = LoadDialogTemplate(templateId);
    DWORD* style = data.empty() ? nullptr : TemplateStyle(data);
    if (!style) return false;
    // The framework shows the window itself once it is ready.
    *style &= ~static_cast<DWORD>(WS_VISIBLE);
    HWND window = CreateDialogIndirectParamW(AfxGetResourceHandle(), reinterpret_cast<LPCDLGTEMPLATEW>(data.data()),
                                             owner, &FrameworkDialogProc, reinterpret_cast<LPARAM>(&dialog));
    if (!window) return false;
    if (dialog.m_hWnd != window) {
        // The dialog went away while it was being initialised, or was never attached.
        if (::IsWindow(window) && AttachedObject(window) != &dialog) ::DestroyWindow(window);
        return false;
    }
    return true;
}

bool TemplateIsVisible(UINT templateId) {
    std::vector<DWORD> data = LoadDialogTemplate(templateId);
    const DWORD* style = data.empty() ? nullptr : TemplateStyle(data);
    return style && (*style & WS_VISIBLE);
}

// Without a parent a dialog belongs to the popup the user last used of the main window's
// family: the main window itself or a popup window of a page.
HWND ModalOwnerWithoutParent(HWND dialog, HWND fallback) {
    if (!IsAlive(fallback)) return nullptr;
    HWND top = GetAncestor(fallback, GA_ROOT);
    HWND last = top ? GetLastActivePopup(top) : nullptr;
    if (!last || last == dialog || !::IsWindowVisible(last) || !::IsWindowEnabled(last)) return top;
    return last;
}

namespace {
constexpr UINT kNoDialogKeys = 0x1000;  // the framework flag: no dialog keyboard handling

// Tab, the arrow keys and mnemonics move within the dialog the message is for, unless the
// dialog asked to handle keys itself.
bool HandledAsDialogKey(MSG& msg) {
    if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST || !msg.hwnd) return false;
    HWND top = GetAncestor(msg.hwnd, GA_ROOT);
    auto* dialog = dynamic_cast<CDialog*>(AttachedObject(top));
    if (!dialog || (dialog->m_nFlags & kNoDialogKeys)) return false;
    return IsDialogMessageW(top, &msg) != FALSE;
}

void HandleMessage(MSG& msg) {
    CWinApp* app = AfxGetApp();
    HWND stop = app && app->m_pMainWnd ? app->m_pMainWnd->m_hWnd : nullptr;
    if (msg.hwnd && CWnd::WalkPreTranslateTree(stop, &msg)) return;
    if (HandledAsDialogKey(msg)) return;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

// Waits for the next message; false when the thread was asked to quit (the request stays
// posted for the loop outside) or the queue failed.
bool NextMessage(MSG& msg) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));
    return got > 0;
}
}  // namespace

void RunModalLoop(HWND, const std::function<bool()>& done) {
    MSG msg{};
    while (!done() && NextMessage(msg)) HandleMessage(msg);
}

void WakeModalLoop(HWND dialog) {
    if (!PostMessageW(IsAlive(dialog) ? dialog : nullptr, WM_NULL, 0, 0))
        PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0);
}

void FinishModal(CDialog& dialog, HWND owner, bool enableOwner) {
    // The owner is enabled before the dialog goes, so that the system gives it the
    // activation rather than another program's window.
    const bool wasActive = dialog.m_hWnd && GetActiveWindow() == dialog.m_hWnd;
    if (dialog.m_hWnd)
        SetWindowPos(dialog.m_hWnd, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    if (enableOwner && IsAlive(owner)) ::EnableWindow(owner, TRUE);
    if (wasActive && IsAlive(owner)) SetActiveWindow(owner);
    if (dialog.m_hWnd) dialog.DestroyWindow();
}

HWND CreateReBarWindow(DWORD style, const RECT& rect, HWND parent, UINT id) {
    return CreateWindowExW(0, REBARCLASSNAMEW, nullptr, style | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                           rect.bottom - rect.top, parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                           AfxGetInstanceHandle(), nullptr);
}

bool AddReBarBand(HWND bar, HWND child, LPCWSTR text, DWORD bandStyle) {
    if (!IsAlive(bar) || !IsAlive(child)) return false;
    RECT size{};
    ::GetWindowRect(child, &size);
    REBARBANDINFOW band{};
    band.cbSize = REBARBANDINFOW_V3_SIZE;  // the fields set here, understood by every version
    band.fMask = RBBIM_STYLE | RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_SIZE;
    band.fStyle = bandStyle;
    band.hwndChild = child;
    band.cxMinChild = 0;
    band.cyMinChild = static_cast<UINT>(size.bottom - size.top);
    band.cx = static_cast<UINT>(size.right - size.left);
    WString label = text ? WString(text) : WString();
    if (text) {
        band.fMask |= RBBIM_TEXT;
        band.lpText = label.data();
    }
    return SendMessageW(bar, RB_INSERTBANDW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&band)) != 0;
}

HWND CreateComboBoxExWindow(DWORD style, const RECT& rect, HWND parent, UINT id) {
    return CreateWindowExW(0, WC_COMBOBOXEXW, nullptr, style | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                           rect.bottom - rect.top, parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                           AfxGetInstanceHandle(), nullptr);
}

namespace {
// The value of the entry, or defaultValue when it is absent.
WString ReadProfileText(LPCWSTR path, LPCWSTR section, LPCWSTR entry, LPCWSTR defaultValue) {
    std::vector<WCHAR> buffer(256);
    for (;;) {
        const DWORD length = GetPrivateProfileStringW(section, entry, defaultValue, buffer.data(),
                                                      static_cast<DWORD>(buffer.size()), path);
        // A full buffer means the value may have been cut: ask again with more room.
        if (length + 1 < buffer.size() || buffer.size() >= (1u << 24)) return WString(buffer.data(), length);
        buffer.resize(buffer.size() * 4);
    }
}
}  // namespace

std::optional<WString> ReadProfileValue(LPCWSTR path, LPCWSTR section, LPCWSTR entry) {
    // An absent entry is told from a present one by asking with two different defaults: a
    // stored value comes back the same both times.
    WString first = ReadProfileText(path, section, entry, WIDE("\x01"));
    if (first != WIDE("\x01")) return first;
    if (ReadProfileText(path, section, entry, WIDE("\x02")) == WIDE("\x02")) return std::nullopt;
    return first;
}

bool WriteProfileValue(LPCWSTR path, LPCWSTR section, LPCWSTR entry, LPCWSTR value) {
    return WritePrivateProfileStringW(section, entry, value, path) != FALSE;
}

bool RemoveProfileSection(LPCWSTR path, LPCWSTR section) {
    return WritePrivateProfileStringW(section, nullptr, nullptr, path) != FALSE;
}

void RegisterForRestart(DWORD restartFlags) {
    if (!(restartFlags & AFX_RESTART_MANAGER_SUPPORT_RESTART)) return;
    // A restarted program is told so by this switch (see CCommandLineInfo).
    RegisterApplicationRestart(WIDE("/RestartByRestartManager"), 0);
}

void RunApplicationLoop(CWinApp& app) {
    MSG msg{};
    while (app.m_pMainWnd && IsAlive(app.m_pMainWnd->m_hWnd) && NextMessage(msg)) HandleMessage(msg);
}

}  // namespace afx::host
