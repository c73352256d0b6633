// The document dump's file and main-log lines, its fixed texts where the browser gives
// nothing, and its indexes; against document doubles.
#include <gtest/gtest.h>

#include <chrono>

#include "diagnostics/html_dump.h"
#include "dump_fake_document.h"
#include "dump_main_window.h"

namespace {

using diagnostics_test::DiagnosticsFolders;
using diagnostics_test::FakeDocument;
using diagnostics_test::FakeElement;
using diagnostics_test::FileLines;

constexpr std::int64_t kSecond = 1625061785;
std::int64_t FixedClock() { return kSecond; }

// NextDumpIndex(now, last) returns now when now is greater than last, and last + 1 otherwise, so
// indexes keep rising even when the clock stands still or goes back. For example, now kSecond with
// last kSecond + 5 gives kSecond + 6, and now 0 with last 0 gives 1.
TEST(NextDumpIndex, IsTheTimeUnlessThatWouldNotIncrease) {
    const struct {
        std::int64_t now, last, next;
    } cases[] = {
        {kSecond, 0, kSecond},
        {kSecond, kSecond - 1, kSecond},
        {kSecond, kSecond, kSecond + 1},
        {kSecond, kSecond + 5, kSecond + 6},  // the clock went back
        {0, 0, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NextDumpIndex(c.now, c.last), c.next) << "now " << c.now << ", last " << c.last;
}

class DumpFileTest : public ::testing::Test {
protected:
    // The fixed clock is set after the fixture's folders are built, because their reset puts the
    // dump clock back to the system one. The mode is a four-byte float, which the dump prints as
    // 11.000000, and the doctype's text is read through its innerText.
    void SetUp() override {
        SetDumpClock(&FixedClock);
        body.innerHtml = WIDE("<p>hello</p>");
        document.body = &body;
        document.documentMode.vt = VT_R4;
        document.documentMode.fltVal = 11.0f;
        doctype.innerText = WIDE("<!DOCTYPE html>");
        document.doctype = &doctype;
    }
    // The lines of the one dump the test made.
    std::vector<std::string> OnlyDump() const {
        // The test fails and no lines are returned unless exactly one dump file exists, so a
        // missing or extra dump is reported rather than compared.
        const auto dumps = folders.DumpFiles();
        if (dumps.size() != 1) {
            ADD_FAILURE() << dumps.size() << " dump files";
            return {};
        }
        return FileLines(dumps.begin()->second);
    }

    // Members are destroyed in reverse order: the document goes first, then the elements it points
    // at, then the folders, whose reset runs last.
    DiagnosticsFolders folders;
    FakeElement body, doctype;
    FakeDocument document;
};

TEST_F(DumpFileTest, WritesEveryPartInOrderAndTwoDebugLines) {
    SetLoggingEnabled(true);
    // One dump gives six lines in the file and two Debug lines in the main log. The file holds the
    // URL line, the three document facts, the "Body text:" heading and the body's HTML.
    DumpHtmlDocument(&document);

    EXPECT_EQ(LastDumpIndex(), kSecond);
    const auto dumps = folders.DumpFiles();
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(dumps.begin()->first, kSecond);
    EXPECT_EQ(OnlyDump(), (std::vector<std::string>{"Document dump: https://fake.example/page",
                                                    "Compatibility mode: CSS1Compat",
                                                    "Document type: <!DOCTYPE html>", "Document mode: 11.000000",
                                                    "Body text:", "<p>hello</p>"}));
    // Text mode: every line ends in CR LF, the last one too.
    EXPECT_TRUE(testing_support::ReadBytes(dumps.begin()->second).ends_with("</p>\r\n"));

    // The log names the document by the address of its IHTMLDocument2 interface. It is formatted
    // here with %p in the same way, so the expected text matches.
    const std::string object = crt_format("%p", static_cast<void*>(static_cast<IHTMLDocument2*>(&document)));
    const std::vector<std::string> summary = folders.LogLinesWith("\tDebug:\t");
    ASSERT_EQ(summary.size(), 2u);
    EXPECT_NE(summary[0].find("\tDebug:\t" + object + "\tDumping new HTML document out to a separate file, index 1625061785: "
                              "https://fake.example/page"),
              std::string::npos)
        << summary[0];
    EXPECT_NE(summary[1].find("\tCompatibility mode: CSS1Compat, Document type: <!DOCTYPE html>, Document mode: 11.000000"),
              std::string::npos)
        << summary[1];
    // Each count being back at 1 shows the dump released every reference it took on the document,
    // its body and its doctype node.
    EXPECT_EQ(document.refs, 1u);
    EXPECT_EQ(body.refs, 1u);
    EXPECT_EQ(doctype.refs, 1u);
}

// Each case starts from a good document, changes one thing, and checks the file's lines after the
// URL line and the single summary message. A missing doctype drops its file line but reads "none"
// in the summary, while an unreadable one reads "Failed" in both.
TEST_F(DumpFileTest, WhatTheBrowserCannotGiveHasItsFixedText) {
    struct Case {
        const char* name;
        void (*change)(FakeDocument&, FakeElement& doctype, FakeElement& body);
        std::vector<std::string> file;
        std::string summary;
    };
    // Without IHTMLDocument5, both the compatibility mode and the document type are lost. Without
    // IHTMLDocument6, the mode falls back to -1.000000, as it does for an unreadable or
    // non-numeric mode. An unreadable body still writes its heading and an empty line, while no
    // body writes neither.
    const Case cases[] = {
        {"no compatibility mode",
         [](FakeDocument& d, FakeElement&, FakeElement&) { d.compatMode.reset(); },
         {"Compatibility mode: Unknown", "Document type: <!DOCTYPE html>", "Document mode: 11.000000", "Body text:",
          "<p>hello</p>"},
         "Compatibility mode: Unknown, Document type: <!DOCTYPE html>, Document mode: 11.000000"},
        {"no fifth document interface",
         [](FakeDocument& d, FakeElement&, FakeElement&) { d.offers5 = false; },
         {"Compatibility mode: Unknown", "Document mode: 11.000000", "Body text:", "<p>hello</p>"},
         "Compatibility mode: Unknown, Document type: none, Document mode: 11.000000"},
        {"no document type",
         [](FakeDocument& d, FakeElement&, FakeElement&) { d.doctype = nullptr; },
         {"Compatibility mode: CSS1Compat", "Document mode: 11.000000", "Body text:", "<p>hello</p>"},
         "Compatibility mode: CSS1Compat, Document type: none, Document mode: 11.000000"},
        {"a document type node that is no element",
         [](FakeDocument&, FakeElement& t, FakeElement&) { t.offersElement = false; },
         {"Compatibility mode: CSS1Compat", "Document type: Failed", "Document mode: 11.000000", "Body text:",
          "<p>hello</p>"},
         "Compatibility mode: CSS1Compat, Document type: Failed, Document mode: 11.000000"},
        {"a document type whose text cannot be read",
         [](FakeDocument&, FakeElement& t, FakeElement&) { t.innerText.reset(); },
         {"Compatibility mode: CSS1Compat", "Document type: Failed", "Document mode: 11.000000", "Body text:",
          "<p>hello</p>"},
         "Compatibility mode: CSS1Compat, Document type: Failed, Document mode: 11.000000"},
        {"no sixth document interface",
         [](FakeDocument& d, FakeElement&, FakeElement&) { d.offers6 = false; },
         {"Compatibility mode: CSS1Compat", "Document type: <!DOCTYPE html>", "Document mode: -1.000000", "Body text:",
          "<p>hello</p>"},
         "Compatibility mode: CSS1Compat, Document type: <!DOCTYPE html>, Document mode: -1.000000"},
        {"a document mode that cannot be read",
         [](FakeDocument& d, FakeElement&, FakeElement&) { d.documentMode.vt = VT_EMPTY; },
         {"Compatibility mode: CSS1Compat", "Document type: <!DOCTYPE html>", "Document mode: -1.000000", "Body text:",
          "<p>hello</p>"},
         "Compatibility mode: CSS1Compat, Document type: <!DOCTYPE html>, Document mode: -1.000000"},
        {"a document mode that is not a number",
         [](FakeDocument& d, FakeElement&, FakeElement&) { d.documentMode.vt = VT_BOOL; },
         {"Compatibility mode: CSS1Compat", "Document type: <!DOCTYPE html>", "Document mode: -1.000000", "Body text:",
          "<p>hello</p>"},
         "Compatibility mode: CSS1Compat, Document type: <!DOCTYPE html>, Document mode: -1.000000"},
        {"a fractional document mode",
         [](FakeDocument& d, FakeElement&, FakeElement&) { d.documentMode.fltVal = 7.5f; },
         {"Compatibility mode: CSS1Compat", "Document type: <!DOCTYPE html>", "Document mode: 7.500000", "Body text:",
          "<p>hello</p>"},
         "Compatibility mode: CSS1Compat, Document type: <!DOCTYPE html>, Document mode: 7.500000"},
        {"a body whose HTML cannot be read",
         [](FakeDocument&, FakeElement&, FakeElement& b) { b.innerHtml.reset(); },
         {"Compatibility mode: CSS1Compat", "Document type: <!DOCTYPE html>", "Document mode: 11.000000", "Body text:",
          ""},
         "Compatibility mode: CSS1Compat, Document type: <!DOCTYPE html>, Document mode: 11.000000"},
        {"no body",
         [](FakeDocument& d, FakeElement&, FakeElement&) { d.body = nullptr; },
         {"Compatibility mode: CSS1Compat", "Document type: <!DOCTYPE html>", "Document mode: 11.000000"},
         "Compatibility mode: CSS1Compat, Document type: <!DOCTYPE html>, Document mode: 11.000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DiagnosticsFolders own;  // a new process: folders, logging and index of its own
        // Building the new folders reset the clock and the index, so the fixed clock is set again,
        // and each case's only dump is named kSecond.
        SetDumpClock(&FixedClock);
        FakeElement caseBody, caseDoctype;
        caseBody.innerHtml = WIDE("<p>hello</p>");
        caseDoctype.innerText = WIDE("<!DOCTYPE html>");
        FakeDocument caseDocument;
        caseDocument.body = &caseBody;
        caseDocument.doctype = &caseDoctype;
        caseDocument.documentMode.vt = VT_R4;
        caseDocument.documentMode.fltVal = 11.0f;
        // The change is applied before logging is enabled and before the dump, so the dump reads
        // the changed document.
        c.change(caseDocument, caseDoctype, caseBody);
        SetLoggingEnabled(true);

        DumpHtmlDocument(&caseDocument);

        const auto dumps = own.DumpFiles();
        ASSERT_EQ(dumps.size(), 1u);
        std::vector<std::string> expected{"Document dump: https://fake.example/page"};
        expected.insert(expected.end(), c.file.begin(), c.file.end());
        EXPECT_EQ(FileLines(dumps.begin()->second), expected);
        // Exactly one summary message is expected per case; a second one would mean the document
        // was dumped twice.
        const std::vector<std::string> summary = own.LogMessages("Compatibility mode: ");
        EXPECT_EQ(summary, std::vector<std::string>{c.summary});
    }
}

// Logging starts off in every fixture, so the dump neither creates the log folder nor moves the
// index from the 0 that the reset left.
TEST_F(DumpFileTest, WithLoggingOffNothingIsWrittenAndTheIndexStays) {
    DumpHtmlDocument(&document);
    EXPECT_EQ(LastDumpIndex(), 0);
    EXPECT_FALSE(std::filesystem::exists(folders.logs()));
}

// With the clock fixed, the second and third dumps find the index already at now and take last +
// 1, giving kSecond, kSecond + 1 and kSecond + 2. Each dump gets its own complete six-line file
// and its own log line.
TEST_F(DumpFileTest, ThreeDumpsInOneSecondGetThreeConsecutiveIndexesAndFiles) {
    SetLoggingEnabled(true);
    for (int i = 0; i < 3; ++i) DumpHtmlDocument(&document);
    const auto dumps = folders.DumpFiles();
    std::vector<std::int64_t> indexes;
    // DumpFiles keys each file by the number in its name, so iterating the map goes in index
    // order.
    for (const auto& [index, file] : dumps) {
        indexes.push_back(index);
        EXPECT_EQ(FileLines(file).size(), 6u) << file;
    }
    EXPECT_EQ(indexes, (std::vector<std::int64_t>{kSecond, kSecond + 1, kSecond + 2}));
    EXPECT_EQ(LastDumpIndex(), kSecond + 2);
    EXPECT_EQ(folders.LogMessages("Dumping new HTML document"),
              (std::vector<std::string>{
                  "Dumping new HTML document out to a separate file, index 1625061785: https://fake.example/page",
                  "Dumping new HTML document out to a separate file, index 1625061786: https://fake.example/page",
                  "Dumping new HTML document out to a separate file, index 1625061787: https://fake.example/page"}));
}

TEST_F(DumpFileTest, OnTheSystemClockIndexesAreTheSecondsAndStillIncrease) {
    SetDumpClock(nullptr);
    SetLoggingEnabled(true);
    // The system clock itself: the runtime's time() reads a coarser clock that can lag a second.
    const auto seconds = [] {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
    // The first index comes from the clock with a reset index, so it must lie between before and
    // after. Later dumps in the same second may run ahead of the clock by the last + 1 rule, so
    // only the last index is checked, against LastDumpIndex.
    const std::int64_t before = seconds();
    for (int i = 0; i < 3; ++i) DumpHtmlDocument(&document);
    const std::int64_t after = seconds();
    const auto dumps = folders.DumpFiles();
    ASSERT_EQ(dumps.size(), 3u);
    EXPECT_GE(dumps.begin()->first, before);
    EXPECT_LE(dumps.begin()->first, after);
    EXPECT_EQ(dumps.rbegin()->first, LastDumpIndex());
}

// A 10000-byte file already holds the name the dump will use. If it had been written over without
// truncation, the leftover x bytes would follow the last CR LF and show up as a seventh line, so
// six lines show it was replaced whole.
TEST_F(DumpFileTest, AnExistingFileOfTheSameIndexIsReplaced) {
    std::filesystem::create_directories(folders.logs());
    const auto stale = folders.logs() / ("HTML_Document_" + std::to_string(kSecond) + ".log");
    testing_support::WriteBytes(stale, std::string(10000, 'x'));
    SetLoggingEnabled(true);
    DumpHtmlDocument(&document);
    EXPECT_EQ(FileLines(stale).front(), "Document dump: https://fake.example/page");
    EXPECT_EQ(FileLines(stale).size(), 6u);
}

// The limit is 8388608 UTF-16 units, as the cut lines show. A text up to the limit is written with
// no cut line. Past it, the text is cut at the limit, or one unit earlier if that would split a
// surrogate pair, and the cut line gives the units kept out of the total.
TEST_F(DumpFileTest, ABodyLongerThanTheLimitIsCutWithALineThatSaysSo) {
    constexpr std::size_t limit = kMaxDumpedTextCharacters;
    const WString pair = WIDE("\U0001F600");  // two UTF-16 units, written "??"
    struct Case {
        const char* name;
        WString body;
        std::string written;  // the body's line in the file
        std::string cut;      // the line after it, empty when the body is whole
    };
    const Case cases[] = {
        {"exactly the limit", WString(limit, WIDE('a')), std::string(limit, 'a'), ""},
        {"one more", WString(limit, WIDE('a')) + WIDE("b"), std::string(limit, 'a'),
         "Body text cut after 8388608 of 8388609 characters"},
        {"a pair across the limit", WString(limit - 1, WIDE('a')) + pair + WIDE("b"), std::string(limit - 1, 'a'),
         "Body text cut after 8388607 of 8388610 characters"},
        {"a pair ending at the limit", WString(limit - 2, WIDE('a')) + pair + WIDE("b"),
         std::string(limit - 2, 'a') + "??", "Body text cut after 8388608 of 8388609 characters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DiagnosticsFolders own;
        SetDumpClock(&FixedClock);
        FakeElement caseBody;
        caseBody.innerHtml = c.body;
        FakeDocument caseDocument;
        caseDocument.body = &caseBody;
        SetLoggingEnabled(true);

        DumpHtmlDocument(&caseDocument);

        const auto dumps = own.DumpFiles();
        ASSERT_EQ(dumps.size(), 1u);
        std::vector<std::string> lines = FileLines(dumps.begin()->second);
        std::vector<std::string> tail{"Body text:", c.written};
        if (!c.cut.empty()) tail.push_back(c.cut);
        ASSERT_GE(lines.size(), tail.size());
        // Only the tail is compared: the heading, the body line, and the cut line when there is
        // one.
        lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(tail.size()));
        // Compared by size first: a failure should not print sixteen megabytes.
        ASSERT_EQ(lines[1].size(), c.written.size());
        EXPECT_TRUE(lines == tail) << lines.back();
    }
}

// Characters up to U+00FF are written as their single byte, é as \xe9 and ü as \xfc. Anything
// beyond is written as one '?' per UTF-16 unit, in the URL line as well as the body.
TEST_F(DumpFileTest, TextBeyondEightBitsFollowsTheLogRule) {
    body.innerHtml = WIDE("caf\u00e9 \u263a \U0001F600 end");
    document.url = WIDE("https://fake.example/\u00fc\u4e2d");
    SetLoggingEnabled(true);
    DumpHtmlDocument(&document);
    const std::vector<std::string> lines = OnlyDump();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "Document dump: https://fake.example/\xfc?");
    // A character outside the basic plane is two UTF-16 units, each one a '?'.
    EXPECT_EQ(lines[5], "caf\xe9 ? ?? end");
}

}  // namespace
