// The layer's registry over its hive files: the export format on disk, preservation of
// everything else, corrupt and unreadable hives, other writers, where the hives live.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/scoped_test_folder.h"
#include "win32/api.h"

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::ScopedEnvironment;
using testing_support::ScopedTestFolder;
using testing_support::WriteBytes;

namespace {

// The code calls must return through a handle whose key another writer has removed from the hive
// file.
constexpr LONG kKeyDeleted = 1018;
// Its only section is written by hand below, so the keys above it exist only through that section.
const WString kFlashKey = WIDE("CLSID\\{D27CDB6E-AE6D-11cf-96B8-444553540000}\\InprocServer32");

// Each test gets its own folder and points the configuration, home and machine-registry variables
// into it. The hive files it reads and writes then sit at the fixed paths given below.
class Registry : public ::testing::Test {
protected:
    // Declared first because the members below build their values from it, and members are
    // constructed in declaration order.
    ScopedTestFolder folder;
    ScopedEnvironment configHome{"XDG_CONFIG_HOME", folder / "config"};
    ScopedEnvironment home{"HOME", folder / "home"};
    ScopedEnvironment machine{"PELMARIN_MACHINE_REGISTRY", folder / "machine"};

    // Where the current user's hive lives while XDG_CONFIG_HOME points at folder/config.
    fs::path UserHive() const { return folder.path() / "config/pelmarin-platform/HKEY_CURRENT_USER.reg"; }
    // The classes root's hive is kept in the folder named by PELMARIN_MACHINE_REGISTRY.
    fs::path ClassesHive() const { return folder.path() / "machine/HKEY_CLASSES_ROOT.reg"; }

    // Creates or opens the key with full access. A failed call is recorded and gives back nullptr.
    static HKEY Create(HKEY root, const WString& path, DWORD* disposition = nullptr) {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExW(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                  nullptr, &key, disposition),
                  ERROR_SUCCESS);
        return key;
    }
    // Writes text as REG_SZ with its terminator counted: (length + 1) * sizeof(WCHAR) bytes.
    static LONG SetString(HKEY key, LPCWSTR name, const WString& text) {
        return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                              static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR)));
    }
    static LONG SetDword(HKEY key, LPCWSTR name, DWORD value) {
        return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    }
    // Reads REG_SZ in two calls, size first. Returns nullopt when the value is missing, of another
    // type, or unreadable.
    static std::optional<WString> GetString(HKEY key, LPCWSTR name) {
        DWORD type = 0, size = 0;
        if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ) {
            return std::nullopt;
        }
        // Text stored without a terminator comes back without one: the size says where it ends.
        std::vector<WCHAR> text(size / 2 + 1, WIDE('#'));
        if (RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(text.data()), &size) !=
            ERROR_SUCCESS) {
            return std::nullopt;
        }
        // Keeps the reported characters and cuts at the first terminator.
        WString value(text.data(), size / sizeof(WCHAR));
        return value.substr(0, value.find(WIDE('\0')));
    }
};

