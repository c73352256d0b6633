// The main window when the engine cannot show a page: its web process went, or the site's
// certificate failed. The window keeps the address, its document is the engine's page, the
// start-up wait ends, and Refresh brings the site back; no certificate is ever let through.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "crt/crt.h"
#include "crt/html_escape.h"
#include "layer/engine_fault_page.h"
#include "mainwindow/main_window_harness.h"

namespace {

using mainwindow_test::kStartUrl;
using mainwindow_test::MainWindowHarness;

// Drives the main window through a harness on a simulated desktop. Steps queued with Then run in
// order when Run is called, and ShownBy snapshots the address box and the document's title and
// body HTML between steps. One test ends the web process on a loaded site and refreshes, either by
// F5 or by the menu command. The other visits a site with certificate problems twice, each visit
// followed by the start page. Expectations are checked only after Run, against the gathered
// snapshots.
constexpr UINT kRefreshCommand = 32778;
// The query's & makes the escaped form differ from the raw one, so the body check really tests
// escaping.
constexpr WCHAR kSite[] = WIDE("https://site.example/page?a=1&b=2");
constexpr WCHAR kBadSite[] = WIDE("https://bad.example/");

// Snapshots are held by value, so later navigations do not change what was recorded.
struct Shown {
    WString address, title, body;
};

// What the main window shows: its address box and the document it reads.
Shown ShownBy(MainWindowHarness& harness) {
    Shown shown{harness.EditText(), {}, {}};
    CComPtr<IHTMLDocument2> document;
    // If the document cannot be had, title and body stay empty and the step goes on.
    if (FAILED(harness.window.GetDHtmlDocument(&document)) || !document) return shown;
    CComBSTR title;
    // A successful call can still return a null BSTR, which is left as empty text.
    if (SUCCEEDED(document->get_title(&title)) && title) shown.title = static_cast<const WCHAR*>(title);
    CComPtr<IHTMLElement> body;
    CComBSTR html;
    if (SUCCEEDED(document->get_body(&body)) && body && SUCCEEDED(body->get_innerHTML(&html)) && html)
        shown.body = static_cast<const WCHAR*>(html);
    return shown;
}

TEST(MainWindowFaultsTest, AGoneWebProcessShowsTheEnginesPageAndRefreshBringsTheSiteBack) {
    const std::pair<const char*, std::function<void(MainWindowHarness&)>> refreshes[] = {
        {"F5 in the page", [](MainWindowHarness& h) { h.PressInPage(VK_F5); }},
        {"the Refresh command", [](MainWindowHarness& h) { h.desktop.ChooseMenu(h.window.m_hWnd, kRefreshCommand); }},
    };
    // Each refresh way gets a fresh harness, so one run leaves no state behind for the next.
    for (const auto& [way, refresh] : refreshes) {
        SCOPED_TRACE(way);
        MainWindowHarness harness;
        sim::Page site;
        site.title = WIDE("Site");
        site.body = WIDE("<p>the site</p>");
        harness.desktop.AddPage(kSite, site);
        Shown broken, back;
        harness.Then([&] { harness.EnterAddress(kSite); });
        // The web process ends after the site has loaded, so the next snapshot shows what replaced
        // it.
        harness.Then([&] { harness.Engine().WebProcessGone(); });
        // The binding by name: clang 14 cannot capture structured bindings.
        harness.Then([&, &refresh = refresh] {
            broken = ShownBy(harness);
            refresh(harness);
        });
        harness.Then([&] { back = ShownBy(harness); });
        harness.Run();

        EXPECT_EQ(broken.address, kSite);
        EXPECT_EQ(broken.title, platform::kWebProcessGoneTitle);
        // The body must hold the address as EscapeHtml renders it.
        EXPECT_NE(broken.body.find(text::EscapeHtml(kSite)), WString::npos) << text::ToUtf8(broken.body);
        EXPECT_EQ(back.address, kSite);
        EXPECT_EQ(back.title, WIDE("Site"));
        EXPECT_EQ(back.body, WIDE("<p>the site</p>"));
        // An unset wait cursor shows the start-up wait ended even though a page failed.
        EXPECT_FALSE(harness.desktop.waitCursor);
        EXPECT_TRUE(harness.desktop.messageBoxes.empty()) << "the engine's page is no dialog";
    }
}

TEST(MainWindowFaultsTest, AFailedCertificateStopsOnTheEnginesPageAtEveryVisit) {
    MainWindowHarness harness;
    sim::Page bad;
    bad.title = WIDE("Bad site");
    bad.body = WIDE("<p>must not show</p>");
    bad.certificateProblems = platform::kCertificateUntrusted | platform::kCertificateWrongHost;
    harness.desktop.AddPage(kBadSite, bad);
    std::vector<Shown> visits;
    // Two rounds: visits 0 and 2 are the bad site, 1 and 3 the start page. The second round shows
    // the refusal repeats rather than being remembered as accepted.
    for (int visit = 0; visit < 2; ++visit) {
        harness.Then([&] { harness.EnterAddress(kBadSite); });
        harness.Then([&] { visits.push_back(ShownBy(harness)); });
        harness.Then([&] { harness.EnterAddress(kStartUrl); });
        harness.Then([&] { visits.push_back(ShownBy(harness)); });
    }
    harness.Run();

    // ASSERT stops the test before the indexing below if fewer steps ran.
    ASSERT_EQ(visits.size(), 4u);
    for (int visit : {0, 2}) {
        SCOPED_TRACE(visit);
        EXPECT_EQ(visits[visit].address, kBadSite);
        EXPECT_EQ(visits[visit].title, platform::kCertificateErrorTitle);
        EXPECT_NE(visits[visit].body.find(WIDE("The certificate is not trusted")), WString::npos);
        EXPECT_NE(visits[visit].body.find(WIDE("for another host")), WString::npos);
        // The bad site's own body must never appear behind the certificate page.
        EXPECT_EQ(visits[visit].body.find(WIDE("must not show")), WString::npos);
        EXPECT_EQ(visits[visit + 1].title, WIDE("Start")) << "the next navigation works";
    }
}

}  // namespace
