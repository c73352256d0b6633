// Dump bench: how long the main window takes from the start of a navigation to the end of
// its DocumentComplete handling (console registration and, with logging on, the document
// dump) for pages of 10 KB, 1 MB and 5 MB of body HTML with 200 script elements, with
// logging off and on, and the processor time the program's thread spends in that handling,
// which depends little on how loaded the machine is, with where the navigation's time goes
// (to NavigateComplete2; the web processes' processor time before and in the handling, and
// after it until the next page); then the log writer's rate in lines per second, flushing
// each line.
// Each measured navigation starts after the engine has been idle for a while (settle, default
// 1000 ms), as a user's next click does; with 0 they follow one another at once, so each also
// pays for what the page before left the engine to do.
// Runs the real main window on the desktop engine. Not a test: it prints figures.
//
//   dump_bench <page folder> [runs per case (default 5)] [settle ms (default 1000)]
#include "gtk_toolkit.h"  // first: the layer's TRUE and FALSE before GLib's macros

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "afx/app.h"
#include "crt/crt.h"
#include "diagnostics/log_writer.h"
#include "gtk_backend.h"
#include "mainwindow/corvale_dlg.h"
#include "sandbox_folders.h"

namespace {

using Clock = std::chrono::steady_clock;

// Processor time (user and system) of the calling thread, in milliseconds.
double ThreadCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

struct PageCase {
    const char* name;
    std::size_t bodyBytes;
    std::string file;
};

constexpr int kScriptElements = 200;

// A page of 200 script elements in its head and a body of exactly bodyBytes of HTML.
std::string MakePage(std::size_t bodyBytes) {
    std::string page = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Bench</title>\n";
    for (int i = 0; i < kScriptElements; ++i) page += "<script>var v" + std::to_string(i) + " = " + std::to_string(i) + ";</script>\n";
    page += "</head><body>";
    const std::string paragraph = "<p>The quick brown fox jumps over the lazy dog, again and again.</p>\n";
    std::string body;
    while (body.size() + paragraph.size() <= bodyBytes) body += paragraph;
    body += std::string(bodyBytes - body.size(), 'x');
    return page + body + "</body></html>\n";
}

// Processor time of this program's web processes (every thread), in milliseconds: what the
// engine spends on a page whatever the machine's load does to the wall-clock times.
double WebProcessCpuMs() {
    const auto parentOf = [](long pid) -> long {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        std::getline(stat, line);
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos) return 0;
        long parent = 0;
        char state = 0;
        std::sscanf(line.c_str() + close + 1, " %c %ld", &state, &parent);
        return parent;
    };
    const long self = getpid();
    double total = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream comm(entry.path() / "comm");
        std::string command;
        std::getline(comm, command);
        if (command.rfind("WebKitWebProces", 0) != 0) continue;
        bool ours = false;
        for (long pid = std::stol(name), depth = 0; pid > 1 && depth < 4 && !ours; ++depth)
            ours = (pid = parentOf(pid)) == self;
        if (!ours) continue;
        std::error_code error;
        for (const auto& task : std::filesystem::directory_iterator(entry.path() / "task", error)) {
            std::ifstream schedstat(task.path() / "schedstat");
            double ns = 0;
            if (schedstat >> ns) total += ns / 1e6;
        }
    }
    return total;
}

// The main window, timing its DocumentComplete handling of top-level documents.
class TimedMainWindow : public CCorvaleDlg {
    DECLARE_EVENTSINK_MAP()
public:
    TimedMainWindow() : CCorvaleDlg(false) {}
    void OnTimedDocumentComplete(IDispatch* disp, VARIANT* url) {
        if (measuringWebCpu) handlerStartWebCpu = WebProcessCpuMs();
        const Clock::time_point start = Clock::now();
        const double startCpu = ThreadCpuMs();
        CCorvaleDlg::OnDocumentComplete(disp, url);
        handlerMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        handlerCpuMs = ThreadCpuMs() - startCpu;
        CComPtr<IUnknown> frame, browser;
        if (disp) disp->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&frame));
        if (m_pBrowserApp) m_pBrowserApp->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&browser));
        if (frame.get() == browser.get() && onTopLevelComplete) onTopLevelComplete();
    }
    void OnNavigateComplete(IDispatch* disp, LPCWSTR url) override {
        CCorvaleDlg::OnNavigateComplete(disp, url);
        if (!navigated) navigated = Clock::now();
    }
    std::function<void()> onTopLevelComplete;
    bool measuringWebCpu = false;
    double handlerStartWebCpu = 0;  // the web processes' processor time as the handling began
    std::optional<Clock::time_point> navigated;  // the first NavigateComplete2 of the navigation
    double handlerMs = 0;     // of the last DocumentComplete
    double handlerCpuMs = 0;  // the processor time of this thread in it
};

