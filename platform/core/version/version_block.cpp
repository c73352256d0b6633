// Builds VS_VERSIONINFO blocks in the documented binary layout.
#include "win32/version_block.h"

#include <cstring>
#include <string_view>

namespace {

// kBinary and kText are the header's type word: with kBinary the value length counts bytes, and
// with kText it counts WCHARs including the terminator.
constexpr WORD kBinary = 0;
constexpr WORD kText = 1;

// Appends zero bytes until the size is a multiple of 4. For example, a 6-byte header plus the key
// "A" and its terminator (4 bytes) makes 10 bytes, which is padded to 12.
void PadTo32Bits(std::vector<BYTE>& out) {
    while (out.size() % 4 != 0) out.push_back(0);
}

// Writes the low byte first whatever the host order, so 0x0409 becomes the bytes 09 04.
void AppendWord(std::vector<BYTE>& out, WORD value) {
    out.push_back(static_cast<BYTE>(value & 0xFF));
    out.push_back(static_cast<BYTE>(value >> 8));
}

// Writes each WCHAR as one 16-bit word and then a zero word, so "ab" takes 6 bytes.
void AppendText(std::vector<BYTE>& out, WStringView text) {
    for (WCHAR c : text) AppendWord(out, c);
    AppendWord(out, 0);
}

// One node; children are complete nodes. Every node starts on a 32-bit boundary of the
// block, so padding relative to the node is padding relative to the block.
std::vector<BYTE> Node(WStringView key, WORD type, WORD valueLength, const std::vector<BYTE>& value,
                       const std::vector<std::vector<BYTE>>& children) {
    // Reserves the three header words (length, value length, type), which are filled in at the end
    // once the total size is known.
    std::vector<BYTE> out(6, 0);
    AppendText(out, key);
    PadTo32Bits(out);
    out.insert(out.end(), value.begin(), value.end());
    for (const auto& child : children) {
        // Padding goes before each child and never after the last one, so a node's length does not
        // include any trailing padding.
        PadTo32Bits(out);
        out.insert(out.end(), child.begin(), child.end());
    }
    // The length covers the header, the key, all padding, the value and every child.
    const WORD total = static_cast<WORD>(out.size());
    out[0] = static_cast<BYTE>(total & 0xFF);
    out[1] = static_cast<BYTE>(total >> 8);
    out[2] = static_cast<BYTE>(valueLength & 0xFF);
    out[3] = static_cast<BYTE>(valueLength >> 8);
    out[4] = static_cast<BYTE>(type & 0xFF);
    out[5] = static_cast<BYTE>(type >> 8);
    return out;
}

// The value length counts characters with the terminator, so "1.0" gives 4 while its value takes 8
// bytes.
std::vector<BYTE> StringNode(const VersionString& s) {
    std::vector<BYTE> value;
    AppendText(value, s.value);
    return Node(s.name, kText, static_cast<WORD>(s.value.size() + 1), value, {});
}

}  // namespace

// The root's value is the fixed info as binary. StringFileInfo and VarFileInfo follow as children,
// each only when the content has them.
std::vector<BYTE> BuildVersionInfoBlock(const VersionInfoContent& content) {
    std::vector<std::vector<BYTE>> rootChildren;

    // Each table becomes a text node with no value whose children are its string nodes. An empty
    // list of tables gives no StringFileInfo at all.
    if (!content.stringTables.empty()) {
        std::vector<std::vector<BYTE>> tables;
        for (const auto& table : content.stringTables) {
            std::vector<std::vector<BYTE>> strings;
            for (const auto& s : table.strings) strings.push_back(StringNode(s));
            tables.push_back(Node(table.blockName, kText, 0, {}, strings));
        }
        rootChildren.push_back(Node(WIDE("StringFileInfo"), kText, 0, {}, tables));
    }

    // This tests whether translations are present, not whether the list is empty, so a present
    // empty list still yields a Translation node with a zero-length value.
    if (content.translations) {
        std::vector<BYTE> entries;
        // Each entry is a language word followed by a code-page word, 4 bytes per entry, so two
        // entries give a value length of 8.
        for (const auto& t : *content.translations) {
            AppendWord(entries, t.language);
            AppendWord(entries, t.codePage);
        }
        const auto translation = Node(WIDE("Translation"), kBinary, static_cast<WORD>(entries.size()), entries, {});
        rootChildren.push_back(Node(WIDE("VarFileInfo"), kText, 0, {}, {translation}));
    }

    // The fixed structure is copied byte for byte in host memory order, unlike the header words,
    // which are written low byte first.
    std::vector<BYTE> fixed(sizeof(VS_FIXEDFILEINFO));
    std::memcpy(fixed.data(), &content.fixed, sizeof(VS_FIXEDFILEINFO));
    return Node(WIDE("VS_VERSION_INFO"), kBinary, static_cast<WORD>(fixed.size()), fixed, rootChildren);
}
