// The framework's buffered text file: what does not depend on how the file was opened.
#include "afx/file.h"

CStdioFile::~CStdioFile() {
    Close();
}

void CStdioFile::Close() {
    if (m_pStream != nullptr) {
        std::fclose(m_pStream);
        m_pStream = nullptr;
    }
}

void CStdioFile::Flush() {
    if (m_pStream != nullptr) std::fflush(m_pStream);
}

std::size_t CStdioFile::WriteText(std::string_view text) {
    if (m_pStream == nullptr) return 0;
    // Binary files get the text unchanged.
    if (!textMode_) return std::fwrite(text.data(), 1, text.size(), m_pStream);

    std::size_t written = 0;
    while (!text.empty()) {
        const std::size_t lineEnd = text.find('\n');
        const std::size_t run = lineEnd == std::string_view::npos ? text.size() : lineEnd;
        const std::size_t done = std::fwrite(text.data(), 1, run, m_pStream);
        written += done;
        // After a short write, only the bytes of text consumed so far are reported.
        if (done < run) return written;
        if (lineEnd == std::string_view::npos) break;
        if (std::fwrite("\r\n", 1, 2, m_pStream) != 2) return written;
        // The "\r\n" counts as the single input '\n', so the result measures input consumed:
        // "a\nb" puts 4 bytes in the file and returns 3.
        ++written;
        text.remove_prefix(run + 1);
    }
    return written;
}
