// The real WebBrowser control hosted in a control container of a top-level window, with a
// site of the program's kind. Without a page engine (Wine has none here) no document ever
// loads, so these tests look at what happens before one would: in-place activation, what
// the control asks of its site, BeforeNavigate2 and its cancel, and the teardown.
#include <gtest/gtest.h>
#include <mshtmdid.h>
#include <olectl.h>

#include <memory>
#include <vector>

#include "afx/ole.h"
#include "com/ptr.h"
#include "mshtml/host.h"

namespace {

constexpr UINT kBrowserId = 102;
int sitesAlive = 0;

// Runs the thread's messages until done() or the time is up; returns done().
template <class Done>
bool PumpUntil(Done done, DWORD milliseconds) {
    const DWORD start = ::GetTickCount();
    for (;;) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        if (done()) return true;
        if (::GetTickCount() - start > milliseconds) return false;
        ::Sleep(10);
    }
}

// A site that answers the host's user-interface handler through the hook, as the program's
// site does, and remembers which interfaces the hook was asked for.
class HostSite final : public COleControlSite, public IDocHostUIHandler {
public:
    explicit HostSite(COleControlContainer* container) : COleControlSite(container) { ++sitesAlive; }
    ~HostSite() override { --sitesAlive; }

    IUnknown* GetInterfaceHook(const void* iid) override {
        const IID& wanted = *static_cast<const IID*>(iid);
        asked.push_back(wanted);
        return wanted == IID_IDocHostUIHandler ? static_cast<IDocHostUIHandler*>(this) : nullptr;
    }
    bool Asked(const IID& iid) const {
        for (const IID& a : asked)
            if (a == iid) return true;
        return false;
    }
    std::vector<IID> asked;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return ExternalQueryInterface(&iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return ExternalAddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return ExternalRelease(); }

    HRESULT STDMETHODCALLTYPE ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) override { return S_FALSE; }
    HRESULT STDMETHODCALLTYPE GetHostInfo(DOCHOSTUIINFO* info) override {
        if (!info) return E_POINTER;
        info->dwFlags = DOCHOSTUIFLAG_NO3DBORDER;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*, IOleInPlaceFrame*,
                                     IOleInPlaceUIWindow*) override {
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE HideUI() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE UpdateUI() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnDocWindowActivate(BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG, const GUID*, DWORD) override { return S_FALSE; }
    HRESULT STDMETHODCALLTYPE GetOptionKeyPath(LPOLESTR* key, DWORD) override {
        if (key) *key = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetDropTarget(IDropTarget*, IDropTarget** out) override {
        if (out) *out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetExternal(IDispatch** out) override {
        if (out) *out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE TranslateUrl(DWORD, LPWSTR, LPWSTR* out) override {
        if (out) *out = nullptr;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE FilterDataObject(IDataObject*, IDataObject** out) override {
        if (out) *out = nullptr;
        return S_FALSE;
    }
};

// The window that hosts the control; its event sink map takes BeforeNavigate2, cancelling
// when asked to, and records what else the control reports.
class HostWindow final : public CWnd {
    DECLARE_EVENTSINK_MAP()
public:
    BOOL CreateControlSite(COleControlContainer* container, COleControlSite** site, UINT, REFCLSID) override {
        site_ = new HostSite(container);
        *site = site_;
        return TRUE;
    }
    void OnBeforeNavigate2(IDispatch*, VARIANT* url, VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT_BOOL* cancel) {
        beforeNavigate.push_back(url && url->vt == VT_BSTR && url->bstrVal ? WString(url->bstrVal) : WString());
        if (cancelNavigation && cancel) *cancel = VARIANT_TRUE;
    }
    template <DISPID Id>
    static void Record(CWnd* window, DISPPARAMS*) {
        static_cast<HostWindow*>(window)->events.push_back(Id);
    }

    HostSite* site_ = nullptr;
    bool cancelNavigation = false;
    std::vector<WString> beforeNavigate;
    std::vector<DISPID> events;  // besides BeforeNavigate2
};

const AFX_EVENTSINKMAP* HostWindow::GetThisEventSinkMap() {
    static const AFX_EVENTSINKMAP_ENTRY entries[] = {
        afx::OnEvent<kBrowserId, DISPID_BEFORENAVIGATE2, &HostWindow::OnBeforeNavigate2>(),
        {kBrowserId, DISPID_DOWNLOADBEGIN, &HostWindow::Record<DISPID_DOWNLOADBEGIN>},
        {kBrowserId, DISPID_NAVIGATEERROR, &HostWindow::Record<DISPID_NAVIGATEERROR>},
        {kBrowserId, DISPID_NAVIGATECOMPLETE2, &HostWindow::Record<DISPID_NAVIGATECOMPLETE2>},
        // Another control's events are not this one's.
        {kBrowserId + 1, DISPID_BEFORENAVIGATE2, &HostWindow::Record<-1>},
    };
    static const AFX_EVENTSINKMAP map{&CWnd::GetThisEventSinkMap, entries, std::size(entries)};
    return &map;
}
const AFX_EVENTSINKMAP* HostWindow::GetEventSinkMap() const { return GetThisEventSinkMap(); }

RECT RectInParent(HWND child, HWND parent) {
    RECT r{};
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

class WebBrowserHosting : public ::testing::Test {
protected:
    const RECT rect{10, 30, 410, 330};

    // OLE once for all the tests: the control's libraries stay loaded between them.
    static void SetUpTestSuite() { ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr))); }
    static void TearDownTestSuite() { ::OleUninitialize(); }

    void SetUp() override {
        WNDCLASSW cls{};
        cls.lpfnWndProc = ::DefWindowProcW;
        cls.hInstance = ::GetModuleHandleW(nullptr);
        cls.lpszClassName = WIDE("PelmarinHostingTest");
        ::RegisterClassW(&cls);
        // Hidden: the control activates in place all the same, and under Wine a shown
        // top-level window takes seconds to destroy.
        HWND top = ::CreateWindowExW(0, cls.lpszClassName, WIDE("Hosting"), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 20, 20,
                                     640, 480, nullptr, nullptr, cls.hInstance, nullptr);
        ASSERT_NE(top, nullptr);
        window.Attach(top);
        container = std::make_unique<COleControlContainer>(&window);
        control = container->CreateControl(CLSID_WebBrowser, kBrowserId, rect, &controlWindow);
        ASSERT_NE(control, nullptr);
        site = window.site_;
        ASSERT_NE(site, nullptr);
        ASSERT_TRUE(SUCCEEDED(control->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&browser))));
    }

    void TearDown() override {
        browser.Release();
        container.reset();
        if (window.m_hWnd) {
            window.DestroyWindow();
            window.Detach();
        }
    }

    void Navigate(const WCHAR* url) {
        CComBSTR address(url);
        VARIANT empty;
        ::VariantInit(&empty);
        ASSERT_TRUE(SUCCEEDED(browser->Navigate(address, &empty, &empty, &empty, &empty)));
    }

    HostWindow window;
    std::unique_ptr<COleControlContainer> container;
    IUnknown* control = nullptr;
    HWND controlWindow = nullptr;
    HostSite* site = nullptr;
    CComPtr<IWebBrowser2> browser;
};