TEST_F(Registry, ValuesAreWrittenInTheExportFormat) {
    HKEY key = Create(HKEY_CURRENT_USER, WIDE("Software\\Quendris\\Pelmarin"));
    EXPECT_EQ(SetString(key, WIDE("Proxy"), WIDE("C:\\dir \"quoted\"")), ERROR_SUCCESS);
    EXPECT_EQ(SetDword(key, WIDE("ProxyMode"), 10), ERROR_SUCCESS);
    EXPECT_EQ(SetString(key, nullptr, WIDE("default")), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // Each ancestor key gets an empty section, then the key's values follow in the order set.
    // Strings escape backslash and quote with a backslash, and the DWORD 10 becomes dword:0000000a
    // in eight lower-case digits. The default value is written as @, and each section ends with a
    // blank line.
    EXPECT_EQ(ReadBytes(UserHive()),
              "Windows Registry Editor Version 5.00\n"
              "\n"
              "[HKEY_CURRENT_USER\\Software]\n"
              "\n"
              "[HKEY_CURRENT_USER\\Software\\Quendris]\n"
              "\n"
              "[HKEY_CURRENT_USER\\Software\\Quendris\\Pelmarin]\n"
              "\"Proxy\"=\"C:\\\\dir \\\"quoted\\\"\"\n"
              "\"ProxyMode\"=dword:0000000a\n"
              "@=\"default\"\n"
              "\n");
}

TEST_F(Registry, KeysExistThroughTheirSectionsOrSectionsBelow) {
    // The hive is written by hand, with CR LF line ends and only the deepest section, before any
    // call reads it.
    fs::create_directories(ClassesHive().parent_path());
    WriteBytes(ClassesHive(),
                   "Windows Registry Editor Version 5.00\r\n\r\n"
                   "[HKEY_CLASSES_ROOT\\CLSID\\{D27CDB6E-AE6D-11cf-96B8-444553540000}\\InprocServer32]\r\n"
                   "@=\"Z:\\\\opt\\\\flash.ocx\"\r\n");
    struct Case {
        WString path;
        LONG result;
    };
    // Each ancestor of the one section opens even though it has no section of its own. The empty
    // path is the root, while a bare name prefix and anything below the section are missing.
    const std::vector<Case> cases = {
        {kFlashKey, ERROR_SUCCESS},
        {WIDE("clsid\\{d27cdb6e-ae6d-11CF-96b8-444553540000}\\inprocserver32"), ERROR_SUCCESS},
        {WIDE("CLSID"), ERROR_SUCCESS},
        {WIDE("CLSID\\{D27CDB6E-AE6D-11cf-96B8-444553540000}"), ERROR_SUCCESS},
        {WIDE(""), ERROR_SUCCESS},
        {WIDE("CLS"), ERROR_FILE_NOT_FOUND},
        {kFlashKey + WIDE("\\Deeper"), ERROR_FILE_NOT_FOUND},
        {WIDE("Other"), ERROR_FILE_NOT_FOUND},
    };
    for (const auto& c : cases) {
        // Non-null at first, so a failing open is seen to write nullptr.
        HKEY key = reinterpret_cast<HKEY>(1);
        EXPECT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, c.path.c_str(), 0, KEY_READ, &key), c.result)
            << std::string(c.path.begin(), c.path.end());
        if (c.result == ERROR_SUCCESS) {
            RegCloseKey(key);
        } else {
            EXPECT_EQ(key, nullptr);
        }
    }
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, kFlashKey.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
    EXPECT_EQ(GetString(key, nullptr), WIDE("Z:\\opt\\flash.ocx"));
    // A key opened below an open key.
    HKEY clsid = nullptr, below = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, WIDE("CLSID"), 0, KEY_READ, &clsid), ERROR_SUCCESS);
    // A relative path below the open CLSID key reaches the same value as the full path.
    EXPECT_EQ(RegOpenKeyExW(clsid, WIDE("{D27CDB6E-AE6D-11cf-96B8-444553540000}\\InprocServer32"), 0, KEY_READ, &below),
              ERROR_SUCCESS);
    EXPECT_EQ(GetString(below, nullptr), WIDE("Z:\\opt\\flash.ocx"));
    RegCloseKey(below);
    RegCloseKey(clsid);
    RegCloseKey(key);
}

