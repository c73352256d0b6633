// A rectangle as "{left,top,right,bottom}", for failure messages, and compared by its sides.
#pragma once

#include <string>

#include "win32/api.h"

namespace testing_support {

// Appended piece by piece: GCC 12 at -O3 misreads `"{" + temporary` as an overlapping copy
// (-Wrestrict, GCC bug 105651).
inline std::string Describe(const RECT& r) {
    std::string out = "{";
    for (const LONG side : {r.left, r.top, r.right, r.bottom}) {
        if (out.size() > 1) out += ',';
        out += std::to_string(side);
    }
    out += '}';
    return out;
}

}  // namespace testing_support

#ifdef _WIN32
// The layer's RECT compares by its sides; the platform's has EqualRect only.
inline bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
#endif
