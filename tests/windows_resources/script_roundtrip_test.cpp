// Statements of the script through the resource compiler and back: texts that need
// quoting, version blocks beyond the program's own, and icons of several images.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "crt/crt.h"
#include "resources/rc/icon_file.h"
#include "resources/rc/statements.h"
#include "support/scoped_test_folder.h"
#include "win32/api.h"
#include "win32/version_block.h"
#include "windows_resources/cross_tools.h"
#include "windows_resources/res_file.h"

namespace {

// Resource type ordinals as the .res file stores them: RT_ICON 3, RT_MENU 4, RT_DIALOG 5,
// RT_STRING 6, RT_GROUP_ICON 14 and RT_VERSION 16.
constexpr WORD kMenu = 4, kDialog = 5, kString = 6, kIcon = 3, kGroupIcon = 14, kVersion = 16;

std::string U8(const WString& text) { return text::ToUtf8(text); }

// Compiles the statements with the first target's windres and reads the result back.
std::vector<res::Resource> Compile(const std::string& statements,
                                   const std::map<std::string, std::vector<BYTE>>& files = {}) {
    // Each call gets its own folder, so the script, the icon files and the .res of one compile
    // never meet those of another.
    testing_support::ScopedTestFolder folder;
    for (const auto& [name, data] : files)
        testing_support::WriteBytes(folder.path() / name, std::string(data.begin(), data.end()));
    const std::string script = "#pragma code_page(65001)\n" + rc::LanguageStatement(0x0409) + statements;
    testing_support::WriteBytes(folder.path() / "test.rc", script);
    const cross::Run run =
        cross::CompileScript(cross::kTargets[0], folder.path() / "test.rc", folder.path() / "test.res", "res");
    EXPECT_EQ(run.status, 0) << run.log << "\n" << statements;
    // A failed compile is recorded above and returns no resources, so the callers'
    // ASSERT_FALSE(resources.empty()) ends the test there.
    if (run.status != 0) return {};
    return res::ReadResFile(cross::ReadFile(folder.path() / "test.res"));
}

// Returns a reference into resources, so the vector must outlive its use; a missing resource is
// recorded as a failure and yields the static empty vector instead of a null dereference.
const std::vector<BYTE>& Data(const std::vector<res::Resource>& resources, WORD type, WORD id) {
    static const std::vector<BYTE> none;
    const res::Resource* r = res::Find(resources, type, id);
    EXPECT_NE(r, nullptr) << "type " << type << " id " << id;
    return r ? r->data : none;
}

// Texts a careless script would lose or change.
const WString kTexts[] = {
    WIDE("say \"hi\""),
    WIDE("\"\""),
    WIDE("C:\\Program Files\\"),
    WIDE("\\\"quoted backslash\\\""),
    WIDE("\\n, \\t and \\x41 as written"),
    WIDE("Actual Size\tCtrl+0"),
    WIDE("two\r\nlines"),
    WIDE("\x01\x1F\x7F") WIDE("7"),
    WIDE("/* not a comment */ // nor this"),
    WIDE("#define X 1"),
    WIDE("%s %d %%"),
    WIDE("?\?= ?\?/ ?\?'"),  // trigraphs in the script, were the preprocessor to read them
    WIDE("BEGIN END , ;"),
    WIDE("Caf\u00E9 \u00FC\u00DF \u65E5\u672C\u8A9E \U0001F600"),
    WIDE("&File"),
    WString(255, WIDE('x')) + WIDE("\""),
};

TEST(ScriptRoundTripTest, TextsSurviveInStringsCaptionsControlsAndMenus) {
    std::map<UINT, WString> strings;
    std::vector<MenuTemplateItem> items;
    std::string statements;
    for (std::size_t i = 0; i < std::size(kTexts); ++i) {
        // Each text appears four times: as string 100+i, menu item 1000+i, dialog 200+i's caption
        // and that dialog's single static control.
        strings[static_cast<UINT>(100 + i)] = kTexts[i];
        items.push_back({kTexts[i], static_cast<UINT>(1000 + i), false, {}});
        DialogTemplate dialog;
        dialog.style = 0x80C80048;  // WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SHELLFONT
        dialog.cx = 100;
        dialog.cy = 50;
        dialog.caption = kTexts[i];
        dialog.fontName = WIDE("MS Shell Dlg");
        dialog.controls = {{1, ControlKind::Static, kTexts[i], 0, 1, 2, 3, 4}};
        statements += rc::DialogStatement(static_cast<WORD>(200 + i), dialog);
    }
    statements += rc::StringTableStatement(strings);
    // One popup named "Texts" holds every item, so the read menu must have exactly one top item
    // whose popup keeps the order of kTexts.
    statements += rc::MenuStatement(300, {{WIDE("Texts"), 0, false, items}});
    const auto resources = Compile(statements);
    ASSERT_FALSE(resources.empty());

    const auto menu = res::ReadMenu(Data(resources, kMenu, 300));
    ASSERT_EQ(menu.size(), 1u);
    ASSERT_EQ(menu[0].popup.size(), std::size(kTexts));
    for (std::size_t i = 0; i < std::size(kTexts); ++i) {
        SCOPED_TRACE(U8(kTexts[i]));
        const UINT id = static_cast<UINT>(100 + i);
        // Strings are stored in blocks of 16 and block n holds ids (n-1)*16 to n*16-1; for id 113
        // that gives block 113/16+1 = 8 and entry 113%16 = 1.
        EXPECT_EQ(res::ReadStringEntry(Data(resources, kString, static_cast<WORD>(id / 16 + 1)), id % 16), kTexts[i]);
        const res::Dialog dialog = res::ReadDialogEx(Data(resources, kDialog, static_cast<WORD>(200 + i)));
        EXPECT_EQ(dialog.caption, kTexts[i]);
        ASSERT_EQ(dialog.controls.size(), 1u);
        EXPECT_EQ(dialog.controls[0].text, kTexts[i]);
        EXPECT_EQ(menu[0].popup[i].text, kTexts[i]);
        EXPECT_EQ(menu[0].popup[i].id, 1000 + i);
    }
}

// "<absent>" tells a missing key apart from a key whose value is empty; a found value is read as a
// NUL-ended wide string.
std::string Query(const void* block, const WString& path) {
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block, path.c_str(), &value, &length)) return "<absent>";
    return U8(static_cast<const WCHAR*>(value));
}

