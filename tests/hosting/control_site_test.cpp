// The control site's interfaces: one identity and count, the services, script errors,
// window.external, host flags and the log line of its factory.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "hosting/site_access.h"
#include "support/scoped_test_folder.h"

namespace {

using hosting_test::ReferenceCount;
using hosting_test::SiteInterface;
using mainwindow_test::MainWindowHarness;

// The name goes into SCOPED_TRACE or the failure text, so the failing interface can be identified.
struct NamedIid {
    const char* name;
    IID iid;
};

TEST(ControlSiteTest, TheHookedInterfacesShareOneIdentityAndOneCount) {
    MainWindowHarness harness;
    harness.Then([&] {
        IUnknown* site = harness.window.controlSite->GetControllingUnknown();
        CComPtr<IUnknown> identity;
        ASSERT_EQ(site->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
        // base is measured while the identity pointer holds its own reference. Each successful
        // query must add exactly one to that single shared count, giving base+1, then base+2, then
        // base+3.
        const ULONG base = ReferenceCount(identity);
        const NamedIid hooked[] = {{"IDocHostUIHandler", IID_IDocHostUIHandler},
                                   {"IServiceProvider", IID_IServiceProvider},
                                   {"IOleCommandTarget", IID_IOleCommandTarget}};
        ULONG held = 0;
        std::vector<IUnknown*> pointers;
        for (const NamedIid& n : hooked) {
            SCOPED_TRACE(n.name);
            IUnknown* p = nullptr;
            ASSERT_EQ(site->QueryInterface(n.iid, reinterpret_cast<void**>(&p)), S_OK);
            ASSERT_NE(p, nullptr);
            pointers.push_back(p);
            ++held;
            EXPECT_EQ(ReferenceCount(p), base + held) << "one count for every interface";
            CComPtr<IUnknown> back;
            ASSERT_EQ(p->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&back)), S_OK);
            EXPECT_EQ(back.get(), identity.get()) << "one identity";
            CComPtr<IUnknown> same;
            // same is released at the end of each iteration, so the next iteration's count check
            // still sees only the pointers kept in the list.
            EXPECT_EQ(p->QueryInterface(n.iid, reinterpret_cast<void**>(&same)), S_OK);
            EXPECT_EQ(same.get(), p);
        }
        // Releasing every kept pointer must bring the shared count back to base.
        for (IUnknown* p : pointers) p->Release();
        EXPECT_EQ(ReferenceCount(identity), base);

        // Reached only as services, or not at all.
        const NamedIid notByQuery[] = {{"IAuthenticate", IID_IAuthenticate},
                                       {"IHTMLOMWindowServices", IID_IHTMLOMWindowServices},
                                       {"IDownloadManager", IID_IDownloadManager},
                                       {"IWebBrowser2", IID_IWebBrowser2}};
        for (const NamedIid& n : notByQuery) {
            // The out pointer starts out non-null, so the test can see that a failed query clears
            // it.
            int sentinel = 0;
            void* p = &sentinel;  // must be cleared
            EXPECT_EQ(site->QueryInterface(n.iid, &p), E_NOINTERFACE) << n.name;
            EXPECT_EQ(p, nullptr) << n.name;
        }
        // Failed queries must leave the count unchanged.
        EXPECT_EQ(ReferenceCount(identity), base);
    });
    harness.Run();
}

// QueryService must choose by the service GUID alone. The requested IID is ignored, so asking the
// IAuthenticate service for IUnknown or IDispatch still hands back the IAuthenticate pointer. An
// unknown service, or GUID_NULL, gives E_FAIL with the out pointer cleared and no reference taken.
TEST(ControlSiteTest, QueryServiceLooksAtTheServiceIdentifierOnly) {
    struct Case {
        const char* what;
        GUID service;
        IID iid;
        bool found;
        bool authenticate;  // which of the two services
    };
    const Case cases[] = {
        {"IAuthenticate as IAuthenticate", IID_IAuthenticate, IID_IAuthenticate, true, true},
        {"IAuthenticate as IUnknown", IID_IAuthenticate, IID_IUnknown, true, true},
        {"IAuthenticate as IDispatch", IID_IAuthenticate, IID_IDispatch, true, true},
        {"IHTMLOMWindowServices", IID_IHTMLOMWindowServices, IID_IHTMLOMWindowServices, true, false},
        {"IHTMLOMWindowServices as IUnknown", IID_IHTMLOMWindowServices, IID_IUnknown, true, false},
        {"a download manager", IID_IDownloadManager, IID_IDownloadManager, false, false},
        {"the handler as a service", IID_IDocHostUIHandler, IID_IDocHostUIHandler, false, false},
        {"no service", GUID_NULL, IID_IUnknown, false, false},
    };
    MainWindowHarness harness;
    harness.Then([&] {
        auto provider = SiteInterface<IServiceProvider>(harness, IID_IServiceProvider);
        ASSERT_TRUE(provider);
        const ULONG base = ReferenceCount(provider);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            int sentinel = 0;
            void* out = &sentinel;  // must be overwritten
            HRESULT hr = provider->QueryService(c.service, c.iid, &out);
            if (!c.found) {
                EXPECT_EQ(hr, E_FAIL);
                EXPECT_EQ(out, nullptr);
                EXPECT_EQ(ReferenceCount(provider), base);
                continue;
            }
            ASSERT_EQ(hr, S_OK);
            ASSERT_NE(out, nullptr);
            EXPECT_EQ(ReferenceCount(provider), base + 1) << "the caller holds a reference";
            // The pointer is cast to the service's own interface, not to c.iid, because that is
            // what the site returns whatever IID was asked for.
            auto* unknown = c.authenticate ? static_cast<IUnknown*>(static_cast<IAuthenticate*>(out))
                                           : static_cast<IUnknown*>(static_cast<IHTMLOMWindowServices*>(out));
            {
                // The scope releases both CComPtrs before the count is checked against base below.
                CComPtr<IUnknown> identity, siteIdentity;
                unknown->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity));
                provider->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&siteIdentity));
                EXPECT_EQ(identity.get(), siteIdentity.get()) << "the site itself";
            }
            // Drops the one reference that QueryService gave the caller.
            unknown->Release();
            EXPECT_EQ(ReferenceCount(provider), base);
        }
    });
    harness.Run();
}

