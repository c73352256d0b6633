/*
 * Turns a Windows menu item text into GTK's label and accelerator. MenuItemLabelFromText splits
 * the text at its first tab. The part before the tab becomes the mnemonic text: "&" turns into
 * "_", "&&" into "&", and "_" is doubled. The part after the tab is parsed as a shortcut, and an
 * unknown modifier or key leaves acceleratorKey at 0, so the item shows no accelerator.
 */
#include "menu_item_label.h"

#include "gtk_toolkit.h"

#include "crt/crt.h"

namespace platform::desktop {
namespace {

WString MnemonicText(WStringView text) {
    WString out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        WCHAR c = text[i];
        if (c == WIDE('&')) {
            if (i + 1 < text.size() && text[i + 1] == WIDE('&')) {
                out += WIDE('&');
                ++i;
            } else if (i + 1 < text.size()) {
                out += WIDE('_');
            }
        } else if (c == WIDE('_')) {
            // Doubled so that GTK shows the underscore itself instead of taking it as a mnemonic.
            out += WIDE("__");
        } else {
            out += c;
        }
    }
    return out;
}

// "Ctrl+Shift+F5", "Ctrl+=", "F11": the last part is the key, the others modifiers.
void ParseShortcut(std::string_view shortcut, MenuItemLabel& label) {
    if (shortcut.empty()) return;
    // A key that is itself "+" ends in "++"; keep it as the key.
    std::size_t split = shortcut.size() >= 2 && shortcut.back() == '+' ? shortcut.size() - 2
                                                                       : shortcut.rfind('+');
    std::string_view key = split == std::string_view::npos ? shortcut : shortcut.substr(split + 1);
    std::string_view modifiers = split == std::string_view::npos ? std::string_view{} : shortcut.substr(0, split);
    unsigned mask = 0;
    while (!modifiers.empty()) {
        std::size_t plus = modifiers.find('+');
        std::string_view name = modifiers.substr(0, plus);
        std::string lower(name);
        for (char& c : lower) c = static_cast<char>(g_ascii_tolower(c));
        if (lower == "ctrl" || lower == "control") mask |= GDK_CONTROL_MASK;
        else if (lower == "shift") mask |= GDK_SHIFT_MASK;
        else if (lower == "alt") mask |= GDK_MOD1_MASK;
        else return;  // not a shortcut we can show
        if (plus == std::string_view::npos) break;
        modifiers.remove_prefix(plus + 1);
    }
    guint keyval = 0;
    if (key.size() == 1) {
        // A single character is lowercased first, so "Ctrl+A" gets the key value of "a".
        keyval = gdk_unicode_to_keyval(static_cast<guint32>(g_ascii_tolower(key[0])));
    } else if (!key.empty()) {
        // Longer keys such as "F5" go by GDK's key names.
        keyval = gdk_keyval_from_name(std::string(key).c_str());
    }
    if (keyval == 0 || keyval == GDK_KEY_VoidSymbol) return;
    label.acceleratorKey = keyval;
    label.acceleratorModifiers = GdkModifierType(mask);
}

}  // namespace

MenuItemLabel MenuItemLabelFromText(WStringView text) {
    MenuItemLabel label;
    // Without a tab, find gives npos and substr keeps the whole text.
    std::size_t tab = text.find(WIDE('\t'));
    label.mnemonicText = text::ToUtf8(MnemonicText(text.substr(0, tab)));
    if (tab != WStringView::npos) ParseShortcut(text::ToUtf8(text.substr(tab + 1)), label);
    return label;
}

}  // namespace platform::desktop