// A hive edited by hand: a write re-serialises the key it changes, and every other key,
// comment, line end and hex list keeps its bytes.
TEST_F(Registry, EveryOtherKeyAndValueIsKeptByteForByte) {
    struct Case {
        const char* what;
        std::string original;
        std::string expected;  // after "New"="value" is set in Software\Quendris\Pelmarin
    };
    // How the changed section must look after the write: its existing value first, the new one
    // appended, then a blank line.
    const std::string pelmarinAfter =
        "[HKEY_CURRENT_USER\\Software\\Quendris\\Pelmarin]\n\"Keep\"=\"me\"\n\"New\"=\"value\"\n\n";
    // Quoted escapes, hex lists, a continued line and an upper-case dword, all of which must
    // survive untouched.
    const std::string other =
        "[HKEY_CURRENT_USER\\Software\\Other]\n"
        "\"Text\"=\"with \\\"quotes\\\" and \\\\ backslash\"\n"
        "\"Binary\"=hex:00,01,ff\n"
        "\"Expand\"=hex(2):25,00,41,00,00,00\n"
        "\"Long\"=hex:01,02,\\\n"
        "  03,04\n"
        "\"Caps\"=dword:DEADBEEF\n"
        "\n";
    // In the CR LF case, the rewritten section takes CR LF too and gains a closing blank line,
    // though the original ended with no line end. In the third case, the spaces around "=" in the
    // later key stay. A key not yet in the file goes at the end, after an empty section for its
    // missing parent.
    const Case cases[] = {
        {"continued hex lists and capital hex digits",
         "Windows Registry Editor Version 5.00\n\n" + other +
             "[HKEY_CURRENT_USER\\Software\\Quendris\\Pelmarin]\n\"Keep\"=\"me\"\n",
         "Windows Registry Editor Version 5.00\n\n" + other + pelmarinAfter},
        {"CR LF line ends and comments, the changed key last without a line end",
         "Windows Registry Editor Version 5.00\r\n\r\n; by hand\r\n[HKEY_CURRENT_USER\\Software\\Other]\r\n"
         "; a note\r\n\"A\"=dword:0000000A\r\n\r\n\r\n"
         "[HKEY_CURRENT_USER\\Software\\Quendris\\Pelmarin]\r\n\"Keep\"=\"me\"",
         "Windows Registry Editor Version 5.00\r\n\r\n; by hand\r\n[HKEY_CURRENT_USER\\Software\\Other]\r\n"
         "; a note\r\n\"A\"=dword:0000000A\r\n\r\n\r\n"
         "[HKEY_CURRENT_USER\\Software\\Quendris\\Pelmarin]\r\n\"Keep\"=\"me\"\r\n\"New\"=\"value\"\r\n\r\n"},
        {"the changed key first, a key after it",
         "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Quendris\\Pelmarin]\n\"Keep\"=\"me\"\n"
             "[HKEY_CURRENT_USER\\Software\\After]\n\"B\" = \"spaced\"\n",
         "Windows Registry Editor Version 5.00\n\n" + pelmarinAfter +
             "[HKEY_CURRENT_USER\\Software\\After]\n\"B\" = \"spaced\"\n"},
        {"new keys are added at the end",
         "Windows Registry Editor Version 5.00\n\n" + other,
         "Windows Registry Editor Version 5.00\n\n" + other + "[HKEY_CURRENT_USER\\Software\\Quendris]\n\n" +
             "[HKEY_CURRENT_USER\\Software\\Quendris\\Pelmarin]\n\"New\"=\"value\"\n\n"},
    };
    for (const Case& c : cases) {
        // Each case starts from its own file; after the first pass the folder already exists, and
        // making it again does nothing.
        fs::create_directories(UserHive().parent_path());
        WriteBytes(UserHive(), c.original);
        HKEY key = Create(HKEY_CURRENT_USER, WIDE("Software\\Quendris\\Pelmarin"));
        ASSERT_EQ(SetString(key, WIDE("New"), WIDE("value")), ERROR_SUCCESS) << c.what;
        RegCloseKey(key);
        EXPECT_EQ(ReadBytes(UserHive()), c.expected) << c.what;
        EXPECT_FALSE(fs::exists(UserHive().string() + ".unreadable")) << c.what;  // comments are understood
    }

    // What was kept reads as before.
    HKEY kept = nullptr;
    // Puts the first case's result back and reads it, so what was kept is checked as data and not
    // only as bytes.
    WriteBytes(UserHive(), cases[0].expected);
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, WIDE("Software\\Other"), 0, KEY_READ, &kept), ERROR_SUCCESS);
    BYTE bytes[8];
    DWORD type = 0, size = sizeof bytes;
    // The continued hex list joins across its line break into the four bytes 1, 2, 3, 4, which fit
    // the eight-byte buffer.
    EXPECT_EQ(RegQueryValueExW(kept, WIDE("Long"), nullptr, &type, bytes, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, 3u);
    EXPECT_EQ(std::vector<BYTE>(bytes, bytes + size), (std::vector<BYTE>{1, 2, 3, 4}));
    RegCloseKey(kept);
}