// OLECMDID_SHOWSCRIPTERROR succeeds with a VT_BOOL TRUE answer under any group: none, the MSHTML
// group or an unrelated GUID. A null output VARIANT is also accepted.
TEST(ControlSiteTest, ScriptErrorsAreNeverShownAndOtherCommandsAreUnknown) {
    MainWindowHarness harness;
    harness.Then([&] {
        auto target = SiteInterface<IOleCommandTarget>(harness, IID_IOleCommandTarget);
        ASSERT_TRUE(target);
        for (const GUID* group : {static_cast<const GUID*>(nullptr), &CGID_MSHTML, &IID_IUnknown}) {
            VARIANT out;
            out.vt = VT_I4;
            out.lVal = 1234;
            EXPECT_EQ(target->Exec(group, OLECMDID_SHOWSCRIPTERROR, 0, nullptr, &out), S_OK);
            EXPECT_EQ(out.vt, VT_BOOL);
            EXPECT_EQ(out.boolVal, VARIANT_TRUE) << "go on running the page's scripts";
            EXPECT_EQ(target->Exec(group, OLECMDID_SHOWSCRIPTERROR, 0, nullptr, nullptr), S_OK);
        }
        // With no group, any other command ID gives OLECMDERR_E_UNKNOWNGROUP and leaves the
        // VARIANT as it was.
        for (DWORD id : {0u, 39u, 41u, 63u, 3800u}) {
            VARIANT out;
            out.vt = VT_I4;
            out.lVal = 1234;
            EXPECT_EQ(target->Exec(nullptr, id, 0, nullptr, &out), OLECMDERR_E_UNKNOWNGROUP) << id;
            EXPECT_EQ(out.vt, VT_I4) << id;
            EXPECT_EQ(out.lVal, 1234) << id;
        }
        OLECMD commands[2];
        commands[0].cmdID = OLECMDID_SHOWSCRIPTERROR;
        commands[0].cmdf = 77;
        // QueryStatus refuses in the same way without touching the command array, even for the
        // script-error ID.
        EXPECT_EQ(target->QueryStatus(nullptr, 1, commands, nullptr), OLECMDERR_E_UNKNOWNGROUP);
        EXPECT_EQ(commands[0].cmdf, 77u) << "arguments untouched";

        // The script error is raised while the window is running. Its effect is checked after Run
        // returns.
        harness.Engine().ScriptError(WIDE("'x' is undefined"), mainwindow_test::kStartUrl, 12);
    });
    harness.Run();
    EXPECT_TRUE(harness.desktop.messageBoxes.empty()) << "a page's script error shows no message box";
}

// GetExternal builds a separate object on every call, and each one answers for IShellUIHelper. A
// null out pointer gives E_NOTIMPL.
TEST(ControlSiteTest, EveryGetExternalMakesANewShellHelper) {
    MainWindowHarness harness;
    harness.Then([&] {
        auto handler = SiteInterface<IDocHostUIHandler>(harness, IID_IDocHostUIHandler);
        ASSERT_TRUE(handler);
        CComPtr<IDispatch> first, second;
        ASSERT_EQ(handler->GetExternal(&first), S_OK);
        ASSERT_EQ(handler->GetExternal(&second), S_OK);
        ASSERT_TRUE(first);
        ASSERT_TRUE(second);
        EXPECT_NE(first.get(), second.get());
        for (IDispatch* external : {first.get(), second.get()}) {
            CComPtr<IShellUIHelper> helper;
            EXPECT_EQ(external->QueryInterface(IID_IShellUIHelper, reinterpret_cast<void**>(&helper)), S_OK);
        }
        EXPECT_EQ(handler->GetExternal(nullptr), E_NOTIMPL);
    });
    harness.Run();
}

