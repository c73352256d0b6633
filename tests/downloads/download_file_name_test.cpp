// A server's file name becomes one safe name inside the chosen folder, whatever it holds.
#include <gtest/gtest.h>

#include <string>

#include "crt/crt.h"
#include "layer/download_file_name.h"

namespace {

using platform::SafeDownloadFileName;

// Length limits are in UTF-8 bytes, so names are measured after conversion.
std::size_t Utf8Size(const WString& text) { return text::ToUtf8(text).size(); }

TEST(DownloadFileNameTest, TheServersNameIsKeptOnlyAsOneSafeName) {
    struct Case {
        WString suggested, proposed;
    };
    const Case cases[] = {
        {WIDE("report.csv"), WIDE("report.csv")},
        {WIDE("R\u00e9sum\u00e9 \U0001F600.pdf"), WIDE("R\u00e9sum\u00e9 \U0001F600.pdf")},
        {WIDE("../../../etc/passwd"), WIDE("passwd")},
        {WIDE("..\\..\\windows\\win.ini"), WIDE("win.ini")},
        {WIDE("/absolute/path/file.bin"), WIDE("file.bin")},
        {WIDE("folder/"), WIDE("download")},
        {WIDE(".."), WIDE("download")},
        {WIDE("."), WIDE("download")},
        {WIDE(""), WIDE("download")},
        {WIDE("   "), WIDE("download")},
        {WIDE(".bashrc"), WIDE("bashrc")},
        {WIDE("name.txt. . "), WIDE("name.txt")},
        {WIDE("a\nb\rc\td\u0007e\u007f\u0085.txt"), WIDE("abcde.txt")},
        {WIDE("evil\u2028line.txt"), WIDE("evilline.txt")},
        {WString(WIDE("nul\0l.txt"), 9), WIDE("null.txt")},
        {WString(1, WCHAR(0xD800)) + WIDE("x.txt"), WIDE("\uFFFDx.txt")},
    };
    // Only the last path component survives, with either separator. Leading dots and trailing dots
    // and spaces are trimmed. Control and line-separator characters and NUL are removed, and a
    // lone surrogate becomes U+FFFD. Anything left empty becomes "download".
    for (const Case& c : cases) {
        WString proposed = SafeDownloadFileName(c.suggested);
        EXPECT_EQ(proposed, c.proposed) << text::ToUtf8(c.suggested);
    }
}

TEST(DownloadFileNameTest, AnOverlongNameIsShortenedKeepingItsExtension) {
    struct Case {
        WString suggested;
        WString ending;
    };
    const Case cases[] = {
        {WString(500, WIDE('a')) + WIDE(".csv"), WIDE("a.csv")},
        {WString(300, WIDE('\u00e9')) + WIDE(".tar.gz"), WIDE("\u00e9.gz")},  // two bytes each
        {WString(200, WIDE('x')) + WIDE("\U0001F600\U0001F600\U0001F600.txt"), WIDE(".txt")},
        {WString(500, WIDE('b')), WIDE("bbb")},
        {WIDE("short.") + WString(400, WIDE('e')), WIDE("eee")},  // no extension worth keeping
    };
    // A cut on a character boundary can leave at most three bytes unused, since a UTF-8 character
    // is at most four bytes. So each name must lie between the limit minus three and the limit.
    for (const Case& c : cases) {
        WString proposed = SafeDownloadFileName(c.suggested);
        SCOPED_TRACE(text::ToUtf8(proposed));
        EXPECT_LE(Utf8Size(proposed), platform::kMaxDownloadNameBytes);
        EXPECT_GE(Utf8Size(proposed), platform::kMaxDownloadNameBytes - 3) << "shortened only as far as needed";
        // Extensions survive the cut: ".gz" of ".tar.gz", and ".txt" after the emoji. A run of 400
        // letters after the dot is cut like any other text.
        EXPECT_TRUE(proposed.ends_with(c.ending));
        // A name holding half of a surrogate pair would change on its way through UTF-8 and back.
        // Equality therefore shows the cut fell between whole characters.
        EXPECT_EQ(text::FromUtf8(text::ToUtf8(proposed)), proposed) << "no pair of surrogates was cut";
    }
}

}  // namespace
