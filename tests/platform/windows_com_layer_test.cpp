// The layer's own COM rules: several registrations of one class (the latest serves, an
// unknown cookie is CO_E_OBJNOTREG), a single-use class object taken out of service in the
// process too; and a connection point's Advise and Unadvise on the layer's WebBrowser
// control, with the events a navigation on the simulated engine sends its sinks.
#include <gtest/gtest.h>

#include <vector>

#include "com/connection_points.h"
#include "com/ptr.h"
#include "com_test_objects.h"
#include "engine/browser_control.h"
#include "windows_test_support.h"

namespace {

using com_test::CountingSink;
using com_test::kModuleClass;
using com_test::MakeInstance;
using com_test::TaggedClassObject;

TEST(WindowsComLayerTest, RegisteredClassObjectsServeUntilRevokedTheLatestFirst) {
    TaggedClassObject first(1), second(2);
    // Nothing is registered for kModuleClass yet, and the same failure at the end shows that both
    // revocations left nothing behind.
    EXPECT_EQ(MakeInstance(), REGDB_E_CLASSNOTREG);

    DWORD firstCookie = 0, secondCookie = 0;
    ASSERT_EQ(CoRegisterClassObject(kModuleClass, &first, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &firstCookie), S_OK);
    EXPECT_GE(first.references, 1u) << "the layer holds the class object while it is registered";
    EXPECT_EQ(MakeInstance(), S_OK);
    // lastMadeBy holds the tag of the class object that made the latest instance, which tells the
    // test which registration served.
    EXPECT_EQ(TaggedClassObject::lastMadeBy, 1);

    ASSERT_EQ(CoRegisterClassObject(kModuleClass, &second, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &secondCookie), S_OK);
    // Distinct cookies let each registration be revoked on its own.
    EXPECT_NE(firstCookie, secondCookie);
    EXPECT_EQ(MakeInstance(), S_OK);
    EXPECT_EQ(TaggedClassObject::lastMadeBy, 2) << "the latest registration serves";

    CComPtr<IClassFactory> found;
    ASSERT_EQ(CoGetClassObject(kModuleClass, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                               reinterpret_cast<void**>(&found)), S_OK);
    // The layer hands out the registered object itself, the one registered last.
    EXPECT_EQ(found.get(), static_cast<IClassFactory*>(&second));
    // found gives its reference back before revoking, so the zero count checked after revoking
    // leaves out the test's own hold.
    found = nullptr;

    EXPECT_EQ(CoRevokeClassObject(secondCookie), S_OK);
    EXPECT_EQ(second.references, 0u) << "revoking releases the class object";
    EXPECT_EQ(MakeInstance(), S_OK);
    EXPECT_EQ(TaggedClassObject::lastMadeBy, 1) << "the registration before is uncovered";
    // A cookie that was already revoked is unknown to the layer.
    EXPECT_EQ(CoRevokeClassObject(secondCookie), CO_E_OBJNOTREG);

    EXPECT_EQ(CoRevokeClassObject(firstCookie), S_OK);
    EXPECT_EQ(first.references, 0u);
    EXPECT_EQ(MakeInstance(), REGDB_E_CLASSNOTREG);
}

TEST(WindowsComLayerTest, ASingleUseClassObjectServesOnceAndOnlyInProcess) {
    TaggedClassObject once(3);
    DWORD cookie = 0;
    ASSERT_EQ(CoRegisterClassObject(kModuleClass, &once, CLSCTX_INPROC_SERVER, REGCLS_SINGLEUSE, &cookie), S_OK);
    CComPtr<IClassFactory> found;
    // A registration for in-process use is not found when a local server is asked for.
    EXPECT_EQ(CoGetClassObject(kModuleClass, CLSCTX_LOCAL_SERVER, nullptr, IID_IClassFactory,
                               reinterpret_cast<void**>(&found)), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(MakeInstance(), S_OK);
    EXPECT_EQ(TaggedClassObject::lastMadeBy, 3);
    // After it has made one instance, the single-use registration no longer serves even in the
    // process.
    EXPECT_EQ(MakeInstance(), REGDB_E_CLASSNOTREG) << "taken out of service after its first use";
    // The spent registration is still revoked with its cookie, and after that the layer holds no
    // reference to the class object.
    CoRevokeClassObject(cookie);
    EXPECT_EQ(once.references, 0u);
}

TEST(WindowsComLayerTest, ConnectedSinksHearTheBrowsersEventsInTheOrderTheyConnected) {
    sim::Session session;
    HWND host = windows_test::TopLevel(windows_test::kFramedStyle, {0, 0, 300, 200});
    // The control's window is a child of host with control id 102, so destroying host at the end
    // takes it down too.
    HWND window = platform::CreateControlWindow(platform::WindowClass::Browser, 0, WIDE(""), WS_VISIBLE, {0, 0, 300, 200},
                                                host, 102);
    // new gives the control its first reference, which the test owns and gives up with the Release
    // at the end.
    auto* control = new platform::BrowserControl(window, nullptr);
    control->Start();
    IUnknown* source = static_cast<IWebBrowser2*>(control);
    std::vector<CountingSink*> order;
    CountingSink first, second;
    // Both sinks append themselves to this one vector, so its order shows which sink heard each
    // event first.
    first.order = second.order = &order;

    // The rules of Advise and Unadvise themselves are WindowsComTest's.
    DWORD cookieFirst = 0, cookieSecond = 0;
    ASSERT_EQ(AtlAdvise(source, &first, DIID_DWebBrowserEvents2, &cookieFirst), S_OK);
    ASSERT_EQ(AtlAdvise(source, &second, DIID_DWebBrowserEvents2, &cookieSecond), S_OK);

    CComBSTR address(WIDE("https://events.example/"));
    ASSERT_EQ(control->Navigate(address, nullptr, nullptr, nullptr, nullptr), S_OK);
    // The events are checked only after RunPending has let the simulated desktop run the work the
    // navigation left pending.
    session.desktop.RunPending();
    ASSERT_FALSE(first.events.empty());
    EXPECT_EQ(first.events.front(), DISPID_BEFORENAVIGATE2);
    EXPECT_EQ(first.events.back(), DISPID_DOCUMENTCOMPLETE);
    // Both sinks heard the same sequence, from BeforeNavigate2 to DocumentComplete.
    EXPECT_EQ(second.events, first.events);
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order[0], &first) << "sinks hear each event in the order they connected";
    EXPECT_EQ(order[1], &second);

    EXPECT_EQ(AtlUnadvise(source, DIID_DWebBrowserEvents2, cookieFirst), S_OK);
    // second heard as many events as first until now, so heardBefore serves for both, and only
    // second's count should grow after the next navigation.
    const auto heardBefore = first.events.size();
    control->Navigate(address, nullptr, nullptr, nullptr, nullptr);
    session.desktop.RunPending();
    EXPECT_EQ(first.events.size(), heardBefore) << "a disconnected sink hears nothing";
    EXPECT_GT(second.events.size(), heardBefore);

    control->Release();  // the last reference: the control closes and lets go of its sinks
    // first already went to 0 with its Unadvise, and second reaches 0 only because dropping the
    // control's last reference releases the connections still open.
    EXPECT_EQ(second.references, 0u);
    DestroyWindow(host);
}

}  // namespace
