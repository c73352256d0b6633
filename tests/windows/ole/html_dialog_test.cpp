// The framework's HTML dialog over the real WebBrowser control, under Wine: the browser it
// creates, where it puts it, the navigations it starts and how it lets go of everything.
// No document ever loads here, so the document and the DHTML event map are not reached.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "afx/dhtml.h"
#include "windows/ole/html_dialog_test_ids.h"

namespace {

int sitesAlive = 0;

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

// A plain site that counts itself, so that the dialog's teardown can be seen to release it.
class CountedSite final : public COleControlSite {
public:
    explicit CountedSite(COleControlContainer* container) : COleControlSite(container) { ++sitesAlive; }
    ~CountedSite() override { --sitesAlive; }
};

class TestHtmlDialog final : public CDHtmlDialog {
public:
    TestHtmlDialog() : CDHtmlDialog(IDD_HTML_DIALOG_TEST, 0, nullptr) {}
    BOOL CreateControlSite(COleControlContainer* container, COleControlSite** site, UINT id, REFCLSID) override {
        siteAskedFor = id;
        *site = new CountedSite(container);
        return TRUE;
    }
    void OnBeforeNavigate(IDispatch*, LPCWSTR url) override { addresses.push_back(url ? url : WIDE("")); }

    UINT siteAskedFor = 0;
    std::vector<WString> addresses;
};

RECT RectInParent(HWND child, HWND parent) {
    RECT r{};
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

class HtmlDialog : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr))); }
    static void TearDownTestSuite() { ::OleUninitialize(); }
    void SetUp() override {
        ASSERT_TRUE(dialog.Create(IDD_HTML_DIALOG_TEST));
        ASSERT_TRUE(dialog.m_pBrowserApp);
    }
    void TearDown() override {
        if (dialog.m_hWnd) dialog.DestroyWindow();
    }
    TestHtmlDialog dialog;
};

TEST_F(HtmlDialog, TheBrowserFillsTheDialogAndFollowsItsSize) {
    EXPECT_EQ(dialog.siteAskedFor, AFX_IDC_BROWSER);
    EXPECT_EQ(sitesAlive, 1);
    HWND browser = dialog.m_wndBrowser.m_hWnd;
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(::GetParent(browser), dialog.m_hWnd);
    EXPECT_EQ(::GetDlgItem(dialog.m_hWnd, AFX_IDC_BROWSER), browser);
    RECT client{};
    ::GetClientRect(dialog.m_hWnd, &client);
    RECT placed = RectInParent(browser, dialog.m_hWnd);
    EXPECT_TRUE(::EqualRect(&placed, &client));

    ASSERT_TRUE(::SetWindowPos(dialog.m_hWnd, nullptr, 0, 0, 700, 500, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE));
    ::GetClientRect(dialog.m_hWnd, &client);
    placed = RectInParent(browser, dialog.m_hWnd);
    EXPECT_TRUE(::EqualRect(&placed, &client)) << placed.right << "x" << placed.bottom << " in " << client.right << "x"
                                               << client.bottom;
}

TEST_F(HtmlDialog, NavigateAndLoadFromResourceReachOnBeforeNavigate) {
    dialog.Navigate(WIDE("http://example.invalid/page"));
    ASSERT_TRUE(PumpUntil([&] { return dialog.addresses.size() == 1; }, 10000));
    EXPECT_EQ(dialog.addresses[0], WIDE("http://example.invalid/page"));

    // The program's own HTML resource, by the program's full path.
    WCHAR module[MAX_PATH] = {};
    ASSERT_GT(::GetModuleFileNameW(nullptr, module, MAX_PATH), 0u);
    EXPECT_TRUE(dialog.LoadFromResource(142));
    ASSERT_TRUE(PumpUntil([&] { return dialog.addresses.size() == 2; }, 10000));
    EXPECT_EQ(dialog.addresses[1], WIDE("res://") + WString(module) + WIDE("/142"));
}

TEST_F(HtmlDialog, WithoutADocumentThereIsNoDocumentToHand) {
    CComPtr<IHTMLDocument2> document;
    EXPECT_EQ(dialog.GetDHtmlDocument(&document), E_NOINTERFACE);
    EXPECT_EQ(document.get(), nullptr);
    EXPECT_EQ(dialog.GetDHtmlDocument(nullptr), E_POINTER);
}

TEST_F(HtmlDialog, DestroyingTheDialogReleasesTheBrowserAndItsSite) {
    IWebBrowser2* browser = dialog.m_pBrowserApp.get();
    browser->AddRef();
    HWND browserWindow = dialog.m_wndBrowser.m_hWnd;
    dialog.DestroyWindow();
    EXPECT_EQ(sitesAlive, 0);
    EXPECT_FALSE(dialog.m_pBrowserApp);
    EXPECT_EQ(dialog.m_wndBrowser.m_hWnd, nullptr);
    EXPECT_FALSE(::IsWindow(browserWindow));
    PumpUntil([&] { return browser->AddRef(), browser->Release() == 1; }, 10000);
    EXPECT_EQ(browser->Release(), 0u);
}

}  // namespace