// A key given twice cannot go back as it was read: the hive is written afresh, whole.
TEST_F(Registry, AKeyGivenTwiceIsWrittenOnceAfresh) {
    fs::create_directories(UserHive().parent_path());
    WriteBytes(UserHive(),
                   "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Twice]\n\"A\"=\"1\"\n\n"
                   "[HKEY_CURRENT_USER\\Software\\Else]\n\"C\"=\"3\"\n\n[HKEY_CURRENT_USER\\Software\\twice]\n\"B\"=\"2\"\n");
    // The write goes to Else, yet the whole file is rebuilt.
    HKEY key = Create(HKEY_CURRENT_USER, WIDE("Software\\Else"));
    ASSERT_EQ(SetString(key, WIDE("D"), WIDE("4")), ERROR_SUCCESS);
    RegCloseKey(key);
    // Twice and twice name one key because names ignore case. Their values merge under the first
    // spelling at the first position, the later section is dropped, and a blank line closes every
    // section.
    EXPECT_EQ(ReadBytes(UserHive()),
              "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Twice]\n\"A\"=\"1\"\n\"B\"=\"2\"\n\n"
              "[HKEY_CURRENT_USER\\Software\\Else]\n\"C\"=\"3\"\n\"D\"=\"4\"\n\n");
}

TEST_F(Registry, TextThatAQuotedStringCannotCarryIsWrittenAsHex) {
    HKEY key = Create(HKEY_CURRENT_USER, WIDE("Software\\Texts"));
    const std::vector<WString> texts = {WIDE("Gr\u00FC\u00DFe \U0001F600"), WIDE("two\nlines"), WIDE("tab\there"), WIDE(""), WIDE("][")};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const WString name{WIDE('v'), static_cast<WCHAR>(WIDE('0') + i)};
        ASSERT_EQ(SetString(key, name.c_str(), texts[i]), ERROR_SUCCESS);
    }
    const std::string file = ReadBytes(UserHive());
    // Non-ASCII text stays a quoted string, in UTF-8. The literal is split after \x9F because the
    // hex escape would otherwise take in the following e.
    EXPECT_NE(file.find("\"v0\"=\"Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80\"\n"), std::string::npos);
    // Text with a line break cannot sit on one quoted line, so it is written as hex(1).
    EXPECT_NE(file.find("\"v1\"=hex(1):"), std::string::npos);
    // Empty text is an empty quoted string, not hex.
    EXPECT_NE(file.find("\"v3\"=\"\"\n"), std::string::npos);
    RegCloseKey(key);
}

TEST_F(Registry, EveryCallSeesWhatOtherProcessesWrote) {
    HKEY key = Create(HKEY_CURRENT_USER, WIDE("Software\\Shared"));
    ASSERT_EQ(SetString(key, WIDE("Name"), WIDE("mine")), ERROR_SUCCESS);
    // Replacing the file while the handle stays open stands in for another process's write.
    WriteBytes(UserHive(),
                   "Windows Registry Editor Version 5.00\n\n"
                   "[HKEY_CURRENT_USER\\Software\\Shared]\n\"Name\"=\"theirs\"\n\"Added\"=dword:00000001\n");
    // The read returns the file's new value, not the one this handle set.
    EXPECT_EQ(GetString(key, WIDE("Name")), WIDE("theirs"));
    ASSERT_EQ(SetString(key, WIDE("Mine"), WIDE("too")), ERROR_SUCCESS);
    DWORD added = 0, size = sizeof added;
    // The write of Mine was merged into the file as it now stands, so Added, written only by the
    // other writer, survives it.
    EXPECT_EQ(RegQueryValueExW(key, WIDE("Added"), nullptr, nullptr, reinterpret_cast<BYTE*>(&added), &size), ERROR_SUCCESS);
    EXPECT_EQ(added, 1u);

    // The key removed by another writer: the handle reports it.
    WriteBytes(UserHive(), "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Else]\n");
    // The handle is still open, but its key has left the file. Both setting and querying report
    // kKeyDeleted instead of making the key again.
    EXPECT_EQ(SetString(key, WIDE("Name"), WIDE("again")), kKeyDeleted);
    EXPECT_EQ(RegQueryValueExW(key, WIDE("Name"), nullptr, nullptr, nullptr, &size), kKeyDeleted);
    RegCloseKey(key);
}

TEST_F(Registry, TheNextWriteRemovesWhatAKilledWriterLeft) {
    // Creating the key first writes the hive, and with it the folder the leftover is put in.
    HKEY key = Create(HKEY_CURRENT_USER, WIDE("Software\\Leftovers"));
    const fs::path leftover = UserHive().parent_path() / ".HKEY_CURRENT_USER.reg.tmp-4242-0-17";
    WriteBytes(leftover, "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Soft");
    ASSERT_EQ(SetDword(key, WIDE("Value"), 1), ERROR_SUCCESS);
    EXPECT_FALSE(fs::exists(leftover));
    // After the write, only the hive itself remains in the folder; the write's own temporary file
    // is gone too.
    EXPECT_EQ(std::distance(fs::directory_iterator(UserHive().parent_path()), {}), 1);
    RegCloseKey(key);
}

