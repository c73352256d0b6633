// The program's version resource (RT_VERSION, id 1, U.S. English): where its company and
// internal name, and so its settings and log folders, and the version it reports come from.
#include "win32/api.h"
#include "win32/resource_registry.h"
#include "win32/version_block.h"

namespace {

// The tests look the block up as id 1 of RT_VERSION.
constexpr WORD kVersionResourceId = 1;
constexpr WORD kLanguageUsEnglish = 0x0409;
// Together with the language, this gives the key "040904B0", which the string table's name below
// must match.
constexpr WORD kCodePageUnicode = 0x04B0;

VersionInfoContent ProgramVersionInfo() {
    VersionInfoContent content;
    // Tests expect 0x00010001 here, so the first argument is the high word: file version 1.1.1.0.
    content.fixed.dwFileVersionMS = MakeVersionWord(1, 1);
    content.fixed.dwFileVersionLS = MakeVersionWord(1, 0);
    content.fixed.dwProductVersionMS = MakeVersionWord(1, 1);
    content.fixed.dwProductVersionLS = MakeVersionWord(1, 0);
    // The tests expect this mask to read 0x3F.
    content.fixed.dwFileFlagsMask = VS_FFI_FILEFLAGSMASK;
    content.fixed.dwFileFlags = 0;
    content.fixed.dwFileOS = VOS_NT_WINDOWS32;
    content.fixed.dwFileType = VFT_APP;
    content.stringTables = {VersionStringTable{WIDE("040904B0"),
                                               {
                                                   {WIDE("CompanyName"), WIDE("Quendris")},
                                                   {WIDE("FileDescription"), WIDE("Pelmarin")},
                                                   {WIDE("FileVersion"), WIDE("1.1.1")},
                                                   {WIDE("InternalName"), WIDE("Pelmarin.exe")},
                                                   {WIDE("OriginalFilename"), WIDE("Pelmarin.exe")},
                                                   {WIDE("ProductName"), WIDE("Pelmarin")},
                                                   {WIDE("ProductVersion"), WIDE("1.1.1")},
                                               }}};
    // The only translation; with one entry the lookup uses its table whatever the user's language
    // is, as the tests show.
    content.translations = std::vector<VersionTranslation>{{kLanguageUsEnglish, kCodePageUnicode}};
    return content;
}

// Runs during static initialization, so the block is registered before main; the flag itself is
// never read.
[[maybe_unused]] const bool registered = [] {
    RegisterResource(RT_VERSION, kVersionResourceId, kLanguageUsEnglish, BuildVersionInfoBlock(ProgramVersionInfo()));
    return true;
}();

}  // namespace
