// COM basics as documented: BSTR lengths, VARIANT clearing, QueryInterface's rules on the
// layer's COM base, the shell's helper object, class objects registered by a module, and a
// connection point's Advise and Unadvise on the WebBrowser control's events.
#include <gtest/gtest.h>

#include <vector>

#include "com/connection_points.h"
#include "com/ptr.h"
#include "com_test_objects.h"
#include "mshtml/host.h"
#include "ole/com_object.h"
#include "ole/dispatch_without_type_info.h"
#include "support/wine.h"
#include "windows_test_support.h"
#ifndef _WIN32
#include "engine/browser_control.h"
#endif

namespace {

using com_test::CountingSink;
using com_test::kModuleClass;
using com_test::MakeInstance;
using com_test::TaggedClassObject;

// The registration's life as a client sees it: the class object serves CoCreateInstance and
// CoGetClassObject from CoRegisterClassObject until CoRevokeClassObject, which lets go of it.
TEST(WindowsComTest, ARegisteredClassObjectServesUntilRevoked) {
    // The apartment is held for the whole test body.
    windows_test::ComApartment apartment;
    TaggedClassObject object(1);
    EXPECT_EQ(MakeInstance(), REGDB_E_CLASSNOTREG);

    DWORD cookie = 0;
    ASSERT_EQ(CoRegisterClassObject(kModuleClass, &object, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie), S_OK);
    EXPECT_GE(object.references, 1u) << "held while it is registered";
    // lastMadeBy is shared by every TaggedClassObject and may still hold a tag from an earlier
    // test, so it is reset before the check.
    TaggedClassObject::lastMadeBy = 0;
    EXPECT_EQ(MakeInstance(), S_OK);
    EXPECT_EQ(TaggedClassObject::lastMadeBy, 1);
    CComPtr<IClassFactory> found;
    ASSERT_EQ(CoGetClassObject(kModuleClass, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                               reinterpret_cast<void**>(&found)), S_OK);
    EXPECT_EQ(found.get(), static_cast<IClassFactory*>(&object));
    // found gives its reference back before revoking, so the count checked afterwards counts only
    // what the layer held.
    found = nullptr;

    EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
    EXPECT_EQ(object.references, 0u) << "revoking releases the class object";
    EXPECT_EQ(MakeInstance(), REGDB_E_CLASSNOTREG);
}

// Two interfaces of the tests' own, for an object made on the layer's COM base.
class IFirst : public IDispatch {
public:
    // Returning a plain int, not an HRESULT, lets the test tell from the value which interface a
    // pointer really is.
    virtual int STDMETHODCALLTYPE First() = 0;

protected:
    // The protected destructor keeps callers from deleting through an interface pointer, so the
    // object goes only through Release.
    ~IFirst() = default;
};
class ISecond : public IUnknown {
public:
    virtual int STDMETHODCALLTYPE Second() = 0;

protected:
    ~ISecond() = default;
};
// Four identifiers of the tests' own; kNobodysId appears in neither Implements list, so
// QueryInterface must refuse it.
constexpr IID kFirstId{0x1a2b3c4d, 0x0001, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 1}};
constexpr IID kFirstAliasId{0x1a2b3c4d, 0x0002, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 2}};
constexpr IID kSecondId{0x1a2b3c4d, 0x0003, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 3}};
constexpr IID kNobodysId{0x1a2b3c4d, 0x0004, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 4}};

// The first Implements entry answers to both kFirstId and kFirstAliasId, and as the test shows
// also to IDispatch and IUnknown; the second answers to kSecondId.
class TwoInterfaces final : public platform::ComObject<
                                platform::Implements<platform::DispatchByInterfaceOnly<IFirst>, kFirstId, kFirstAliasId>,
                                platform::Implements<ISecond, kSecondId>> {
public:
    // deleted is a reference to the test's flag, so the test can still observe it after the object
    // is gone.
    explicit TwoInterfaces(bool& deleted) : deleted_(deleted) {}
    int STDMETHODCALLTYPE First() override { return 1; }
    int STDMETHODCALLTYPE Second() override { return 2; }

private:
    // The destructor is private, so only the last Release can end the object, and it sets the flag
    // as it does.
    ~TwoInterfaces() override { deleted_ = true; }
    bool& deleted_;
};