TEST_F(WebBrowserHosting, ActivatesInPlaceAsAChildOfTheWindowCoveringTheRectangle) {
    EXPECT_EQ(sitesAlive, 1);
    ASSERT_NE(controlWindow, nullptr);
    EXPECT_EQ(site->m_hWnd, controlWindow);
    EXPECT_EQ(site->m_nID, kBrowserId);
    EXPECT_TRUE(::IsWindow(controlWindow));
    EXPECT_EQ(::GetParent(controlWindow), window.m_hWnd);
    RECT placed = RectInParent(controlWindow, window.m_hWnd);
    EXPECT_TRUE(::EqualRect(&placed, &rect)) << placed.left << "," << placed.top << " " << placed.right << ","
                                             << placed.bottom;
}

TEST_F(WebBrowserHosting, TheSiteReportsWhereTheProgramHasMovedTheControl) {
    // The control asks again for its place when it activates; a window the program has
    // moved since must not jump back.
    ASSERT_TRUE(::MoveWindow(controlWindow, 0, 24, 600, 400, TRUE));
    CComPtr<IOleInPlaceSite> inPlaceSite;
    ASSERT_TRUE(SUCCEEDED(site->ExternalQueryInterface(&IID_IOleInPlaceSite, reinterpret_cast<void**>(&inPlaceSite))));
    CComPtr<IOleInPlaceFrame> frame;
    CComPtr<IOleInPlaceUIWindow> document;
    RECT position{}, clip{};
    OLEINPLACEFRAMEINFO info{};
    info.cb = sizeof info;
    ASSERT_EQ(inPlaceSite->GetWindowContext(&frame, &document, &position, &clip, &info), S_OK);
    const RECT moved{0, 24, 600, 424};
    EXPECT_TRUE(::EqualRect(&position, &moved));
    EXPECT_TRUE(::EqualRect(&clip, &moved));
    EXPECT_NE(frame.get(), nullptr);
    EXPECT_EQ(info.hwndFrame, window.m_hWnd);
}

