// VERSIONINFO from the binary block: the fixed part, the string tables and the translations.
#include <cstring>

#include "resources/rc/script_text.h"
#include "resources/rc/statements.h"
#include "win32/version_block.h"

namespace rc {
namespace {

// One node of the block: WORD length, WORD value length, WORD type, the key, padding to a
// 32-bit boundary, the value, padding, then the children up to the node's length.
struct Node {
    // The name, read as 16-bit units from six bytes past the node's start up to the first zero
    // unit; the zero is not kept.
    WString key;
    // Counted in bytes for a binary node and in characters for a text node (type 1), so callers
    // must size the value themselves, as the StringFileInfo loop does.
    WORD valueLength = 0;
    WORD type = 0;
    std::size_t valueAt = 0;  // offset of the value in the block
    std::size_t childrenAt = 0;
    // One past the node's last byte (start plus its length word), not rounded up: Children aligns
    // it before reading a sibling.
    std::size_t end = 0;
};

// Reads little-endian fields from a block it only refers to, so the vector must outlive the
// reader; every failed check throws ScriptError through Fail.
class BlockReader {
public:
    explicit BlockReader(const std::vector<BYTE>& block) : block_(block) {}

    WORD Word(std::size_t at) const {
        // Also rejects a word that would start on the block's last byte, so a truncated field
        // never reads past the vector.
        if (at + 2 > block_.size()) Fail("a field lies beyond its end");
        // Low byte first: the bytes 0x34, 0x12 give 0x1234.
        return static_cast<WORD>(block_[at] | (block_[at + 1] << 8));
    }

    // Rounds up to a multiple of 4: 5 becomes 8, and 8 stays 8.
    static std::size_t Aligned(std::size_t at) { return (at + 3) & ~std::size_t{3}; }

    Node Read(std::size_t at, std::size_t limit) const {
        Node node;
        // The three header words are read before the length is checked, so a block shorter than
        // six bytes fails in Word rather than here.
        const WORD length = Word(at);
        node.valueLength = Word(at + 2);
        node.type = Word(at + 4);
        // A length under 6 cannot hold the header, and a node must end inside its parent (for the
        // root, inside the block).
        if (length < 6 || at + length > limit) Fail("a node's length does not fit its parent");
        node.end = at + length;
        std::size_t p = at + 6;
        // Leaves p on the key's zero unit.
        for (WORD c; (c = Word(p)) != 0; p += 2) node.key += static_cast<WCHAR>(c);
        // For the root, key "VS_VERSION_INFO" (15 units) starts at 6, its zero sits at 36, and the
        // value begins at Aligned(38) = 40.
        node.valueAt = Aligned(p + 2);
        return node;
    }

    // Children start after the value (bytes for binary nodes, characters for text ones).
    std::vector<Node> Children(Node& node, std::size_t valueBytes) const {
        std::vector<Node> children;
        // The first child follows the value, padded to 32 bits; each later one starts at the
        // aligned end of the previous one, until the parent's end is reached.
        for (std::size_t at = Aligned(node.valueAt + valueBytes); at < node.end;) {
            // Passing node.end as the limit makes a child that overruns its parent fail.
            Node child = Read(at, node.end);
            // Aligning can step past node.end when the last child is not padded, which also ends
            // the loop.
            at = Aligned(child.end);
            children.push_back(std::move(child));
        }
        return children;
    }

    // Stops at valueLength characters or at the first zero unit, so a counted terminator is not
    // copied.
    WString Text(const Node& node) const {
        WString text;
        for (WORD i = 0; i < node.valueLength; ++i) {
            const WORD c = Word(node.valueAt + 2u * i);
            if (c == 0) break;
            text += static_cast<WCHAR>(c);
        }
        return text;
    }