TEST_F(Registry, CorruptHiveReadsWhatItCanAndIsKeptBeforeItIsReplaced) {
    fs::create_directories(UserHive().parent_path());
    // Each line after Kept is broken in its own way: a line with no form, an unclosed quote, a bad
    // dword, a section without its closing bracket with a value under it, and bytes that are not
    // text.
    const std::string corrupt =
        "Windows Registry Editor Version 5.00\n\n"
        "[HKEY_CURRENT_USER\\Software\\Good]\n"
        "\"Kept\"=\"yes\"\n"
        "this line means nothing\n"
        "\"Broken\"=\"unterminated\n"
        "\"Bad\"=dword:xyz\n"
        "[HKEY_CURRENT_USER\\Software\\Half\n"
        "\"Orphan\"=\"lost\"\n"
        "\xFF\xFE garbage\n";
    WriteBytes(UserHive(), corrupt);

    HKEY good = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, WIDE("Software\\Good"), 0, KEY_ALL_ACCESS, &good), ERROR_SUCCESS);
    EXPECT_EQ(GetString(good, WIDE("Kept")), WIDE("yes"));
    // The unclosed string is not read as a value at all.
    EXPECT_EQ(GetString(good, WIDE("Broken")), std::nullopt);
    EXPECT_FALSE(fs::exists(UserHive().string() + ".unreadable"));  // reading changes nothing

    // The first write copies the file as it was to .unreadable, then writes only what could be
    // read: Good with Kept and Written. Everything else is left out.
    ASSERT_EQ(SetString(good, WIDE("Written"), WIDE("now")), ERROR_SUCCESS);
    EXPECT_EQ(ReadBytes(UserHive().string() + ".unreadable"), corrupt);
    EXPECT_EQ(ReadBytes(UserHive()),
              "Windows Registry Editor Version 5.00\n\n"
              "[HKEY_CURRENT_USER\\Software\\Good]\n"
              "\"Kept\"=\"yes\"\n"
              "\"Written\"=\"now\"\n\n");

    // The file now reads back whole: a further write keeps no second copy.
    fs::remove(UserHive().string() + ".unreadable");
    ASSERT_EQ(SetString(good, WIDE("More"), WIDE("x")), ERROR_SUCCESS);
    EXPECT_FALSE(fs::exists(UserHive().string() + ".unreadable"));
    RegCloseKey(good);
}

TEST_F(Registry, AFileWithoutTheHeaderIsKeptToo) {
    fs::create_directories(UserHive().parent_path());
    // Well-formed sections with no header line.
    WriteBytes(UserHive(), "[HKEY_CURRENT_USER\\Software\\NoHeader]\n\"A\"=\"1\"\n");
    HKEY key = Create(HKEY_CURRENT_USER, WIDE("Software\\NoHeader"));
    EXPECT_EQ(GetString(key, WIDE("A")), WIDE("1"));
    ASSERT_EQ(SetString(key, WIDE("B"), WIDE("2")), ERROR_SUCCESS);
    // The write does not count a headerless file as read whole, so it is kept aside like a corrupt
    // one. A still carries over into the new file.
    EXPECT_EQ(ReadBytes(UserHive().string() + ".unreadable"), "[HKEY_CURRENT_USER\\Software\\NoHeader]\n\"A\"=\"1\"\n");
    EXPECT_EQ(GetString(key, WIDE("A")), WIDE("1"));
    RegCloseKey(key);
}

TEST_F(Registry, UnreadableHiveReadsAsEmptyAndIsMovedAsideOnWrite) {
    // A folder in the place of the hive file cannot be read as one.
    fs::create_directories(UserHive());
    // The folder holds a file whose contents must survive being moved.
    WriteBytes(UserHive() / "inside", "user data");

    HKEY key = nullptr;
    // An unreadable hive reads as empty, so even Software is not found.
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, WIDE("Software"), 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    key = Create(HKEY_CURRENT_USER, WIDE("Software\\Fresh"));
    ASSERT_NE(key, nullptr);
    // Creating a key moves the whole folder to .unreadable, contents and all, and writes a regular
    // hive file in its place.
    EXPECT_EQ(ReadBytes(UserHive().string() + ".unreadable/inside"), "user data");
    EXPECT_TRUE(fs::is_regular_file(UserHive()));
    RegCloseKey(key);
}

