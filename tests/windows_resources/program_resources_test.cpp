// The Windows build's resources: the script pelmarin-rc writes from the registered
// resources, compiled by each target's windres, read back from the compiled file and
// compared with the tables the Linux program uses and with the release's version values.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <utility>

#include "afx/app.h"
#include "afx/wnd.h"
#include "app/version_info.h"
#include "crt/crt.h"
#include "layer/resources_table.h"
#include "layer/window_manager.h"
#include "sim/desktop.h"
#include "support/scoped_resource.h"
#include "support/scoped_test_folder.h"
#include "win32/api.h"
#include "win32/constants.h"
#include "win32/resource_registry.h"
#include "win32/templates.h"
#include "win32/version_block.h"
#include "windows_resources/cross_tools.h"
#include "windows_resources/res_file.h"

namespace {

using cross::Target;
using testing_support::ScopedResource;

// These are the standard Windows resource type numbers (the RT_ values) for the resources the
// program carries.
constexpr WORD kIcon = 3, kMenu = 4, kDialog = 5, kString = 6, kGroupIcon = 14, kVersion = 16, kHtml = 23,
               kManifest = 24;
constexpr WORD kUsEnglish = 0x0409;

std::string U8(const WString& text) { return text::ToUtf8(text); }

// What one target's windres made of the tool's script.
struct Compiled {
    // One Run per step: the pelmarin-rc tool, then windres writing the .res file, then windres
    // writing the COFF object. Each keeps status -1 when it never ran.
    cross::Run tool, res, coff;
    std::vector<res::Resource> resources;
    std::vector<BYTE> object;
};

// Builds each target's files at most once per process and caches the result by target name, so
// every test of a target shares one run. A failed result is cached too. When the tool fails, res
// and coff keep status -1 and resources stays empty, so SetUp stops at the first failing step and
// prints that step's log.
const Compiled& ProgramResources(const Target& target) {
    static testing_support::ScopedTestFolder folder;
    static std::map<std::string, Compiled> compiled;
    auto [it, fresh] = compiled.try_emplace(target.name);
    if (!fresh) return it->second;
    Compiled& c = it->second;
    const std::filesystem::path out = folder.path() / target.name;
    c.tool = cross::RunProgram(PELMARIN_RC_TOOL, {"--arch", target.name, "--out", out.string()});
    if (c.tool.status != 0) return c;
    c.res = cross::CompileScript(target, out / "Pelmarin.rc", out / "Pelmarin.res", "res");
    c.coff = cross::CompileScript(target, out / "Pelmarin.rc", out / "Pelmarin.o", "coff");
    // ReadResFile throws on malformed data, so it is called only after windres reported success.
    if (c.res.status == 0) c.resources = res::ReadResFile(cross::ReadFile(out / "Pelmarin.res"));
    if (c.coff.status == 0) c.object = cross::ReadFile(out / "Pelmarin.o");
    return c;
}

class ProgramResourcesTest : public testing::TestWithParam<Target> {
protected:
    // An ASSERT in SetUp ends the test before its body runs, so no test body sees a target whose
    // build failed.
    void SetUp() override {
        const Compiled& c = ProgramResources(GetParam());
        ASSERT_EQ(c.tool.status, 0) << c.tool.log;
        ASSERT_EQ(c.res.status, 0) << c.res.log;
        ASSERT_EQ(c.coff.status, 0) << c.coff.log;
    }
    const std::vector<res::Resource>& Resources() const { return ProgramResources(GetParam()).resources; }
    // On a missing resource this records a failure but keeps the test going. It returns a
    // reference to a function-static empty vector, so the reference stays valid.
    const std::vector<BYTE>& Data(WORD type, WORD id) const {
        const res::Resource* r = res::Find(Resources(), type, id);
        static const std::vector<BYTE> none;
        EXPECT_NE(r, nullptr) << "type " << type << " id " << id;
        return r ? r->data : none;
    }
};

// Returns the bytes the Linux program registered under the numeric type and id, or an empty vector
// when nothing is registered.
std::vector<BYTE> Registered(WORD type, WORD id) {
    ResourceKey typeKey, name;
    typeKey.number = type;
    name.number = id;
    const ResourceObject* r = FindRegisteredResource(typeKey, name);
    return r ? *r->data : std::vector<BYTE>{};
}

// The object starts with the COFF header, whose first two bytes are the little-endian machine
// field. For x86_64 the bytes 0x64 0x86 combine to 0x8664.
TEST_P(ProgramResourcesTest, ObjectIsForTheTargetsMachine) {
    const std::vector<BYTE>& object = ProgramResources(GetParam()).object;
    ASSERT_GE(object.size(), 2u);
    EXPECT_EQ(object[0] | (object[1] << 8), GetParam().machine);
}

// The icon image's id is whatever windres assigned, so it is taken from the group's single entry
// rather than fixed. Every resource must be numbered, not named. All resources except the manifest
// must be tagged US English.
TEST_P(ProgramResourcesTest, HoldsExactlyTheProgramsResources) {
    const auto groups = res::ReadGroupIcon(Data(kGroupIcon, 128));
    ASSERT_EQ(groups.size(), 1u);
    const std::set<std::pair<WORD, WORD>> expected{
        {kDialog, 102}, {kDialog, 103}, {kDialog, 105}, {kDialog, 144}, {kDialog, 7},  {kMenu, 140},
        {kGroupIcon, 128}, {kIcon, groups[0].imageId}, {kString, 1},  {kHtml, 142},  {kVersion, 1}, {kManifest, 1},
    };
    std::set<std::pair<WORD, WORD>> found;
    for (const res::Resource& r : Resources()) {
        ASSERT_TRUE(r.type.name.empty() && r.name.name.empty())
            << "a named resource: " << U8(r.type.name + r.name.name);
        found.insert({r.type.number, r.name.number});
        if (r.type.number != kManifest) {
            EXPECT_EQ(r.language, kUsEnglish) << r.type.number << "/" << r.name.number;
        }
    }
    EXPECT_EQ(found, expected);
}

// The controls as the layer's dialog manager creates them from the registered template.
struct LayerControl {
    std::string className;
    DWORD style;
};

// Creates the dialog inside a fresh simulated session and walks its children in order through
// GW_CHILD and GW_HWNDNEXT. Each window class maps to the names ClassName in res_file gives
// predefined classes. An empty list comes back when Create fails, which the caller's size
// assertion then reports. The application object is static, so one instance serves every call.
std::vector<LayerControl> LayerControls(WORD id) {
    static CWinApp app{WIDE("Pelmarin")};
    sim::Session session;
    CDialog dialog(id);
    std::vector<LayerControl> controls;
    if (!dialog.Create(id)) return controls;
    for (HWND child = GetWindow(dialog.m_hWnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const WindowObject* w = platform::Live(child);
        const char* name = w->cls == platform::WindowClass::Button ? "BUTTON"
                           : w->cls == platform::WindowClass::Edit ? "EDIT"
                           : w->cls == platform::WindowClass::Static ? "STATIC"
                                                                      : "other";
        controls.push_back({name, static_cast<DWORD>(GetWindowLongW(child, GWL_STYLE))});
    }
    dialog.DestroyWindow();
    return controls;
}

// Header fields are compared with the registered template. Each control's class and style are
// compared with the controls the layer actually created, so the compiled script must match what
// the Linux program shows.
TEST_P(ProgramResourcesTest, DialogsAreTheRegisteredTemplates) {
    for (WORD id : {102, 103, 105, 144, 7}) {
        SCOPED_TRACE("dialog " + std::to_string(id));
        const DialogTemplate* expected = FindDialogTemplate(id);
        ASSERT_NE(expected, nullptr);
        const res::Dialog d = res::ReadDialogEx(Data(kDialog, id));
        EXPECT_EQ(d.style, expected->style);
        EXPECT_EQ(d.exStyle, expected->exStyle);
        EXPECT_EQ(std::vector<short>({d.x, d.y, d.cx, d.cy}),
                  std::vector<short>({expected->x, expected->y, expected->cx, expected->cy}));
        EXPECT_EQ(d.menu, expected->menu);
        EXPECT_EQ(U8(d.caption), U8(expected->caption));
        EXPECT_EQ(U8(d.font), U8(expected->fontName));
        EXPECT_EQ(d.pointSize, expected->fontSize);

        const std::vector<LayerControl> layer = LayerControls(id);
        ASSERT_EQ(d.controls.size(), expected->controls.size());
        ASSERT_EQ(layer.size(), expected->controls.size());
        for (std::size_t i = 0; i < d.controls.size(); ++i) {
            const res::Control& c = d.controls[i];
            const ControlTemplate& e = expected->controls[i];
            SCOPED_TRACE("control " + std::to_string(i));
            EXPECT_EQ(c.id, e.id);
            EXPECT_EQ(U8(c.text), U8(e.text));
            EXPECT_EQ(std::vector<short>({c.x, c.y, c.cx, c.cy}), std::vector<short>({e.x, e.y, e.cx, e.cy}));
            EXPECT_EQ(U8(c.className), layer[i].className);
            EXPECT_EQ(c.style, layer[i].style);
            EXPECT_EQ(c.exStyle, 0u);
        }
    }
}

// Recurses into popups and checks each level's length first. Ids are compared only for leaf items,
// because ReadMenuItems reads no id for a popup. For a leaf both popup lists are empty, so the
// recursive call checks nothing.
void ExpectSameMenu(const std::vector<res::MenuItem>& read, const std::vector<MenuTemplateItem>& expected) {
    ASSERT_EQ(read.size(), expected.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(U8(expected[i].text));
        EXPECT_EQ(U8(read[i].text), U8(expected[i].text));
        EXPECT_EQ(read[i].separator, expected[i].separator);
        if (expected[i].popup.empty()) {
            EXPECT_EQ(read[i].id, expected[i].id);
        }
        ExpectSameMenu(read[i].popup, expected[i].popup);
    }
}

TEST_P(ProgramResourcesTest, MenuIsTheRegisteredMenu) {
    const auto* expected = FindMenuTemplate(140);
    ASSERT_NE(expected, nullptr);
    ExpectSameMenu(res::ReadMenu(Data(kMenu, 140)), *expected);
}

// String block 1 holds string ids 0 to 15, so entry 8 is string id 8. Every other slot in the
// block must be empty.
TEST_P(ProgramResourcesTest, StringTableHoldsOnlyTheAddressLabel) {
    const std::vector<BYTE>& block = Data(kString, 1);
    for (unsigned entry = 0; entry < 16; ++entry)
        EXPECT_EQ(U8(res::ReadStringEntry(block, entry)), entry == 8 ? "Address:" : "") << "string " << entry;
}

// The group entry's byte count and the compiled image must both match the registered icon, and the
// HTML page must come through byte for byte.
TEST_P(ProgramResourcesTest, IconAndBookmarksPageCarryTheRegisteredBytes) {
    const auto groups = res::ReadGroupIcon(Data(kGroupIcon, 128));
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].width, 32);
    EXPECT_EQ(groups[0].height, 32);
    EXPECT_EQ(groups[0].bitCount, 32);
    const std::vector<BYTE> image = Registered(kIcon, 128);
    ASSERT_FALSE(image.empty());
    EXPECT_EQ(groups[0].bytes, image.size());
    EXPECT_EQ(Data(kIcon, groups[0].imageId), image);