// QueryInterface as COM requires of every object: each listed identifier gives the interface
// it names, IUnknown is the same pointer whichever interface is asked, a refused identifier
// leaves a null pointer, and the object goes with its last reference.
TEST(WindowsComTest, TheLayersObjectsAnswerQueryInterfaceAsComRequires) {
    bool deleted = false;
    auto* object = new TwoInterfaces(deleted);
    // The reference from new is held through first and is given back only by the final Release.
    IFirst* first = object;
    struct Case {
        const char* what;
        const IID& iid;
        HRESULT result;
        int answers;  // what First() or Second() of the pointer gives; 0: none
    };
    const Case cases[] = {
        {"IUnknown", IID_IUnknown, S_OK, 1},     {"IDispatch", IID_IDispatch, S_OK, 1},
        {"first", kFirstId, S_OK, 1},            {"first's alias", kFirstAliasId, S_OK, 1},
        {"second", kSecondId, S_OK, 2},          {"unknown", kNobodysId, E_NOINTERFACE, 0},
        {"connection point", IID_IConnectionPoint, E_NOINTERFACE, 0},
    };
    std::vector<IUnknown*> held;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // out starts non-null so that a refused query has to set it to null itself for the check
        // to pass.
        void* out = reinterpret_cast<void*>(1);
        EXPECT_EQ(first->QueryInterface(c.iid, &out), c.result);
        if (c.answers == 0) {
            EXPECT_EQ(out, nullptr);
            continue;
        }
        ASSERT_NE(out, nullptr);
        // answers picks which method to call, so each returned pointer is proved to be the
        // interface that was asked for.
        EXPECT_EQ(c.answers == 2 ? static_cast<ISecond*>(out)->Second() : static_cast<IFirst*>(out)->First(), c.answers);
        // Each successful query added a reference, and held collects them so they can be released
        // before the creator's.
        held.push_back(static_cast<IUnknown*>(out));
    }
    // A null place for the result is refused with E_POINTER before any interface is looked up.
    EXPECT_EQ(first->QueryInterface(kSecondId, nullptr), E_POINTER);

    ISecond* second = nullptr;
    ASSERT_EQ(first->QueryInterface(kSecondId, reinterpret_cast<void**>(&second)), S_OK);
    IUnknown* fromFirst = nullptr;
    IUnknown* fromSecond = nullptr;
    first->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&fromFirst));
    second->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&fromSecond));
    EXPECT_EQ(fromFirst, fromSecond) << "one identity";
    for (IUnknown* unknown : {fromFirst, fromSecond, static_cast<IUnknown*>(second)}) held.push_back(unknown);

    for (IUnknown* unknown : held) unknown->Release();
    // Every queried reference is gone, but the one from new keeps the object alive.
    EXPECT_FALSE(deleted) << "the creator's reference is still there";
    // Release returns the count that is left, and 0 means this was the last reference.
    EXPECT_EQ(first->Release(), 0u);
    EXPECT_TRUE(deleted);
}