TEST(ScriptRoundTripTest, VersionBlockWithSeveralTablesAndTranslations) {
    VersionInfoContent content;
    // Fields at 65535 and 65534 check that the top of each 16-bit part comes through without being
    // cut or carried into its neighbour.
    content.fixed.dwFileVersionMS = MakeVersionWord(65535, 2);
    content.fixed.dwFileVersionLS = MakeVersionWord(3, 4);
    content.fixed.dwProductVersionMS = MakeVersionWord(5, 6);
    content.fixed.dwProductVersionLS = MakeVersionWord(7, 65534);
    content.fixed.dwFileFlags = 0x2;  // VS_FF_PRERELEASE
    content.fixed.dwFileType = VFT_DLL;
    content.stringTables = {
        {WIDE("040904B0"), {{WIDE("CompanyName"), WIDE("A \"quoted\" C:\\name")}, {WIDE("Empty"), WIDE("")}}},
        {WIDE("040704B0"), {{WIDE("CompanyName"), WIDE("Gr\u00FC\u00DFe")}}},
    };
    content.translations = std::vector<VersionTranslation>{{0x0409, 1200}, {0x0407, 1200}};
    const auto resources = Compile(rc::VersionStatement(1, BuildVersionInfoBlock(content)));
    ASSERT_FALSE(resources.empty());
    const std::vector<BYTE>& block = Data(resources, kVersion, 1);

    void* value = nullptr;
    UINT length = 0;
    // The root path "\" gives the fixed part; it is copied out and compared byte for byte, so
    // every field, flags and type included, must match what was built.
    ASSERT_TRUE(VerQueryValueW(block.data(), WIDE("\\"), &value, &length));
    VS_FIXEDFILEINFO fixed;
    std::memcpy(&fixed, value, sizeof fixed);
    EXPECT_EQ(0, std::memcmp(&fixed, &content.fixed, sizeof fixed));

    ASSERT_TRUE(VerQueryValueW(block.data(), WIDE("\\VarFileInfo\\Translation"), &value, &length));
    // Two translations of two WORDs each (language, code page) make 8 bytes, and their order must
    // be kept.
    ASSERT_EQ(length, 8u);
    const auto* words = static_cast<const WORD*>(value);
    EXPECT_EQ(std::vector<WORD>(words, words + 4), std::vector<WORD>({0x0409, 1200, 0x0407, 1200}));

    EXPECT_EQ(Query(block.data(), WIDE("\\StringFileInfo\\040904B0\\CompanyName")), "A \"quoted\" C:\\name");
    EXPECT_EQ(Query(block.data(), WIDE("\\StringFileInfo\\040904B0\\Empty")), "");
    EXPECT_EQ(Query(block.data(), WIDE("\\StringFileInfo\\040704B0\\CompanyName")), "Gr\xC3\xBC\xC3\x9F" "e");
    // Only the 040904B0 table has "Empty", so each table must keep its own keys instead of sharing
    // them.
    EXPECT_EQ(Query(block.data(), WIDE("\\StringFileInfo\\040704B0\\Empty")), "<absent>");
}

