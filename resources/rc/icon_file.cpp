/*
 * Rebuilds .ico files from icon resources. IconFileFromGroup pairs a group directory's entries
 * with the images it names. IconFileFromImage derives a lone image's entry from its PNG or DIB
 * header. Both hand their entries and images to IconFile, which writes the file directory followed
 * by the image bytes. Every read is bounds-checked, so short or inconsistent input throws
 * ScriptError instead of yielding a partial file.
 */
#include "resources/rc/icon_file.h"

#include "resources/rc/script_text.h"

namespace rc {
namespace {

// The header common to both directories: reserved, type and count, two bytes each.
constexpr std::size_t kDirectorySize = 6;
constexpr std::size_t kGroupEntrySize = 14;  // GRPICONDIRENTRY: ends with a WORD id
constexpr std::size_t kFileEntrySize = 16;   // ICONDIRENTRY: ends with a DWORD file offset

// The entry fields that the group form and the file form share; IconFile always writes the
// reserved byte as zero.
struct Entry {
    BYTE width, height, colors;
    WORD planes, bitCount;
};

// Reads 1 to 4 bytes little-endian, starting with the most significant byte so that each shift
// makes room for the next. For example, bytes 0x34 0x12 with bytes=2 give 0x1234.
DWORD ReadLittle(const std::vector<BYTE>& data, std::size_t at, int bytes) {
    if (at + bytes > data.size()) throw ScriptError("icon data cut short");
    DWORD value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | data[at + i];
    return value;
}

DWORD ReadBig32(const std::vector<BYTE>& data, std::size_t at) {
    if (at + 4 > data.size()) throw ScriptError("icon image cut short");
    return (DWORD{data[at]} << 24) | (DWORD{data[at + 1]} << 16) | (DWORD{data[at + 2]} << 8) | data[at + 3];
}

// Writes the low `bytes` bytes of value, least significant first; any higher bytes are dropped.
void Append(std::vector<BYTE>& out, DWORD value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<BYTE>(value >> (8 * i)));
}

// A size of 256 is written as 0 in both directories.
BYTE SizeByte(DWORD pixels) {
    if (pixels == 0 || pixels > 256) throw ScriptError("icon image of " + std::to_string(pixels) + " pixels");
    return static_cast<BYTE>(pixels == 256 ? 0 : pixels);
}

Entry EntryOfImage(const std::vector<BYTE>& image) {
    static const BYTE kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (image.size() >= 8 && std::equal(kPng, kPng + 8, image.begin())) {
        // IHDR: width and height (big-endian), bit depth, colour type.
        if (ReadBig32(image, 12) != 0x49484452) throw ScriptError("PNG icon image without IHDR first");
        // IHDR data begins at offset 16, after the 8-byte signature and the chunk's 4-byte length
        // and 4-byte type.
        const DWORD width = ReadBig32(image, 16), height = ReadBig32(image, 20);
        const BYTE depth = image.at(24), colourType = image.at(25);
        // Channels per pixel by PNG colour type: RGBA 4, RGB 3, grey with alpha 2, grey or palette
        // 1. For example, 8-bit RGBA gives a bit count of 32.
        const int channels = colourType == 6 ? 4 : colourType == 2 ? 3 : colourType == 4 ? 2 : 1;
        return {SizeByte(width), SizeByte(height), 0, 1, static_cast<WORD>(depth * channels)};
    }
    // A DIB: BITMAPINFOHEADER, whose height counts the colour and the mask rows.
    if (ReadLittle(image, 0, 4) < 40) throw ScriptError("icon image neither PNG nor DIB");
    // The header height counts both the colour rows and the mask rows, so a 32x32 image stores 64
    // and is halved here.
    const DWORD width = ReadLittle(image, 4, 4), height = ReadLittle(image, 8, 4) / 2;
    const WORD planes = static_cast<WORD>(ReadLittle(image, 12, 2));
    const WORD bitCount = static_cast<WORD>(ReadLittle(image, 14, 2));
    // Only palettes under 8 bits get a colour count, so 4 bits gives 16. A count of 256 would not
    // fit in a byte, so 8 bits and above write 0.
    const BYTE colors = bitCount < 8 ? static_cast<BYTE>(1u << bitCount) : 0;
    return {SizeByte(width), SizeByte(height), colors, planes, bitCount};
}

std::vector<BYTE> IconFile(const std::vector<Entry>& entries, const std::vector<std::vector<BYTE>>& images) {
    std::vector<BYTE> out;
    Append(out, 0, 2);
    Append(out, 1, 2);  // type 1: icon
    Append(out, static_cast<DWORD>(entries.size()), 2);
    // The first image starts after the 6-byte header and one 16-byte entry per image. With two
    // images, the first starts at 38 and the second at 38 plus the first image's size.
    DWORD offset = static_cast<DWORD>(kDirectorySize + kFileEntrySize * entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        out.push_back(e.width);
        out.push_back(e.height);
        out.push_back(e.colors);
        out.push_back(0);
        Append(out, e.planes, 2);
        Append(out, e.bitCount, 2);
        Append(out, static_cast<DWORD>(images[i].size()), 4);
        Append(out, offset, 4);
        offset += static_cast<DWORD>(images[i].size());
    }
    // Images are appended in entry order, which matches the offsets computed above.
    for (const auto& image : images) out.insert(out.end(), image.begin(), image.end());
    return out;
}

}  // namespace

std::vector<WORD> ImagesOfGroup(const std::vector<BYTE>& group) {
    // Only the type word at offset 2 is checked; the reserved word at offset 0 is not read.
    if (ReadLittle(group, 2, 2) != 1) throw ScriptError("group icon directory of another type");
    const DWORD count = ReadLittle(group, 4, 2);
    std::vector<WORD> ids;
    for (DWORD i = 0; i < count; ++i)
        ids.push_back(static_cast<WORD>(ReadLittle(group, kDirectorySize + i * kGroupEntrySize + 12, 2)));
    return ids;
}

std::vector<BYTE> IconFileFromGroup(const std::vector<BYTE>& group, const std::vector<std::vector<BYTE>>& images) {
    const std::vector<WORD> ids = ImagesOfGroup(group);
    // Entry i is paired with images[i], so the caller must supply exactly one image per id, in the
    // directory's order.
    if (ids.size() != images.size()) throw ScriptError("group icon directory and images disagree");
    std::vector<Entry> entries;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const std::size_t at = kDirectorySize + i * kGroupEntrySize;
        // The byte count at entry offset 8 must match the supplied image; otherwise the offsets in
        // the file would point to the wrong place.
        if (ReadLittle(group, at + 8, 4) != images[i].size())
            throw ScriptError("group icon entry " + std::to_string(i) + " gives another image size");
        // Width, height, colour count, planes (offset 4) and bit count (offset 6) are copied
        // unchanged; only the trailing id is replaced, by a file offset, in IconFile.
        entries.push_back({group[at], group[at + 1], group[at + 2], static_cast<WORD>(ReadLittle(group, at + 4, 2)),
                           static_cast<WORD>(ReadLittle(group, at + 6, 2))});
    }
    return IconFile(entries, images);
}

std::vector<BYTE> IconFileFromImage(const std::vector<BYTE>& image) {
    return IconFile({EntryOfImage(image)}, {image});
}

}  // namespace rc