TEST_F(Registry, MachineHiveFolderIsMadeOnFirstWrite) {
    // The machine folder named in the fixture does not exist yet.
    ASSERT_FALSE(fs::exists(folder.path() / "machine"));
    HKEY key = Create(HKEY_LOCAL_MACHINE, WIDE("Software\\Vendor"));
    ASSERT_NE(key, nullptr);
    EXPECT_TRUE(fs::is_regular_file(folder.path() / "machine/HKEY_LOCAL_MACHINE.reg"));
    // Only the hive of the root that was written is made; the classes hive stays absent.
    EXPECT_FALSE(fs::exists(ClassesHive()));
    RegCloseKey(key);
}

// Where the layer is stricter than Windows, which stores any bytes it is given: text always
// keeps a terminator, a DWORD is four bytes, and a null data pointer is a bad parameter.
TEST_F(Registry, StoredValuesAreWellFormed) {
    HKEY key = Create(HKEY_CURRENT_USER, WIDE("Software\\Sizes"));
    const WCHAR unterminated[] = {WIDE('x'), WIDE('y')};
    // Four bytes are the two characters without a terminator.
    ASSERT_EQ(RegSetValueExW(key, WIDE("Bare"), 0, REG_SZ, reinterpret_cast<const BYTE*>(unterminated), 4), ERROR_SUCCESS);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(key, WIDE("Bare"), nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    // The layer adds the terminator, so three characters, six bytes, are stored.
    EXPECT_EQ(size, 6u);

    const DWORD value = 5;
    // Two bytes cannot be a DWORD, so the write is refused.
    EXPECT_EQ(RegSetValueExW(key, WIDE("Short"), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 2),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegSetValueExW(key, WIDE("Null"), 0, REG_SZ, nullptr, 4), ERROR_INVALID_PARAMETER);
    RegCloseKey(key);
}

TEST_F(Registry, ADeletedValueLeavesTheFile) {
    HKEY key = Create(HKEY_CURRENT_USER, WIDE("Software\\Rights"));
    ASSERT_EQ(SetString(key, WIDE("Gone"), WIDE("soon")), ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteValueW(key, WIDE("Gone")), ERROR_SUCCESS);
    // Deleting rewrites the hive without the value, so even its name is gone from the file.
    EXPECT_EQ(ReadBytes(UserHive()).find("Gone"), std::string::npos);
    RegCloseKey(key);
}

TEST_F(Registry, OnlyTheUserAndMachineRootsAreOffered) {
    HKEY users = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000003u));  // HKEY_USERS
    HKEY result = nullptr;
    // A root the layer does not serve is refused as an invalid handle.
    EXPECT_EQ(RegOpenKeyExW(users, WIDE("x"), 0, KEY_READ, &result), ERROR_INVALID_HANDLE);
}

TEST_F(Registry, WithoutAHomeTheUserHiveCannotBeWritten) {
    // Both variables are removed for this test's scope, leaving no folder for the user hive.
    ScopedEnvironment noConfig("XDG_CONFIG_HOME", std::nullopt);
    ScopedEnvironment noHome("HOME", std::nullopt);
    HKEY key = nullptr;
    // Creating fails with ERROR_PATH_NOT_FOUND and hands back no key. Opening treats the missing
    // hive as empty and reports the key not found.
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, WIDE("Software\\X"), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(key, nullptr);
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, WIDE("Software\\X"), 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
}

TEST_F(Registry, AFolderThatCannotBeMadeFailsTheWriteAndLeavesNoFile) {
    // A regular file stands where the configuration folder would have to be made, so the folder
    // cannot be created.
    WriteBytes(folder.path() / "blocker", "a file where the configuration folder should be");
    ScopedEnvironment blocked("XDG_CONFIG_HOME", folder / "blocker");
    HKEY key = nullptr;
    // Any error will do, but the key must stay null and the blocking file must keep its bytes.
    EXPECT_NE(RegCreateKeyExW(HKEY_CURRENT_USER, WIDE("Software\\X"), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(key, nullptr);
    EXPECT_EQ(ReadBytes(folder.path() / "blocker"), "a file where the configuration folder should be");
}

}  // namespace
