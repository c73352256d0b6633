/*
 * Implements the console-message receiver that the page's document calls back. Attach gets the
 * document's command target, registers this object with it and keeps the returned cookie; Detach
 * hands the cookie back to end the registration. Every Write form funnels into
 * WriteWithUrlLineAndColumn, which logs one line. The object counts its own references and deletes
 * itself at zero.
 */
#include "diagnostics/console_log.h"

#include "crt/crt.h"
#include "diagnostics/log_writer.h"

// Other levels are written as numbers of at least three digits, e.g. 7 gives "[007]" and 1234
// gives "[1234]".
WString ConsoleLevelWord(int level) {
    switch (level) {
    case DCML_INFORMATIONAL: return WIDE(" INFO");
    case DCML_WARNING: return WIDE(" WARN");
    case DCML_ERROR: return WIDE("ERROR");
    default: return crt_wformat(WIDE("[%03d]"), level);
    }
}

CConsoleLog::~CConsoleLog() { Detach(); }

void CConsoleLog::Attach(IHTMLDocument2* document) {
    // A second Attach first removes the earlier registration, so at most one cookie is held.
    if (cookie_ != 0) Detach();
    // Released even when there is no cookie, so a failed QueryInterface below leaves no target
    // from an earlier document.
    commandTarget_.Release();
    // A null document leaves the receiver unregistered, with no target.
    if (!document) return;
    document->QueryInterface(IID_IOleCommandTarget, reinterpret_cast<void**>(&commandTarget_));
    if (commandTarget_) {
        CComVariant in;
        CComVariant out;
        in.vt = VT_UNKNOWN;
        in.punkVal = this;
        AddRef();  // the input VARIANT's reference, dropped when it is cleared
        if (SUCCEEDED(commandTarget_->Exec(&CGID_MSHTML, IDM_ADDCONSOLEMESSAGERECEIVER, 0, &in, &out)))
            cookie_ = out.ulVal;  // the 32-bit value, whatever type the VARIANT says
    }
    // Registration failed or no target was found, so no URL line is logged.
    if (cookie_ == 0) return;

    CComPtr<IHTMLLocation> location;
    if (FAILED(document->get_location(&location)) || !location) return;
    CComBSTR address;
    location->toString(&address);
    // A null address is logged as an empty URL.
    LogMessage(LogLevel::Info, this, "Console log for URL: <%S>\n", address.get() ? address.get() : WIDE(""));
}

void CConsoleLog::Detach() {
    // Nothing to remove when it was never registered or is already detached, so repeated calls do
    // nothing.
    if (!commandTarget_ || cookie_ == 0) return;
    CComVariant in;
    in.vt = VT_UI4;
    in.ulVal = cookie_;
    // Cleared before the remove call, so IsRegistered or a nested Detach during that call sees no
    // registration.
    cookie_ = 0;
    // The target goes before the call returns to the caller: the remove may release this
    // receiver's last reference held by the document, which must find no cookie left.
    CComPtr<IOleCommandTarget> target = std::move(commandTarget_);
    target->Exec(&CGID_MSHTML, IDM_REMOVECONSOLEMESSAGERECEIVER, 0, &in, nullptr);
}

HRESULT STDMETHODCALLTYPE CConsoleLog::QueryInterface(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IDeveloperConsoleMessageReceiver) {
        *out = static_cast<IDeveloperConsoleMessageReceiver*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

// When the count reaches zero the object is deleted, so a caller must not touch it after a return
// of 0.
ULONG STDMETHODCALLTYPE CConsoleLog::Release() {
    const ULONG count = --refCount_;
    if (count == 0) delete this;
    return count;
}

HRESULT STDMETHODCALLTYPE CConsoleLog::Write(const WCHAR* source, DEV_CONSOLE_MESSAGE_LEVEL level, int messageId,
                           const WCHAR* messageText) {
    return WriteWithUrlLineAndColumn(source, level, messageId, messageText, nullptr, 0, 0);
}

HRESULT STDMETHODCALLTYPE CConsoleLog::WriteWithUrl(const WCHAR* source, DEV_CONSOLE_MESSAGE_LEVEL level, int messageId,
                                  const WCHAR* messageText, const WCHAR* fileUrl) {
    return WriteWithUrlLineAndColumn(source, level, messageId, messageText, fileUrl, 0, 0);
}

HRESULT STDMETHODCALLTYPE CConsoleLog::WriteWithUrlAndLine(const WCHAR* source, DEV_CONSOLE_MESSAGE_LEVEL level, int messageId,
                                         const WCHAR* messageText, const WCHAR* fileUrl, ULONG line) {
    return WriteWithUrlLineAndColumn(source, level, messageId, messageText, fileUrl, line, 0);
}

// Source and message id are ignored; a null file URL is written as "[unknown]" and a null text as
// empty.
HRESULT STDMETHODCALLTYPE CConsoleLog::WriteWithUrlLineAndColumn(const WCHAR*, DEV_CONSOLE_MESSAGE_LEVEL level, int,
                                               const WCHAR* messageText, const WCHAR* fileUrl, ULONG line,
                                               ULONG column) {
    const WString word = ConsoleLevelWord(level);
    // Line and column are written as signed numbers, the way the log has always shown them.
    LogMessage(LogLevel::Info, this, "JSConsole | %S: %S (%d : %d): %S\n", word.c_str(),
               fileUrl ? fileUrl : WIDE("[unknown]"), static_cast<int>(line), static_cast<int>(column),
               messageText ? messageText : WIDE(""));
    return S_OK;
}