    [[noreturn]] static void Fail(const std::string& why) { throw ScriptError("version block: " + why); }

private:
    const std::vector<BYTE>& block_;
};

// Each DWORD holds two 16-bit parts, high first: 0x00010001 and 0x00010000 give "1,1,1,0".
std::string Dotted(DWORD ms, DWORD ls) {
    return std::to_string(ms >> 16) + "," + std::to_string(ms & 0xFFFF) + "," + std::to_string(ls >> 16) + "," +
           std::to_string(ls & 0xFFFF);
}

// Both checks run before any text is built, so a bad fixed part yields no statement at all.
std::string FixedPart(const VS_FIXEDFILEINFO& f) {
    if (f.dwSignature != VS_FFI_SIGNATURE) BlockReader::Fail("the fixed part lacks its signature");
    if (f.dwFileDateMS != 0 || f.dwFileDateLS != 0) BlockReader::Fail("a file date, which a script cannot give");
    return "FILEVERSION " + Dotted(f.dwFileVersionMS, f.dwFileVersionLS) + "\nPRODUCTVERSION " +
           Dotted(f.dwProductVersionMS, f.dwProductVersionLS) + "\nFILEFLAGSMASK " + Hex(f.dwFileFlagsMask) +
           "\nFILEFLAGS " + Hex(f.dwFileFlags) + "\nFILEOS " + Hex(f.dwFileOS) + "\nFILETYPE " + Hex(f.dwFileType) +
           "\nFILESUBTYPE " + Hex(f.dwFileSubtype) + "\n";
}

}  // namespace

std::string VersionStatement(WORD id, const std::vector<BYTE>& block) {
    BlockReader reader(block);
    Node root = reader.Read(0, block.size());
    if (root.key != WIDE("VS_VERSION_INFO")) BlockReader::Fail("the root is not VS_VERSION_INFO");
    // The root's value must be exactly one VS_FIXEDFILEINFO and lie wholly inside the root.
    if (root.valueLength != sizeof(VS_FIXEDFILEINFO) || root.valueAt + sizeof(VS_FIXEDFILEINFO) > root.end)
        BlockReader::Fail("no fixed part");
    VS_FIXEDFILEINFO fixed;
    // Copied byte by byte into a local struct instead of reading the struct through a pointer into
    // the byte vector.
    std::memcpy(&fixed, block.data() + root.valueAt, sizeof fixed);

    std::string out = std::to_string(id) + " VERSIONINFO\n" + FixedPart(fixed) + "BEGIN\n";
    // The root's children start after the fixed part. Any child other than StringFileInfo or
    // VarFileInfo fails the whole statement.
    for (Node& child : reader.Children(root, sizeof(VS_FIXEDFILEINFO))) {
        if (child.key == WIDE("StringFileInfo")) {
            out += "  BLOCK \"StringFileInfo\"\n  BEGIN\n";
            // These nodes carry no value, so their children start right after the key (zero value
            // bytes).
            for (Node& table : reader.Children(child, 0)) {
                out += "    BLOCK " + QuoteText(table.key) + "\n    BEGIN\n";
                for (Node& value : reader.Children(table, 0)) {
                    // A text value counts characters, each two bytes: 6 characters are 12 bytes.
                    const std::size_t bytes = value.type == 1 ? 2u * value.valueLength : value.valueLength;
                    (void)reader.Children(value, bytes);  // strings have no children; checks the layout
                    out += "      VALUE " + QuoteText(value.key) + ", " + QuoteText(reader.Text(value)) + "\n";
                }
                out += "    END\n";
            }
            out += "  END\n";
        } else if (child.key == WIDE("VarFileInfo")) {
            out += "  BLOCK \"VarFileInfo\"\n  BEGIN\n";
            for (Node& var : reader.Children(child, 0)) {
                // Here valueLength is in bytes, and each translation is two words: 4 bytes gives
                // one entry.
                if (var.valueLength == 0 || var.valueLength % 4 != 0)
                    BlockReader::Fail("a translation array that is empty or not whole entries");
                out += "    VALUE " + QuoteText(var.key);
                // The language is written in hexadecimal and the code page in decimal: code page
                // 0x04B0 prints as 1200.
                for (std::size_t at = var.valueAt; at < var.valueAt + var.valueLength; at += 4)
                    out += ", " + Hex(reader.Word(at)) + ", " + std::to_string(reader.Word(at + 2));
                out += "\n";
            }
            out += "  END\n";
        } else {
            BlockReader::Fail("an unknown child node");
        }
    }
    return out + "END\n";
}

}  // namespace rc