    const std::vector<BYTE> page = Registered(kHtml, 142);
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(Data(kHtml, 142), page);
}

TEST_P(ProgramResourcesTest, VersionBlockHasTheReleaseValues) {
    // The compiled block in place of the registered one: the program's own lookups read it.
    ScopedResource compiled(RT_VERSION, 1, kUsEnglish, Data(kVersion, 1));
    // The lookup goes through the resource API, which confirms that the compiled block really
    // replaced the registered one before its contents are queried.
    const HMODULE module = GetModuleHandleW(nullptr);
    const HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(1), RT_VERSION);
    ASSERT_NE(resource, nullptr);
    const void* block = LockResource(LoadResource(module, resource));
    ASSERT_NE(block, nullptr);
    const auto* bytes = static_cast<const BYTE*>(block);
    ASSERT_EQ(std::vector<BYTE>(bytes, bytes + SizeofResource(module, resource)), Data(kVersion, 1));

    void* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(block, WIDE("\\"), &value, &length));
    ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010001u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0x00010000u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010001u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0x00010000u);
    EXPECT_EQ(fixed->dwFileFlagsMask, 0x3Fu);
    EXPECT_EQ(fixed->dwFileFlags, 0u);
    EXPECT_EQ(fixed->dwFileOS, 0x00040004u);  // VOS_NT_WINDOWS32
    EXPECT_EQ(fixed->dwFileType, 1u);         // VFT_APP

    ASSERT_TRUE(VerQueryValueW(block, WIDE("\\VarFileInfo\\Translation"), &value, &length));
    ASSERT_EQ(length, 4u);
    const auto* translation = static_cast<const WORD*>(value);
    EXPECT_EQ(translation[0], 0x0409);
    EXPECT_EQ(translation[1], 1200);

    // GetVersionString takes no block, so it reads whatever version resource is installed, which
    // is the compiled one while compiled is in scope.
    const std::pair<WString, std::string> strings[] = {
        {WIDE("CompanyName"), "Quendris"}, {WIDE("InternalName"), "Pelmarin.exe"}, {WIDE("ProductName"), "Pelmarin"},
        {WIDE("ProductVersion"), "1.1.1"}, {WIDE("FileVersion"), "1.1.1"},         {WIDE("AuxInfo"), ""},
    };
    for (const auto& [name, expected] : strings) EXPECT_EQ(U8(GetVersionString(name)), expected) << U8(name);
}

