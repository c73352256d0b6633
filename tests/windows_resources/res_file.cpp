/*
 * Parses the binary formats windres produces: the .res container of resource entries and the
 * payloads the tests inspect, namely extended dialog templates, standard menu templates, string
 * table blocks and icon groups. Reader is a bounds-checked little-endian cursor over a borrowed
 * byte vector. Every parser builds one over its input and throws std::runtime_error on data that
 * runs short or has an unexpected header. ReadResFile yields the entries, Find picks one by
 * numeric type and id, and the test passes its data to the matching reader.
 */
#include "windows_resources/res_file.h"

namespace res {
namespace {

class Reader {
public:
    // data_ is a reference, so the vector must outlive the Reader.
    Reader(const std::vector<BYTE>& data, std::size_t at = 0) : data_(data), at_(at) {}

    // Assembles little-endian values from the highest byte down; bytes 0x64 0x86 give 0x8664. When
    // too few bytes remain it throws before moving the cursor.
    DWORD Read(int bytes) {
        if (at_ + static_cast<std::size_t>(bytes) > data_.size()) throw std::runtime_error("data cut short");
        DWORD value = 0;
        for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | data_[at_ + static_cast<std::size_t>(i)];
        at_ += static_cast<std::size_t>(bytes);
        return value;
    }
    WORD Word() { return static_cast<WORD>(Read(2)); }
    DWORD Dword() { return Read(4); }
    short Short() { return static_cast<short>(Word()); }