const AFX_EVENTSINKMAP* TimedMainWindow::GetThisEventSinkMap() {
    static const AFX_EVENTSINKMAP_ENTRY entries[] = {
        afx::OnEvent<AFX_IDC_BROWSER, DISPID_DOCUMENTCOMPLETE, &TimedMainWindow::OnTimedDocumentComplete>(),
    };
    static const AFX_EVENTSINKMAP map{&CCorvaleDlg::GetThisEventSinkMap, entries, std::size(entries)};
    return &map;
}
const AFX_EVENTSINKMAP* TimedMainWindow::GetEventSinkMap() const { return GetThisEventSinkMap(); }

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// Runs the cases one navigation at a time, each started from an idle of the loop once the
// one before has completed.
class Bench {
public:
    Bench(TimedMainWindow& window, WString startUrl, std::vector<PageCase> cases, int runs, unsigned settleMs)
        : window_(window), cases_(std::move(cases)), runs_(runs), settleMs_(settleMs), times_(cases_.size()),
          handlerTimes_(cases_.size()), handlerCpu_(cases_.size()), toNavigated_(cases_.size()), webCpu_(cases_.size()), webLoadCpu_(cases_.size()),
          afterCpu_(cases_.size()), startUrl_(std::move(startUrl)) {
        window_.onTopLevelComplete = [this] { Completed(); };
        window_.measuringWebCpu = true;
    }

    void Report() const {
        std::printf("Navigation start to the end of DocumentComplete handling (median of %d runs each,\n"
                    "each started after %u ms idle); in brackets the DocumentComplete handling alone.\n",
                    runs_, settleMs_);
        std::printf("%-6s %24s %24s %8s\n", "page", "logging off", "logging on", "on/off");
        for (std::size_t c = 0; c < cases_.size(); ++c) {
            const double off = Median(times_[c][0]), on = Median(times_[c][1]);
            std::printf("%-6s %10.1f ms (%7.1f ms) %10.1f ms (%7.1f ms) %8.2f\n", cases_[c].name, off,
                        Median(handlerTimes_[c][0]), on, Median(handlerTimes_[c][1]), off > 0 ? on / off : 0.0);
        }
        // The runs alternate off and on, so each run's pair saw nearly the same machine: the
        // median of the pairs' ratios is less disturbed by drift than the ratio of medians.
        std::printf("Median of each run's on/off pair:");
        for (std::size_t c = 0; c < cases_.size(); ++c) {
            std::vector<double> ratios;
            for (std::size_t i = 0; i < times_[c][0].size() && i < times_[c][1].size(); ++i)
                if (times_[c][0][i] > 0) ratios.push_back(times_[c][1][i] / times_[c][0][i]);
            std::printf(" %s %.2f", cases_[c].name, Median(ratios));
        }
        std::printf("\n");
        std::printf("Processor time of the program's thread in the DocumentComplete handling (median):\n");
        for (std::size_t c = 0; c < cases_.size(); ++c)
            std::printf("%-6s %10.1f ms %21.1f ms\n", cases_[c].name, Median(handlerCpu_[c][0]),
                        Median(handlerCpu_[c][1]));
        std::printf("Navigation start to NavigateComplete2 (median):\n");
        for (std::size_t c = 0; c < cases_.size(); ++c)
            std::printf("%-6s %10.1f ms %21.1f ms\n", cases_[c].name, Median(toNavigated_[c][0]),
                        Median(toNavigated_[c][1]));
        std::printf("Processor time of the web processes (median): navigation start to the end of the\n"
                    "handling, and from there to the next measured start (through the start page):\n");
        for (std::size_t c = 0; c < cases_.size(); ++c)
            std::printf("%-6s %10.1f ms %7.1f ms %12.1f ms %7.1f ms\n", cases_[c].name, Median(webCpu_[c][0]),
                        Median(afterCpu_[c][0]), Median(webCpu_[c][1]), Median(afterCpu_[c][1]));
        std::printf("Of that, the web processes before the handling began (median):\n");
        for (std::size_t c = 0; c < cases_.size(); ++c)
            std::printf("%-6s %10.1f ms %21.1f ms\n", cases_[c].name, Median(webLoadCpu_[c][0]),
                        Median(webLoadCpu_[c][1]));
        std::printf("all runs, ms (off | on):\n");
        for (std::size_t c = 0; c < cases_.size(); ++c) {
            std::printf("  %-6s", cases_[c].name);
            for (int kind = 0; kind < 2; ++kind) {
                for (double t : times_[c][kind]) std::printf(" %.0f", t);
                if (kind == 0) std::printf(" |");
            }
            std::printf("\n");
        }
    }

private:
    void ScheduleNext() {
        g_idle_add(
            [](gpointer self) -> gboolean {
                static_cast<Bench*>(self)->Next();
                return G_SOURCE_REMOVE;
            },
            this);
    }
    // Every measured page is loaded from the small start page, so that no measurement pays
    // for taking down the big page before it.
    void Next() {
        if (backToStart_) {
            backToStart_ = false;
            settling_ = settleMs_ > 0;
            SetLoggingEnabled(false);
            window_.Navigate(startUrl_.c_str());
            return;
        }
        if (settling_) {
            settling_ = false;
            g_timeout_add(
                settleMs_,
                [](gpointer self) -> gboolean {
                    static_cast<Bench*>(self)->Next();
                    return G_SOURCE_REMOVE;
                },
                this);
            return;
        }
        // The runs interleave the cases and logging off and on, so that drift of the machine
        // reaches all of them alike; every other round takes logging on first, so that
        // neither kind always follows the other (a big page leaves the engine work to do).
        const std::size_t kinds = cases_.size() * 2;
        if (step_ == kinds * static_cast<std::size_t>(runs_)) {
            window_.PostMessage(WM_CLOSE, 0, 0);
            return;
        }
        current_ = step_ % kinds;
        if ((step_ / kinds) % 2 == 1) current_ ^= 1;
        SetLoggingEnabled(current_ % 2 == 1);
        const std::string url = "file://" + cases_[current_ / 2].file + "?run=" + std::to_string(step_);
        const WString address = text::FromUtf8(url);
        measuring_ = true;
        window_.navigated.reset();
        const double cpu = WebProcessCpuMs();
        if (lastCompletedCpu_ >= 0) afterCpu_[last_ / 2][last_ % 2].push_back(cpu - lastCompletedCpu_);
        startedCpu_ = cpu;
        started_ = Clock::now();
        window_.Navigate(address.c_str());
    }
    void Completed() {
        if (measuring_) {
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - started_).count();
            measuring_ = false;
            times_[current_ / 2][current_ % 2].push_back(ms);
            handlerTimes_[current_ / 2][current_ % 2].push_back(window_.handlerMs);
            handlerCpu_[current_ / 2][current_ % 2].push_back(window_.handlerCpuMs);
            const double cpu = WebProcessCpuMs();
            webCpu_[current_ / 2][current_ % 2].push_back(cpu - startedCpu_);
            webLoadCpu_[current_ / 2][current_ % 2].push_back(window_.handlerStartWebCpu - startedCpu_);
            lastCompletedCpu_ = cpu;
            last_ = current_;
            const Clock::time_point navigated = window_.navigated.value_or(started_);
            toNavigated_[current_ / 2][current_ % 2].push_back(
                std::chrono::duration<double, std::milli>(navigated - started_).count());
            ++step_;
            backToStart_ = true;
        }
        ScheduleNext();
    }

    TimedMainWindow& window_;
    std::vector<PageCase> cases_;
    int runs_;
    unsigned settleMs_;  // idle time before each measured navigation
    std::vector<std::array<std::vector<double>, 2>> times_;  // per case: logging off, on
    std::vector<std::array<std::vector<double>, 2>> handlerTimes_;  // the DocumentComplete handling alone
    std::vector<std::array<std::vector<double>, 2>> handlerCpu_;    // its processor time
    std::vector<std::array<std::vector<double>, 2>> toNavigated_;   // start to NavigateComplete2
    std::vector<std::array<std::vector<double>, 2>> webCpu_;    // web processes, start to handled
    std::vector<std::array<std::vector<double>, 2>> webLoadCpu_;  // web processes, start to handling
    std::vector<std::array<std::vector<double>, 2>> afterCpu_;  // web processes, until the next start
    double startedCpu_ = 0, lastCompletedCpu_ = -1;
    std::size_t last_ = 0;
    std::size_t step_ = 0, current_ = 0;
    bool measuring_ = false, backToStart_ = false, settling_ = false;
    Clock::time_point started_;
    WString startUrl_;
};