TEST(WindowsComTest, TheShellsHelperIsANewObjectForEveryRequest) {
    // Wine has no registered class for CLSID_ShellUIHelper, so this test is skipped there.
    SKIP_UNDER_WINE("the shell's helper object (CLSID_ShellUIHelper) is not a registered class");
    windows_test::ComApartment apartment;
    CComPtr<IShellUIHelper> first, second;
    ASSERT_EQ(CoCreateInstance(CLSID_ShellUIHelper, nullptr, CLSCTX_SERVER, IID_IShellUIHelper,
                               reinterpret_cast<void**>(&first)), S_OK);
    ASSERT_EQ(CoCreateInstance(CLSID_ShellUIHelper, nullptr, CLSCTX_INPROC_SERVER, IID_IShellUIHelper,
                               reinterpret_cast<void**>(&second)), S_OK);
    // Even with the same class, each CoCreateInstance gives a distinct object.
    EXPECT_NE(first.get(), second.get());
    CComPtr<IDispatch> dispatch;
    EXPECT_EQ(first.QueryInterface(IID_IDispatch, &dispatch), S_OK);
    CComPtr<IUnknown> refused;
    // Passing first as an outer object asks for aggregation, which the class refuses.
    EXPECT_EQ(CoCreateInstance(CLSID_ShellUIHelper, first.get(), CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&refused)), CLASS_E_NOAGGREGATION);
    // The helper is made only in process, so a local server is not found and refused stays null.
    EXPECT_EQ(CoCreateInstance(CLSID_ShellUIHelper, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&refused)), REGDB_E_CLASSNOTREG) << "made in process only";
    EXPECT_EQ(refused.get(), nullptr);
}

TEST(WindowsComTest, BstrLengthsCountCharactersAndKeepEmbeddedNulls) {
    BSTR plain = SysAllocString(WIDE("abc"));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(SysStringLen(plain), 3u);
    EXPECT_EQ(WString(plain), WIDE("abc"));
    const WCHAR withNull[] = {WIDE('a'), WIDE('\0'), WIDE('b')};
    // SysAllocStringLen copies all three characters, the embedded null among them, and the length
    // stays 3.
    BSTR embedded = SysAllocStringLen(withNull, 3);
    EXPECT_EQ(SysStringLen(embedded), 3u);
    EXPECT_EQ(embedded[1], WIDE('\0'));
    // The string is also terminated one character past its length, at index 3.
    EXPECT_EQ(embedded[3], WIDE('\0')) << "terminated after its length";
    // A null source still allocates room for four characters and records a length of 4.
    BSTR blank = SysAllocStringLen(nullptr, 4);
    EXPECT_EQ(SysStringLen(blank), 4u);
    BSTR empty = SysAllocString(WIDE(""));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(SysStringLen(empty), 0u);
    // SysAllocString returns null for null, SysStringLen gives 0 for null, and SysFreeString
    // accepts null.
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    for (BSTR b : {plain, embedded, blank, empty}) SysFreeString(b);
    SysFreeString(nullptr);
}

TEST(WindowsComTest, VariantClearFreesWhatTheVariantOwnsAndNothingElse) {
    VARIANT v;
    v.vt = VT_I4;
    v.lVal = 5;
    // VariantInit overwrites vt without looking at the old content, so the VT_I4 value set just
    // before is simply discarded.
    VariantInit(&v);
    EXPECT_EQ(v.vt, VT_EMPTY);

    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(WIDE("owned"));  // freed by the clear (the sanitizer build sees a leak otherwise)
    EXPECT_EQ(VariantClear(&v), S_OK);
    EXPECT_EQ(v.vt, VT_EMPTY);

    CountingSink object;
    // The test keeps one reference of its own, so after each clear the count falls back to exactly
    // 1 instead of reaching 0.
    object.AddRef();
    for (VARTYPE type : {VT_UNKNOWN, VT_DISPATCH}) {
        object.AddRef();
        v.vt = type;
        // pdispVal is set for both types because it shares the union's storage with punkVal.
        v.pdispVal = &object;
        EXPECT_EQ(VariantClear(&v), S_OK);
        EXPECT_EQ(object.references, 1u) << "released once, vt " << type;
        EXPECT_EQ(v.vt, VT_EMPTY);
    }

    BSTR kept = SysAllocString(WIDE("kept"));
    // With VT_BYREF the variant only points at kept, so VariantClear must leave the string alive,
    // and the test frees it afterwards.
    v.vt = VT_BSTR | VT_BYREF;
    v.pbstrVal = &kept;
    EXPECT_EQ(VariantClear(&v), S_OK);
    EXPECT_EQ(WString(kept), WIDE("kept")) << "a reference does not own what it points at";
    SysFreeString(kept);
}