    // Reads UTF-16 units up to a zero terminator. The terminator is consumed and not stored.
    WString Text() {
        WString text;
        for (WORD c; (c = Word()) != 0;) text += static_cast<WCHAR>(c);
        return text;
    }
    // sz_Or_Ord: 0 for none, 0xFFFF and an ordinal, or a string.
    NameOrId NameOrOrdinal() {
        NameOrId value;
        const WORD first = Word();
        if (first == 0xFFFF) {
            value.number = Word();
        } else if (first != 0) {
            // The first unit has already been consumed and is part of the string, so it is stored
            // before the rest is read.
            value.name += static_cast<WCHAR>(first);
            value.name += Text();
        }
        return value;
    }
    void Seek(std::size_t at) { at_ = at; }
    // Rounds the cursor up to a multiple of to: position 13 with to 4 becomes 16, and 16 stays 16.
    void Align(std::size_t to) { at_ = (at_ + to - 1) / to * to; }
    std::size_t At() const { return at_; }
    bool AtEnd() const { return at_ >= data_.size(); }

private:
    const std::vector<BYTE>& data_;
    std::size_t at_;
};

// Numbers 0x80 to 0x85 are the predefined control class atoms. Any other number becomes "#" and
// its decimal value, e.g. 0x86 gives "#134".
WString ClassName(const NameOrId& cls) {
    if (!cls.name.empty()) return cls.name;
    switch (cls.number) {
    case 0x80: return WIDE("BUTTON");
    case 0x81: return WIDE("EDIT");
    case 0x82: return WIDE("STATIC");
    case 0x83: return WIDE("LISTBOX");
    case 0x84: return WIDE("SCROLLBAR");
    case 0x85: return WIDE("COMBOBOX");
    default: {
        const std::string number = "#" + std::to_string(cls.number);
        return WString(number.begin(), number.end());
    }
    }
}

constexpr WORD kMfPopup = 0x10, kMfEnd = 0x80, kMfSeparator = 0x800;

// Reads one menu level recursively. A popup item has no id and is followed by its own items. The
// end flag on an item closes its level, and a popup's end flag closes the outer level only after
// its submenu has been read. An item counts as a separator when it has the separator flag, or when
// its id is 0 and its text is empty.
std::vector<MenuItem> ReadMenuItems(Reader& reader) {
    std::vector<MenuItem> items;
    for (;;) {
        MenuItem item;
        const WORD flags = reader.Word();
        if (flags & kMfPopup) {
            item.text = reader.Text();
            item.popup = ReadMenuItems(reader);
        } else {
            item.id = reader.Word();
            item.text = reader.Text();
            item.separator = (flags & kMfSeparator) || (item.id == 0 && item.text.empty());
        }
        items.push_back(std::move(item));
        if (flags & kMfEnd) return items;
    }
}

}  // namespace

// Each entry is a header (data size, header size, type, name, then fixed fields aligned to 4)
// followed by its data, padded to 4 bytes. Checking the header size catches a misread type or
// name. Throwing when the data runs past the file end prevents a copy beyond the buffer.
std::vector<Resource> ReadResFile(const std::vector<BYTE>& file) {
    std::vector<Resource> resources;
    Reader reader(file);
    while (!reader.AtEnd()) {
        const std::size_t start = reader.At();
        const DWORD dataSize = reader.Dword();
        const DWORD headerSize = reader.Dword();
        Resource r;
        r.type = reader.NameOrOrdinal();
        r.name = reader.NameOrOrdinal();
        reader.Align(4);
        reader.Dword();  // data version
        reader.Word();   // memory flags
        r.language = reader.Word();
        reader.Dword();  // version
        reader.Dword();  // characteristics
        if (reader.At() != start + headerSize) throw std::runtime_error("resource header of a wrong size");
        if (start + headerSize + dataSize > file.size()) throw std::runtime_error("resource data cut short");
        r.data.assign(file.begin() + static_cast<std::ptrdiff_t>(start + headerSize),
                      file.begin() + static_cast<std::ptrdiff_t>(start + headerSize + dataSize));
        reader.Seek(start + headerSize + dataSize);
        reader.Align(4);
        // The file begins with an empty entry that only marks the format.
        if (!(dataSize == 0 && r.type.name.empty() && r.type.number == 0)) resources.push_back(std::move(r));
    }
    return resources;
}

// Only numbered types and names match; the first matching entry is returned.
const Resource* Find(const std::vector<Resource>& resources, WORD type, WORD id) {
    for (const Resource& r : resources)
        if (r.type.name.empty() && r.type.number == type && r.name.name.empty() && r.name.number == id) return &r;
    return nullptr;
}

Dialog ReadDialogEx(const std::vector<BYTE>& data) {
    Reader reader(data);
    // An extended template begins with version 1 and then 0xFFFF. The || stops after the first
    // word when the version is wrong, which throws either way.
    if (reader.Word() != 1 || reader.Word() != 0xFFFF) throw std::runtime_error("not an extended dialog template");
    Dialog d;
    reader.Dword();  // help id
    d.exStyle = reader.Dword();
    d.style = reader.Dword();
    const WORD count = reader.Word();
    d.x = reader.Short();
    d.y = reader.Short();
    d.cx = reader.Short();
    d.cy = reader.Short();
    const NameOrId menu = reader.NameOrOrdinal();
    if (!menu.name.empty()) throw std::runtime_error("a menu named by text");
    d.menu = menu.number;
    reader.NameOrOrdinal();  // window class
    d.caption = reader.Text();
    constexpr DWORD kSetFont = 0x40;
    // The font fields are present only when the style has the set-font bit.
    if (d.style & kSetFont) {
        d.pointSize = reader.Word();
        reader.Word();  // weight
        reader.Read(1);  // italic
        reader.Read(1);  // character set
        d.font = reader.Text();
    }
    for (WORD i = 0; i < count; ++i) {
        // Each control item starts on a 4-byte boundary after the text or creation data that
        // precede it.
        reader.Align(4);
        Control c;
        reader.Dword();  // help id
        c.exStyle = reader.Dword();
        c.style = reader.Dword();
        c.x = reader.Short();
        c.y = reader.Short();
        c.cx = reader.Short();
        c.cy = reader.Short();
        // The extended format stores the control id as a 32-bit value.
        c.id = static_cast<int>(reader.Dword());
        c.className = ClassName(reader.NameOrOrdinal());
        const NameOrId text = reader.NameOrOrdinal();
        if (text.name.empty() && text.number != 0) throw std::runtime_error("control text given as an ordinal");
        c.text = text.name;
        // The creation data is skipped byte by byte. Its length counts bytes, so a dialog with
        // none reads just this word.
        const WORD extra = reader.Word();
        for (WORD b = 0; b < extra; ++b) reader.Read(1);
        d.controls.push_back(std::move(c));
    }
    return d;
}

// A standard menu template starts with version 0 and a count of header bytes to skip before the
// first item.
std::vector<MenuItem> ReadMenu(const std::vector<BYTE>& data) {
    Reader reader(data);
    if (reader.Word() != 0) throw std::runtime_error("not a standard menu template");
    const WORD headerSize = reader.Word();
    for (WORD i = 0; i < headerSize; ++i) reader.Read(1);
    return ReadMenuItems(reader);
}

// Each of the block's 16 entries is a count of UTF-16 units with no terminator, so reaching an
// entry means skipping all the ones before it. For entry 2, the reader skips entries 0 and 1 and
// then reads the length-prefixed text of entry 2. An empty slot is a zero count.
WString ReadStringEntry(const std::vector<BYTE>& block, unsigned entry) {
    Reader reader(block);
    for (unsigned i = 0; i < entry; ++i) {
        const WORD length = reader.Word();
        for (WORD c = 0; c < length; ++c) reader.Word();
    }
    WString text;
    const WORD length = reader.Word();
    for (WORD c = 0; c < length; ++c) text += static_cast<WCHAR>(reader.Word());
    return text;
}

// The header is a reserved word, type 1 for icons and an entry count. Each entry's imageId names
// the separate icon resource that holds its image bytes.
std::vector<GroupIconEntry> ReadGroupIcon(const std::vector<BYTE>& data) {
    Reader reader(data);
    reader.Word();
    if (reader.Word() != 1) throw std::runtime_error("not an icon group");
    std::vector<GroupIconEntry> entries(reader.Word());
    for (GroupIconEntry& e : entries) {
        e.width = static_cast<BYTE>(reader.Read(1));
        e.height = static_cast<BYTE>(reader.Read(1));
        reader.Read(1);  // colour count
        reader.Read(1);  // reserved
        reader.Word();   // planes
        e.bitCount = reader.Word();
        e.bytes = reader.Dword();
        e.imageId = reader.Word();
    }
    return entries;
}

}  // namespace res
