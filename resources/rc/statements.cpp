/*
 * Builds resource script statements: DIALOGEX with its controls, MENU with nested popups,
 * STRINGTABLE from a raw string block, LANGUAGE, and file references for icons and other types.
 * Every text goes through QuoteText and every style through Hex. The checks that throw ScriptError
 * keep out anything that would not compile back to the registered form.
 */
#include "resources/rc/statements.h"

#include "resources/rc/script_text.h"
#include "win32/constants.h"

namespace rc {
namespace {

std::string Decimal(long value) { return std::to_string(value); }

// Indents two spaces per depth level. The separator flag is tested first, and an item with
// children becomes a POPUP whose own id is never written.
void AppendMenuItems(std::string& out, const std::vector<MenuTemplateItem>& items, int depth) {
    const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
    for (const MenuTemplateItem& item : items) {
        if (item.separator) {
            out += indent + "MENUITEM SEPARATOR\n";
        } else if (!item.popup.empty()) {
            out += indent + "POPUP " + QuoteText(item.text) + "\n" + indent + "BEGIN\n";
            AppendMenuItems(out, item.popup, depth + 1);
            out += indent + "END\n";
        } else {
            out += indent + "MENUITEM " + QuoteText(item.text) + ", " + Decimal(item.id) + "\n";
        }
    }
}

}  // namespace

std::string LanguageStatement(WORD language) {
    // The primary language sits in the low 10 bits and the sublanguage above them, so 0x0409 gives
    // LANGUAGE 0x9, 0x1.
    return "LANGUAGE " + Hex(language & 0x3FF) + ", " + Hex(language >> 10) + "\n";
}

ControlClass ClassOf(const ControlTemplate& control) {
    // Every control gets WS_CHILD and WS_VISIBLE, and its kind supplies the button style, so
    // templates list only the extra styles.
    const DWORD base = control.style | WS_CHILD | WS_VISIBLE;
    switch (control.kind) {
    case ControlKind::Edit: return {"EDIT", base};
    case ControlKind::Static: return {"STATIC", base};
    case ControlKind::DefaultButton: return {"BUTTON", base | BS_DEFPUSHBUTTON};
    case ControlKind::RadioButton: return {"BUTTON", base | BS_AUTORADIOBUTTON};
    case ControlKind::CheckBox: return {"BUTTON", base | BS_AUTOCHECKBOX};
    case ControlKind::GroupBox: return {"BUTTON", base | BS_GROUPBOX};
    case ControlKind::Button: return {"BUTTON", base | BS_PUSHBUTTON};
    }
    // Reached only for a kind value outside the cases above.
    throw ScriptError("control " + Decimal(control.id) + " of an unknown kind");
}

std::string DialogStatement(WORD id, const DialogTemplate& dialog) {
    std::string out = Decimal(id) + " DIALOGEX " + Decimal(dialog.x) + ", " + Decimal(dialog.y) + ", " +
                      Decimal(dialog.cx) + ", " + Decimal(dialog.cy) + "\n";
    // The compiler adds WS_CAPTION for a caption and DS_SETFONT for a font, and the font is
    // in the compiled template only with DS_SETFONT: a style that disagrees would not come
    // out as registered.
    const bool setFont = (dialog.style & DS_SETFONT) != 0;
    if (!dialog.caption.empty() && !(dialog.style & WS_CAPTION))
        throw ScriptError("dialog " + Decimal(id) + " has a caption but no WS_CAPTION");
    // Throws both for a font without DS_SETFONT and for DS_SETFONT without a font.
    if (dialog.fontName.empty() == setFont)
        throw ScriptError("dialog " + Decimal(id) +
                          (setFont ? " has DS_SETFONT but no font" : " has a font but no DS_SETFONT"));
    if (!dialog.caption.empty()) out += "CAPTION " + QuoteText(dialog.caption) + "\n";
    if (!dialog.fontName.empty())
        out += "FONT " + Decimal(dialog.fontSize) + ", " + QuoteText(dialog.fontName) + ", 0, 0, 1\n";
    // The style is written whole, including any bits that the compiler would also add for CAPTION
    // or FONT.
    out += "STYLE " + Hex(dialog.style) + "\n";
    if (dialog.exStyle != 0) out += "EXSTYLE " + Hex(dialog.exStyle) + "\n";
    if (dialog.menu != 0) out += "MENU " + Decimal(dialog.menu) + "\n";
    out += "BEGIN\n";
    for (const ControlTemplate& control : dialog.controls) {
        const ControlClass cls = ClassOf(control);
        // Every control uses the generic CONTROL form with an explicit class and full style. For
        // example, OK becomes CONTROL "OK", 1, "BUTTON", 0x50010001, 42, 83, 50, 14.
        out += "  CONTROL " + QuoteText(control.text) + ", " + Decimal(control.id) + ", \"" + cls.className +
               "\", " + Hex(cls.style) + ", " + Decimal(control.x) + ", " + Decimal(control.y) + ", " +
               Decimal(control.cx) + ", " + Decimal(control.cy) + "\n";
    }
    return out + "END\n";
}

std::string MenuStatement(WORD id, const std::vector<MenuTemplateItem>& bar) {
    std::string out = Decimal(id) + " MENU\nBEGIN\n";
    AppendMenuItems(out, bar, 1);
    return out + "END\n";
}

std::map<UINT, WString> StringsOfBlock(WORD blockId, const std::vector<BYTE>& block) {
    std::map<UINT, WString> strings;
    // Block n holds string ids (n-1)*16 to (n-1)*16+15, so block 0 has no ids.
    if (blockId == 0) throw ScriptError("string block 0");
    std::size_t at = 0;
    auto word = [&] {
        if (at + 2 > block.size()) throw ScriptError("string block " + Decimal(blockId) + " is cut short");
        const WORD value = static_cast<WORD>(block[at] | (block[at + 1] << 8));
        at += 2;
        return value;
    };
    // A block holds 16 counted strings, each a length word followed by that many UTF-16 units with
    // no terminator. A short block throws, and bytes after the 16th entry are ignored.
    for (UINT entry = 0; entry < 16; ++entry) {
        const WORD length = word();
        WString text;
        for (WORD i = 0; i < length; ++i) text += static_cast<WCHAR>(word());
        // Zero-length entries are skipped. For example, entry 3 of block 2 is string 19.
        if (!text.empty()) strings[(blockId - 1u) * 16u + entry] = std::move(text);
    }
    return strings;
}

std::string StringTableStatement(const std::map<UINT, WString>& strings) {
    std::string out = "STRINGTABLE\nBEGIN\n";
    for (const auto& [id, text] : strings) out += "  " + Decimal(id) + ", " + QuoteText(text) + "\n";
    return out + "END\n";
}

std::string FileStatement(WORD id, WORD type, const std::string& fileName) {
    // Each byte of the name becomes one UTF-16 unit; the names this program generates are ASCII.
    return Decimal(id) + " " + Decimal(type) + " " + QuoteText(WString(fileName.begin(), fileName.end())) + "\n";
}

std::string IconStatement(WORD id, const std::string& fileName) {
    return Decimal(id) + " ICON " + QuoteText(WString(fileName.begin(), fileName.end())) + "\n";
}

}  // namespace rc