// The word boundary before name stops "version" from matching inside a longer attribute name. A
// missing attribute gives "<absent>", which is distinct from an empty value. name is inserted into
// the regex as it is.
std::string Attribute(const std::string& element, const std::string& name) {
    std::smatch m;
    return std::regex_search(element, m, std::regex("\\b" + name + "=\"([^\"]*)\"")) ? m[1].str() : "<absent>";
}

// pattern is a regex fragment placed right after "<". The result is the first whole opening tag it
// matches, or an empty string when none does.
std::string Element(const std::string& xml, const std::string& pattern) {
    std::smatch m;
    return std::regex_search(xml, m, std::regex("<" + pattern + "[^>]*>")) ? m[0].str() : "";
}

TEST_P(ProgramResourcesTest, ManifestAsksForCommonControls6AsInvokerAndDpiAwareness) {
    const std::vector<BYTE>& data = Data(kManifest, 1);
    const std::string xml(data.begin(), data.end());
    // Because the pattern contains [^>]*, the name attribute must sit inside the same
    // assemblyIdentity tag, not in a later element.
    const std::string controls =
        Element(xml, "assemblyIdentity[^>]*name=\"Microsoft\\.Windows\\.Common-Controls\"");
    ASSERT_FALSE(controls.empty()) << xml;
    EXPECT_EQ(Attribute(controls, "version"), "6.0.0.0");
    EXPECT_EQ(Attribute(controls, "processorArchitecture"), GetParam().processor);
    EXPECT_EQ(Attribute(controls, "publicKeyToken"), "6595b64144ccf1df");
    const std::string level = Element(xml, "requestedExecutionLevel");
    EXPECT_EQ(Attribute(level, "level"), "asInvoker");
    EXPECT_EQ(Attribute(level, "uiAccess"), "false");
    EXPECT_TRUE(std::regex_search(xml, std::regex("<dpiAware[^>]*>\\s*true\\s*</dpiAware>"))) << xml;
}

// Names each instance after its target, e.g.
// Targets/ProgramResourcesTest.MenuIsTheRegisteredMenu/i686.
INSTANTIATE_TEST_SUITE_P(Targets, ProgramResourcesTest, testing::ValuesIn(cross::kTargets),
                         [](const testing::TestParamInfo<Target>& target) { return std::string(target.param.name); });

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Exit code 77 is the code that test harnesses such as Automake's and Meson's treat as a
    // skipped test. It is returned before any test runs when either compiler is missing.
    const std::string missing = cross::MissingCompilers();
    if (!missing.empty()) {
        std::printf("SKIPPED: %s not installed (Debian package binutils-mingw-w64)\n", missing.c_str());
        return 77;
    }
    return RUN_ALL_TESTS();
}