// A 16x16 DIB icon image of 4 bits per pixel: header, 16 colours, pixels and mask.
std::vector<BYTE> SmallDib() {
    // 40 header bytes, 16 colours of 4 bytes, 16 rows of 8 bytes (16 pixels at 4 bits) and 16 mask
    // rows of 4 bytes (2 bytes padded to 4): 296 bytes.
    std::vector<BYTE> dib(40 + 16 * 4 + 16 * 8 + 16 * 4, 0);
    // Header size 40, width 16 and height 32, as an icon DIB's height counts the image and its
    // mask together.
    const DWORD header[] = {40, 16, 32};
    std::memcpy(dib.data(), header, sizeof header);
    dib[12] = 1;  // planes
    dib[14] = 4;  // bits per pixel
    // The palette stays zero; pixels and mask from offset 104 get varied bytes, so a changed or
    // shifted image shows up in the byte comparison.
    for (std::size_t i = 40 + 64; i < dib.size(); ++i) dib[i] = static_cast<BYTE>(i * 7);
    return dib;
}

TEST(ScriptRoundTripTest, IconGroupKeepsItsImagesAndEntries) {
    // A 48x48 PNG (its header is all the entry needs) and a 16x16 DIB.
    std::vector<BYTE> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                             0,    0,   0,   48,  0,    0,    0,    48,   8, 6, 0, 0,  0,   1,   2,   3};
    const std::vector<BYTE> dib = SmallDib();
    // Each image goes alone into its own .ico; the group entry must show its size and bit count,
    // and the icon resource it names must hold the image's exact bytes.
    for (const auto& [image, width, bits] : {std::tuple{png, 48, 32}, std::tuple{dib, 16, 4}}) {
        SCOPED_TRACE(width);
        const auto resources = Compile(rc::IconStatement(7, "one.ico"), {{"one.ico", rc::IconFileFromImage(image)}});
        const auto entries = res::ReadGroupIcon(Data(resources, kGroupIcon, 7));
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].width, width);
        EXPECT_EQ(entries[0].height, width);
        EXPECT_EQ(entries[0].bitCount, bits);
        EXPECT_EQ(Data(resources, kIcon, entries[0].imageId), image);
    }

    // A group as registered: its directory names images 5 and 9; the compiled group names
    // its own image ids, in the same order, with the same bytes.
    std::vector<BYTE> group = {0, 0, 1, 0, 2, 0};
    // Writes one 14-byte group entry: width, height, colour count 0, reserved, 1 plane, bit count,
    // the byte size in four bytes (only the low two are filled, so the image must stay under 65536
    // bytes) and the two-byte id.
    auto entry = [&](BYTE size, WORD bits, const std::vector<BYTE>& image, WORD id) {
        const BYTE e[14] = {size, size, 0, 0, 1, 0, static_cast<BYTE>(bits), 0, static_cast<BYTE>(image.size()),
                            static_cast<BYTE>(image.size() >> 8), 0, 0, static_cast<BYTE>(id), 0};
        group.insert(group.end(), e, e + 14);
    };
    entry(48, 32, png, 5);
    entry(16, 4, dib, 9);
    // The entries are checked through the compiled ids rather than 5 and 9, because the compiler
    // gives the images its own ids.
    const auto resources =
        Compile(rc::IconStatement(8, "two.ico"), {{"two.ico", rc::IconFileFromGroup(group, {png, dib})}});
    const auto entries = res::ReadGroupIcon(Data(resources, kGroupIcon, 8));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].width, 48);
    EXPECT_EQ(Data(resources, kIcon, entries[0].imageId), png);
    EXPECT_EQ(entries[1].width, 16);
    EXPECT_EQ(entries[1].bitCount, 4);
    EXPECT_EQ(Data(resources, kIcon, entries[1].imageId), dib);
}

}  // namespace

int main(int argc, char** argv) {
    // Flags are parsed before the check, so the skip below also applies when gtest options are
    // given.
    testing::InitGoogleTest(&argc, argv);
    const std::string missing = cross::MissingCompilers();
    if (!missing.empty()) {
        std::printf("SKIPPED: %s not installed (Debian package binutils-mingw-w64)\n", missing.c_str());
        // Exit code 77 is what automake-style test harnesses read as a skipped test rather than a
        // failure.
        return 77;
    }
    return RUN_ALL_TESTS();
}
