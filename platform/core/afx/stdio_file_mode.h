// What CStdioFile's open flags ask of the file, the same for every target's Open.
#pragma once

#include "afx/file.h"

namespace afx {
struct StdioOpenMode {
    UINT access;    // modeRead, modeWrite or modeReadWrite
    bool writable;
    bool create;    // a missing file is made
    bool truncate;  // an existing file is emptied
    bool append;    // every write lands at the end (modeCreate | modeNoTruncate for writing)
};

inline StdioOpenMode StdioOpenModeOf(UINT flags) {
    const UINT access = flags & 0x3;
    const bool writable = access == CStdioFile::modeWrite || access == CStdioFile::modeReadWrite;
    const bool create = (flags & CStdioFile::modeCreate) != 0;
    const bool noTruncate = (flags & CStdioFile::modeNoTruncate) != 0;
    return {access, writable, create, create && !noTruncate, writable && create && noTruncate};
}
}  // namespace afx
