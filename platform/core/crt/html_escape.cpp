/*
 * Escapes text for HTML: the five markup characters become entity references and a NUL becomes
 * U+FFFD; other units pass through unchanged, so output never shrinks.
 */
#include "crt/html_escape.h"

namespace text {

WString EscapeHtml(WStringView text) {
    WString out;
    out.reserve(text.size());
    for (WCHAR c : text) {
        switch (c) {
        case WIDE('&'): out += WIDE("&amp;"); break;
        case WIDE('<'): out += WIDE("&lt;"); break;
        case WIDE('>'): out += WIDE("&gt;"); break;
        case WIDE('"'): out += WIDE("&quot;"); break;
        case WIDE('\''): out += WIDE("&#39;"); break;
        case WIDE('\0'): out += WIDE('\uFFFD'); break;
        default: out += c; break;
        }
    }
    return out;
}

}  // namespace text
