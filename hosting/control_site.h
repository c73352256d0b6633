// The control site of every browser window: the browser's host. User-interface questions go
// to the hosting dialog; script errors are never shown; credentials come from the login
// dialog; script window moves and resizes act on the dialog's window.
#pragma once

#include "afx/dhtml.h"

class CCorvaleControlSite : public COleControlSite,
                            public IDocHostUIHandler,
                            public IServiceProvider,
                            public IAuthenticate,
                            public IDownloadManager,
                            public IOleCommandTarget,
                            public IHTMLOMWindowServices {
public:
    CCorvaleControlSite(COleControlContainer* container, CDHtmlDialog* hostDialog);
    ~CCorvaleControlSite() override;

    IUnknown* GetInterfaceHook(const void* iid) override;

    // IUnknown, the same for every interface of the site.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return ExternalQueryInterface(&iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return ExternalAddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return ExternalRelease(); }

    // IDocHostUIHandler
    HRESULT STDMETHODCALLTYPE ShowContextMenu(DWORD id, POINT* pt, IUnknown* commandTarget, IDispatch* object) override;
    HRESULT STDMETHODCALLTYPE GetHostInfo(DOCHOSTUIINFO* info) override;
    HRESULT STDMETHODCALLTYPE ShowUI(DWORD id, IOleInPlaceActiveObject* active, IOleCommandTarget* commandTarget,
                   IOleInPlaceFrame* frame, IOleInPlaceUIWindow* doc) override;
    HRESULT STDMETHODCALLTYPE HideUI() override;
    HRESULT STDMETHODCALLTYPE UpdateUI() override;
    HRESULT STDMETHODCALLTYPE EnableModeless(BOOL enable) override;
    HRESULT STDMETHODCALLTYPE OnDocWindowActivate(BOOL activate) override;
    HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(BOOL activate) override;
    HRESULT STDMETHODCALLTYPE ResizeBorder(const RECT* border, IOleInPlaceUIWindow* window, BOOL frameWindow) override;
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(MSG* msg, const GUID* group, DWORD command) override;
    HRESULT STDMETHODCALLTYPE GetOptionKeyPath(WCHAR** key, DWORD reserved) override;
    HRESULT STDMETHODCALLTYPE GetDropTarget(IDropTarget* dropTarget, IDropTarget** out) override;
    HRESULT STDMETHODCALLTYPE GetExternal(IDispatch** out) override;
    HRESULT STDMETHODCALLTYPE TranslateUrl(DWORD translate, WCHAR* url, WCHAR** out) override;
    HRESULT STDMETHODCALLTYPE FilterDataObject(IDataObject* object, IDataObject** out) override;
    // IServiceProvider
    HRESULT STDMETHODCALLTYPE QueryService(REFGUID service, REFIID iid, void** out) override;
    // IAuthenticate
    HRESULT STDMETHODCALLTYPE Authenticate(HWND* window, WCHAR** userName, WCHAR** password) override;
    // IDownloadManager: carried but never handed out, so downloads keep the browser's handling.
    HRESULT STDMETHODCALLTYPE Download(IMoniker*, IBindCtx*, DWORD, LONG, BINDINFO*, const WCHAR*, const WCHAR*,
                                       UINT) override {
        return S_OK;
    }
    // IOleCommandTarget
    HRESULT STDMETHODCALLTYPE QueryStatus(const GUID* group, ULONG count, OLECMD* commands, OLECMDTEXT* text) override;
    HRESULT STDMETHODCALLTYPE Exec(const GUID* group, DWORD id, DWORD option, VARIANT* in, VARIANT* out) override;
    // IHTMLOMWindowServices
    HRESULT STDMETHODCALLTYPE moveTo(LONG x, LONG y) override;
    HRESULT STDMETHODCALLTYPE moveBy(LONG dx, LONG dy) override;
    HRESULT STDMETHODCALLTYPE resizeTo(LONG cx, LONG cy) override;
    HRESULT STDMETHODCALLTYPE resizeBy(LONG dx, LONG dy) override;

    CDHtmlDialog* dialog;

private:
    HRESULT PlaceWindow(int x, int y, int cx, int cy, UINT flags);
};

namespace hosting {
// The site factory that every browser window uses.
BOOL CreateControlSite(CDHtmlDialog* dialog, COleControlContainer* container, COleControlSite** site, UINT id,
                       REFCLSID clsid);
}