// Lines per second of the log writer, each line flushed, rollovers included.
void MeasureWriter(int lines) {
    SetLoggingEnabled(true);
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < lines; ++i)
        LogMessage(LogLevel::Info, nullptr, "Bench line %d: the log writer's rate, one flush a line\n", i);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    SetLoggingEnabled(false);
    std::printf("log writer: %d lines in %.3f s = %.0f lines per second\n", lines, seconds, lines / seconds);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PAGE_FOLDER [RUNS] [SETTLE_MS]\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const unsigned settleMs = argc > 3 ? static_cast<unsigned>(std::max(0, std::atoi(argv[3]))) : 1000;

    std::vector<PageCase> cases = {{"10KB", 10 * 1024, ""}, {"1MB", 1024 * 1024, ""}, {"5MB", 5 * 1024 * 1024, ""}};
    for (PageCase& page : cases) {
        page.file = folder + "/bench-" + page.name + ".html";
        std::ofstream(page.file, std::ios::binary) << MakePage(page.bodyBytes);
    }
    const std::string start = folder + "/bench-start.html";
    std::ofstream(start, std::ios::binary) << "<!DOCTYPE html><title>Start</title><p>start</p>\n";

    platform::desktop::PrepareSandboxFolders();
    gtk_init(&argc, &argv);
    platform::InstallBackend(std::make_unique<platform::desktop::GtkBackend>());
    {
        CWinApp app(WIDE("Pelmarin"));
        TimedMainWindow window;
        app.m_pMainWnd = &window;
        const WString startUrl = text::FromUtf8("file://" + start);
        window.startUrl = startUrl.c_str();
        Bench bench(window, startUrl, cases, runs, settleMs);
        window.DoModal();
        app.m_pMainWnd = nullptr;
        bench.Report();
        MeasureWriter(200000);
    }
    platform::InstallBackend(nullptr);
    return 0;
}