// The WebBrowser control as a source of events: on Windows the control CoCreateInstance
// makes, elsewhere the layer's control in a window of its own.
class BrowserEventSource {
public:
#ifdef _WIN32
    BrowserEventSource() {
        // If creation fails, browser_ stays null, and the test's check on get() stops it there.
        CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&browser_));
    }
    IUnknown* get() const { return browser_.get(); }

private:
    // apartment_ is declared before browser_, so it is constructed first and destroyed last,
    // keeping the apartment open while browser_ releases the control.
    windows_test::ComApartment apartment_;
    CComPtr<IUnknown> browser_;
#else
    BrowserEventSource() {
        // host_ already exists when this body runs, because its default member initializer runs
        // before the constructor body, after session_.
        HWND window = platform::CreateControlWindow(platform::WindowClass::Browser, 0, WIDE(""), WS_VISIBLE,
                                                    {0, 0, 300, 200}, host_, 102);
        control_ = new platform::BrowserControl(window, nullptr);
        control_->Start();
    }
    ~BrowserEventSource() {
        // The control gives up its reference before its host window is destroyed, and session_,
        // declared first, is destroyed last.
        control_->Release();
        DestroyWindow(host_);
    }
    IUnknown* get() const { return static_cast<IWebBrowser2*>(control_); }

private:
    windows_test::Session session_;
    // session_ is declared before host_, so the session already exists when TopLevel makes the
    // window.
    HWND host_ = windows_test::TopLevel(windows_test::kFramedStyle, {0, 0, 300, 200});
    platform::BrowserControl* control_ = nullptr;
#endif
};

TEST(WindowsComTest, AdviseAndUnadviseFollowTheConnectionPointRules) {
    CountingSink first, second, deaf;  // outlive the source, which may still hold them
    // With dispatch off, Advise refuses deaf with CONNECT_E_CANNOTCONNECT and keeps no reference
    // to it.
    deaf.dispatch = false;
    BrowserEventSource source;
    ASSERT_NE(source.get(), nullptr);

    DWORD cookieFirst = 0, cookieSecond = 0, cookieDeaf = 0;
    ASSERT_EQ(AtlAdvise(source.get(), &first, DIID_DWebBrowserEvents2, &cookieFirst), S_OK);
    ASSERT_EQ(AtlAdvise(source.get(), &second, DIID_DWebBrowserEvents2, &cookieSecond), S_OK);
    EXPECT_NE(cookieFirst, 0u);
    EXPECT_NE(cookieFirst, cookieSecond);
    // Advise took exactly one reference to the sink, and the matching Unadvise gives it back.
    EXPECT_EQ(first.references, 1u) << "the point holds one reference to each sink";
    EXPECT_EQ(AtlAdvise(source.get(), &deaf, DIID_DWebBrowserEvents2, &cookieDeaf), CONNECT_E_CANNOTCONNECT);
    EXPECT_EQ(deaf.references, 0u);
    // The source has no connection point for IID_IDispatch, and cookieDeaf is only a place for an
    // answer that never comes.
    EXPECT_EQ(AtlAdvise(source.get(), &first, IID_IDispatch, &cookieDeaf), CONNECT_E_NOCONNECTION) << "no such point";

    EXPECT_EQ(AtlUnadvise(source.get(), DIID_DWebBrowserEvents2, cookieFirst), S_OK);
    EXPECT_EQ(first.references, 0u);
    // A cookie that was already unadvised is no longer known to the point.
    EXPECT_EQ(AtlUnadvise(source.get(), DIID_DWebBrowserEvents2, cookieFirst), CONNECT_E_NOCONNECTION);
    EXPECT_EQ(second.references, 1u) << "the other connection stays";
    EXPECT_EQ(AtlUnadvise(source.get(), DIID_DWebBrowserEvents2, cookieSecond), S_OK);
    EXPECT_EQ(second.references, 0u);
}

}  // namespace
