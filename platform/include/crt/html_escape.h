// Text placed into markup the program writes itself (its own pages: the bookmarks list, the
// pages an engine shows in place of one it cannot show).
#pragma once

#include "crt/wide.h"

namespace text {

// & < > " ' become &amp; &lt; &gt; &quot; &#39;, so the result is the same text whether it
// stands between tags or inside a quoted attribute value. A null character becomes U+FFFD:
// an HTML parser drops it and joins the text around it, so it must not reach the page.
WString EscapeHtml(WStringView text);

}  // namespace text