// GetHostInfo writes only dwFlags. dwDoubleClick is preset to 5 to show that the other fields are
// left alone.
TEST(ControlSiteTest, TheHandlerAnswersAsTheMainWindowDoes) {
    MainWindowHarness harness;
    harness.Then([&] {
        auto handler = SiteInterface<IDocHostUIHandler>(harness, IID_IDocHostUIHandler);
        ASSERT_TRUE(handler);
        DOCHOSTUIINFO info;
        info.dwDoubleClick = 5;
        EXPECT_EQ(handler->GetHostInfo(&info), S_OK);
        EXPECT_EQ(info.dwFlags, 0x40000004u) << "no 3-D border, DPI-aware, scroll bars allowed";
        EXPECT_EQ(info.dwDoubleClick, 5u) << "the other fields are left as they were";

        EXPECT_EQ(handler->ShowContextMenu(0, nullptr, nullptr, nullptr), S_FALSE);
        EXPECT_EQ(handler->ShowUI(0, nullptr, nullptr, nullptr, nullptr), S_FALSE);
        EXPECT_EQ(handler->HideUI(), E_NOTIMPL);
        EXPECT_EQ(handler->UpdateUI(), E_NOTIMPL);
        EXPECT_EQ(handler->EnableModeless(TRUE), E_NOTIMPL);
        EXPECT_EQ(handler->ResizeBorder(nullptr, nullptr, FALSE), E_NOTIMPL);
        // A non-null dummy address lets the test see that GetDropTarget clears the out pointer.
        // The address is never dereferenced.
        IDropTarget* drop = reinterpret_cast<IDropTarget*>(&info);
        EXPECT_EQ(handler->GetDropTarget(nullptr, &drop), E_NOTIMPL);
        EXPECT_EQ(drop, nullptr);
        // The same check for TranslateUrl: S_FALSE with the output cleared, but E_POINTER when
        // there is no output pointer at all.
        auto* translated = reinterpret_cast<WCHAR*>(&info);
        EXPECT_EQ(handler->TranslateUrl(0, nullptr, &translated), S_FALSE);
        EXPECT_EQ(translated, nullptr);
        EXPECT_EQ(handler->TranslateUrl(0, nullptr, nullptr), E_POINTER);

        // The answer depends on the Control state held in the fake desktop. N alone and Ctrl+P
        // return S_FALSE, while Ctrl+N returns S_OK.
        MSG key{};
        key.message = WM_KEYDOWN;
        key.wParam = 'N';
        EXPECT_EQ(handler->TranslateAccelerator(&key, nullptr, 0), S_FALSE) << "N alone goes to the browser";
        harness.desktop.HoldKey(VK_CONTROL, true);
        EXPECT_EQ(handler->TranslateAccelerator(&key, nullptr, 0), S_OK) << "Ctrl+N is the main window's";
        key.wParam = 'P';
        EXPECT_EQ(handler->TranslateAccelerator(&key, nullptr, 0), S_FALSE);
        // Releases Control so the held key does not carry over into later calls.
        harness.desktop.HoldKey(VK_CONTROL, false);
    });
    harness.Run();
}

TEST(ControlSiteTest, TheFactoryLogsItsCallWhileLoggingIsOn) {
    MainWindowHarness harness;
    // Logging is on before the window and its site are made, so the factory call is logged.
    SetLoggingEnabled(true);  // as when a window is made after logging was switched on
    harness.window.enableLogging = true;
    harness.Run();
    // Ends the active log before the files are read.
    DestroyActiveLog();
    std::string log;
    const auto logs = harness.folder() / "config" / "Quendris" / "Pelmarin" / "Logs";
    ASSERT_TRUE(std::filesystem::is_directory(logs));
    // Every file in the log folder is concatenated, so the line is found whichever file holds it.
    for (const auto& entry : std::filesystem::directory_iterator(logs)) log += testing_support::ReadBytes(entry.path());
    const auto at = log.find("CDerivedHtmlDialog::CreateControlSite()\r\n");
    ASSERT_NE(at, std::string::npos) << log;
    // The search runs back from the match to the previous newline, or to the start of the text if
    // there is none. For "x\nP\tInfo:\tFactory()" the line prefix is "P\tInfo:\t", which carries
    // the level field.
    const std::size_t lineEnd = log.rfind('\n', at);
    const std::size_t start = lineEnd == std::string::npos ? 0 : lineEnd + 1;
    const std::string line = log.substr(start, at - start);
    EXPECT_NE(line.find("\tInfo:\t"), std::string::npos) << line;
}

}  // namespace
