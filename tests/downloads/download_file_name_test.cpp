// A server's file name becomes one safe name inside the chosen folder, whatever it holds.
#include <gtest/gtest.h>

#include <string>

#include "crt/crt.h"
#include "layer/download_file_name.h"

namespace {

using platform::SafeDownloadFileName;

std::size_t Utf8Size(const std::u16string& text) { return text::ToUtf8(text).size(); }

TEST(DownloadFileNameTest, TheServersNameIsKeptOnlyAsOneSafeName) {
    struct Case {
        std::u16string suggested, proposed;
    };
    const Case cases[] = {
        {u"report.csv", u"report.csv"},
        {u"R\u00e9sum\u00e9 \U0001F600.pdf", u"R\u00e9sum\u00e9 \U0001F600.pdf"},
        {u"../../../etc/passwd", u"passwd"},
        {u"..\\..\\windows\\win.ini", u"win.ini"},
        {u"/absolute/path/file.bin", u"file.bin"},
        {u"folder/", u"download"},
        {u"..", u"download"},
        {u".", u"download"},
        {u"", u"download"},
        {u"   ", u"download"},
        {u".bashrc", u"bashrc"},
        {u"name.txt. . ", u"name.txt"},
        {u"a\nb\rc\td\u0007e\u007f\u0085.txt", u"abcde.txt"},
        {u"evil\u2028line.txt", u"evilline.txt"},
        {std::u16string(u"nul\0l.txt", 9), u"null.txt"},
        {std::u16string(1, char16_t(0xD800)) + u"x.txt", u"\uFFFDx.txt"},
    };
    for (const Case& c : cases) {
        std::u16string proposed = SafeDownloadFileName(c.suggested);
        EXPECT_EQ(proposed, c.proposed) << text::ToUtf8(c.suggested);
    }
}

TEST(DownloadFileNameTest, AnOverlongNameIsShortenedKeepingItsExtension) {
    struct Case {
        std::u16string suggested;
        std::u16string ending;
    };
    const Case cases[] = {
        {std::u16string(500, u'a') + u".csv", u"a.csv"},
        {std::u16string(300, u'\u00e9') + u".tar.gz", u"\u00e9.gz"},  // two bytes each
        {std::u16string(200, u'x') + u"\U0001F600\U0001F600\U0001F600.txt", u".txt"},
        {std::u16string(500, u'b'), u"bbb"},
        {u"short." + std::u16string(400, u'e'), u"eee"},  // no extension worth keeping
    };
    for (const Case& c : cases) {
        std::u16string proposed = SafeDownloadFileName(c.suggested);
        SCOPED_TRACE(text::ToUtf8(proposed));
        EXPECT_LE(Utf8Size(proposed), platform::kMaxDownloadNameBytes);
        EXPECT_GE(Utf8Size(proposed), platform::kMaxDownloadNameBytes - 3) << "shortened only as far as needed";
        EXPECT_TRUE(proposed.ends_with(c.ending));
        EXPECT_EQ(text::FromUtf8(text::ToUtf8(proposed)), proposed) << "no pair of surrogates was cut";
    }
}

}  // namespace
