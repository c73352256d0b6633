// What binds the framework to a windowing system. The framework's classes are written once;
// each build links one implementation of these calls: afx/layer/ over the layer's own window
// manager, afx/win32/ over the real Win32 API.
#pragma once

#include <functional>
#include <optional>

#include "afx/wnd.h"

namespace afx::host {

// ---- Framework objects and their windows ---------------------------------------------------
// The framework object attached to the window, or null.
CWnd* AttachedObject(HWND window);
// Routes the window's messages to object.WindowProc from now on. False when the window does
// not exist or already has an object.
bool AttachObject(HWND window, CWnd& object);
// Ends the routing, when object is the one attached to the window.
void DetachObject(HWND window, CWnd& object);
// Whether the handle names a window that still exists.
bool IsAlive(HWND window);
// The window's own processing of a message that the object's message map left unhandled.
LRESULT DefaultProcedure(CWnd& object, UINT message, WPARAM wParam, LPARAM lParam);

// ---- Dialogs ------------------------------------------------------------------------------
// Creates the dialog's window from the program's dialog template, hidden, with the
// template's menu and controls, owned by owner and attached to dialog; the dialog hears
// WM_INITDIALOG before this returns. False when there is no such template or the window
// could not be made.
bool CreateDialogWindow(CDialog& dialog, UINT templateId, HWND owner);
// Whether the template asks for a window visible from the start.
bool TemplateIsVisible(UINT templateId);
// The owner of a modal dialog that was given no parent; fallback is the main window.
HWND ModalOwnerWithoutParent(HWND dialog, HWND fallback);
// Runs the thread's messages until done() says the dialog has ended.
void RunModalLoop(HWND dialog, const std::function<bool()>& done);
// Called when a modal dialog ends, so that a loop waiting for messages looks again.
void WakeModalLoop(HWND dialog);
// Takes down an ended modal dialog and gives its owner back (enabled again when
// enableOwner) in the order this system needs to keep the owner active.
void FinishModal(CDialog& dialog, HWND owner, bool enableOwner);

// ---- Common controls ----------------------------------------------------------------------
HWND CreateReBarWindow(DWORD style, const RECT& rect, HWND parent, UINT id);
bool AddReBarBand(HWND bar, HWND child, LPCWSTR text, DWORD bandStyle);
HWND CreateComboBoxExWindow(DWORD style, const RECT& rect, HWND parent, UINT id);

// ---- The profile's INI file ---------------------------------------------------------------
// path is the application's profile name.
std::optional<WString> ReadProfileValue(LPCWSTR path, LPCWSTR section, LPCWSTR entry);
// A null value removes the entry.
bool WriteProfileValue(LPCWSTR path, LPCWSTR section, LPCWSTR entry, LPCWSTR value);
bool RemoveProfileSection(LPCWSTR path, LPCWSTR section);

// ---- The application ----------------------------------------------------------------------
// Registers the program for restart by the system when the flags ask for it.
void RegisterForRestart(DWORD restartFlags);
// Runs the application's own loop after InitInstance returned TRUE, while its main window
// lives.
void RunApplicationLoop(CWinApp& app);

}  // namespace afx::host