TEST_F(WebBrowserHosting, TheControlsClientSiteIsTheSiteWhoseHookAnswersTheHostHandler) {
    EXPECT_TRUE(site->Asked(IID_IDocHostUIHandler));
    CComPtr<IOleObject> object;
    CComPtr<IOleClientSite> clientSite;
    CComPtr<IUnknown> identity;
    CComPtr<IDocHostUIHandler> handler;
    ASSERT_TRUE(SUCCEEDED(control->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&object))));
    ASSERT_TRUE(SUCCEEDED(object->GetClientSite(&clientSite)) && clientSite);
    ASSERT_TRUE(SUCCEEDED(clientSite->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity))));
    EXPECT_EQ(identity.get(), site->GetControllingUnknown());
    ASSERT_TRUE(SUCCEEDED(clientSite->QueryInterface(IID_IDocHostUIHandler, reinterpret_cast<void**>(&handler))));
    EXPECT_EQ(handler.get(), static_cast<IDocHostUIHandler*>(site));
}

TEST_F(WebBrowserHosting, TheSiteAnswersTheAmbientPropertiesOfARunningProgram) {
    CComPtr<IDispatch> ambient;
    ASSERT_TRUE(SUCCEEDED(site->ExternalQueryInterface(&IID_IDispatch, reinterpret_cast<void**>(&ambient))));
    struct Case {
        DISPID id;
        HRESULT result;
        VARTYPE type;
        LONG value;
    } cases[] = {
        {DISPID_AMBIENT_USERMODE, S_OK, VT_BOOL, VARIANT_TRUE},
        {DISPID_AMBIENT_UIDEAD, S_OK, VT_BOOL, VARIANT_FALSE},
        {DISPID_AMBIENT_LOCALEID, S_OK, VT_I4, static_cast<LONG>(::GetUserDefaultLCID())},
        // What the control may download is a derived site's to say.
        {DISPID_AMBIENT_DLCONTROL, DISP_E_MEMBERNOTFOUND, VT_EMPTY, 0},
    };
    for (const Case& c : cases) {
        VARIANT value;
        ::VariantInit(&value);
        DISPPARAMS none{};
        EXPECT_EQ(ambient->Invoke(c.id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &value, nullptr, nullptr), c.result)
            << c.id;
        EXPECT_EQ(value.vt, c.type) << c.id;
        if (c.type == VT_BOOL) {
            EXPECT_EQ(value.boolVal, c.value) << c.id;
        } else if (c.type == VT_I4) {
            EXPECT_EQ(value.lVal, c.value) << c.id;
        }
        ::VariantClear(&value);
    }
}

TEST_F(WebBrowserHosting, BeforeNavigate2ReachesTheSinkMapAndItsCancelStopsTheNavigation) {
    const WString cancelled = WIDE("http://example.invalid/cancelled");
    window.cancelNavigation = true;
    Navigate(cancelled.c_str());
    ASSERT_TRUE(PumpUntil([&] { return !window.beforeNavigate.empty(); }, 10000));
    EXPECT_EQ(window.beforeNavigate.front(), cancelled);
    PumpUntil([] { return false; }, 1500);
    EXPECT_EQ(window.beforeNavigate.size(), 1u);
    EXPECT_TRUE(window.events.empty()) << "event " << window.events.front();

    // Not cancelled, the same kind of navigation goes on: the control starts its download.
    const WString allowed = WIDE("http://example.invalid/");
    window.cancelNavigation = false;
    Navigate(allowed.c_str());
    ASSERT_TRUE(PumpUntil([&] { return !window.events.empty(); }, 10000));
    ASSERT_EQ(window.beforeNavigate.size(), 2u);
    EXPECT_EQ(window.beforeNavigate.back(), allowed);
    EXPECT_EQ(window.events.front(), DISPID_DOWNLOADBEGIN);
}

TEST_F(WebBrowserHosting, DestroyingTheControlsReleasesTheSiteAndTheControl) {
    // A navigation under way, so that the control is busy when it goes.
    Navigate(WIDE("http://example.invalid/"));
    PumpUntil([&] { return !window.beforeNavigate.empty(); }, 10000);
    control->AddRef();
    browser.Release();
    container->DestroyControls();
    EXPECT_EQ(sitesAlive, 0);
    EXPECT_FALSE(::IsWindow(controlWindow));
    // The navigation may hold the control a little longer; then the test's reference is
    // the last.
    PumpUntil([&] { return control->AddRef(), control->Release() == 1; }, 10000);
    EXPECT_EQ(control->Release(), 0u);
    // A second teardown finds nothing to do.
    container->DestroyControls();
}

}  // namespace
