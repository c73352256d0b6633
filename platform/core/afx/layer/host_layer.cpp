// The framework over the layer's own window manager: windows are the layer's window objects,
// dialogs come from the templates the program registers, and the message loop is the layer's.
#include "afx/host.h"

#include "kernel/ini_file.h"
#include "layer/window_manager.h"
#include "user/modal_owner.h"
#include "win32/templates.h"

namespace afx::host {

CWnd* AttachedObject(HWND window) {
    // A handle that no longer names a live window object gives null.
    WindowObject* w = platform::Live(window);
    return w ? w->wnd : nullptr;
}

bool AttachObject(HWND window, CWnd& object) {
    WindowObject* w = platform::Live(window);
    if (!w) return false;
    // Succeeds for any live window and replaces whatever object was attached before.
    w->wnd = &object;
    return true;
}

void DetachObject(HWND window, CWnd& object) {
    // Clears the link only while this object is the one attached.
    if (WindowObject* w = platform::Live(window); w && w->wnd == &object) w->wnd = nullptr;
}

bool IsAlive(HWND window) { return platform::Live(window) != nullptr; }

LRESULT DefaultProcedure(CWnd& object, UINT message, WPARAM wParam, LPARAM lParam) {
    return object.m_hWnd ? platform::DefaultWindowProc(object.m_hWnd, message, wParam, lParam) : 0;
}

namespace {
platform::WindowClass ClassOf(ControlKind kind) {
    // Every kind other than Edit and Static gets the button class.
    switch (kind) {
    case ControlKind::Edit: return platform::WindowClass::Edit;
    case ControlKind::Static: return platform::WindowClass::Static;
    default: return platform::WindowClass::Button;
    }
}

DWORD ButtonStyleOf(ControlKind kind) {
    // Kinds without a listed style become plain push buttons.
    switch (kind) {
    case ControlKind::DefaultButton: return BS_DEFPUSHBUTTON;
    case ControlKind::RadioButton: return BS_AUTORADIOBUTTON;
    case ControlKind::CheckBox: return BS_AUTOCHECKBOX;
    case ControlKind::GroupBox: return BS_GROUPBOX;
    default: return BS_PUSHBUTTON;
    }
}
}  // namespace

bool CreateDialogWindow(CDialog& dialog, UINT templateId, HWND owner) {
    const DialogTemplate* t = FindDialogTemplate(static_cast<WORD>(templateId));
    if (!t) return false;
    // A template menu of 0 means no menu.
    HMENU menu = t->menu ? LoadMenuW(AfxGetResourceHandle(), MAKEINTRESOURCEW(t->menu)) : nullptr;
    // The template gives the client area; the window is larger by its frame.
    RECT rect{0, 0, DialogUnitsToPixelsX(t->cx), DialogUnitsToPixelsY(t->cy)};
    // Grows the client rectangle by the frame and caption for the template's style, and by a menu
    // bar when a menu was loaded.
    AdjustWindowRectEx(&rect, t->style, menu != nullptr, t->exStyle);
    LONG x = DialogUnitsToPixelsX(t->x), y = DialogUnitsToPixelsY(t->y);
    // Template coordinates are relative to the owner's window rectangle; e.g. 30 px with the
    // owner's left edge at 100 gives 130. With no owner, or when its rectangle cannot be read,
    // they stay screen coordinates.
    if (RECT ownerRect{}; owner && ::GetWindowRect(owner, &ownerRect)) {
        x += ownerRect.left;
        y += ownerRect.top;
    }
    rect = RECT{x, y, x + rect.right - rect.left, y + rect.bottom - rect.top};
    HWND window = platform::CreateWindowObject(platform::WindowClass::Dialog, t->exStyle, t->caption,
                                               t->style & ~WS_VISIBLE, rect, owner, 0);
    if (!window) {
        if (menu) DestroyMenu(menu);
        return false;
    }
    // Attached before the controls and WM_INITDIALOG, so the dialog's message map hears their
    // messages.
    dialog.Attach(window);
    if (menu) ::SetMenu(window, menu);
    for (const ControlTemplate& c : t->controls) {
        // Every control is a visible child, and buttons also get the style that matches their
        // kind.
        DWORD style = c.style | WS_CHILD | WS_VISIBLE;
        if (ClassOf(c.kind) == platform::WindowClass::Button) style |= ButtonStyleOf(c.kind);
        // The right and bottom edges are converted from x + cx and y + cy.
        RECT r{DialogUnitsToPixelsX(c.x), DialogUnitsToPixelsY(c.y), DialogUnitsToPixelsX(c.x + c.cx),
               DialogUnitsToPixelsY(c.y + c.cy)};
        platform::CreateControlWindow(ClassOf(c.kind), 0, c.text, style, r, window, c.id);
    }
    dialog.SendMessage(WM_INITDIALOG, 0, 0);
    // False when the dialog no longer holds a window after WM_INITDIALOG.
    return dialog.m_hWnd != nullptr;
}

bool TemplateIsVisible(UINT templateId) {
    const DialogTemplate* t = FindDialogTemplate(static_cast<WORD>(templateId));
    return t && (t->style & WS_VISIBLE);
}

HWND ModalOwnerWithoutParent(HWND dialog, HWND fallback) { return platform::ModalOwnerWithoutParent(dialog, fallback); }

// The dialog handle is unused; the layer's loop runs until done() returns true.
void RunModalLoop(HWND, const std::function<bool()>& done) { platform::RunMessageLoop(done); }

// The layer's loop looks at done() after every message and event it handles.
void WakeModalLoop(HWND) {}

void FinishModal(CDialog& dialog, HWND owner, bool enableOwner) {
    if (dialog.m_hWnd) {
        // Hidden before it is destroyed; the owner is enabled afterwards, and only if it is still
        // alive.
        dialog.ShowWindow(SW_HIDE);
        dialog.DestroyWindow();
    }
    if (enableOwner && platform::Live(owner)) ::EnableWindow(owner, TRUE);
}

HWND CreateReBarWindow(DWORD style, const RECT& rect, HWND parent, UINT id) {
    return platform::CreateControlWindow(platform::WindowClass::ReBar, 0, WIDE(""), style, rect, parent,
                                         static_cast<int>(id));
}

bool AddReBarBand(HWND bar, HWND child, LPCWSTR text, DWORD bandStyle) {
    WindowObject* w = platform::Live(bar);
    if (!w || !platform::Live(child)) return false;
    // A null text gives a band with an empty title; the backend is told the bands changed only
    // when one exists.
    w->bands.push_back({text ? WString(text) : WString(), child, bandStyle});
    if (platform::HasBackend()) platform::CurrentBackend().WindowChanged(bar, platform::kChangeBands);
    return true;
}

HWND CreateComboBoxExWindow(DWORD style, const RECT& rect, HWND parent, UINT id) {
    return platform::CreateControlWindow(platform::WindowClass::ComboBoxEx, 0, WIDE(""), style, rect, parent,
                                         static_cast<int>(id));
}

std::optional<WString> ReadProfileValue(LPCWSTR path, LPCWSTR section, LPCWSTR entry) {
    return ini::ReadIniValue(path, section, entry);
}

bool WriteProfileValue(LPCWSTR path, LPCWSTR section, LPCWSTR entry, LPCWSTR value) {
    return ini::WriteIniValue(path, section, entry, value);
}

bool RemoveProfileSection(LPCWSTR path, LPCWSTR section) { return ini::RemoveIniSection(path, section); }

// Restart by the system has no counterpart on this desktop; the flags stay for the program
// to read.
void RegisterForRestart(DWORD) {}

// All of this program's windows run their own modal loops; nothing is left to run here.
void RunApplicationLoop(CWinApp&) {}

}  // namespace afx::host
