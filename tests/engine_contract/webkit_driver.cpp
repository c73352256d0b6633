// The contract on the WebKitGTK engine: pages are files served by a loopback server the
// driver starts (the same server under "localhost" is another origin), on the display of
// the test program (its own Xvfb when there is none).
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "display_session.h"
#include "engine_contract.h"
#include "gtk_backend.h"
#include "layer/window_manager.h"
#include "win32/api.h"

namespace engine_contract {
namespace {

// Runs the engine contract against the GTK backend. Unavailable makes sure a display exists,
// installs the backend if none is installed yet, and starts a Python HTTP server over a site
// directory kept per process. Serve writes RenderPage's HTML there as a file and returns its
// address on the server's port. Waiting pumps the default GLib main context in 2 ms steps. The
// server binds port 0 and announces the port it got by writing a temporary file and renaming it,
// so the reader never sees a half-written number.
constexpr char kServerScript[] = R"PY(
import functools, http.server, os, sys
site, port_file = sys.argv[1], sys.argv[2]
class Handler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass
server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), functools.partial(Handler, directory=site))
with open(port_file + '.tmp', 'w') as f:
    f.write(str(server.server_address[1]))
os.rename(port_file + '.tmp', port_file)
server.serve_forever()
)PY";

// Dispatches every ready source without blocking, and stops at the first iteration that dispatched
// nothing.
void Pump() {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

class WebKitDriver final : public EngineDriver {
public:
    ~WebKitDriver() override {
        engines_.clear();  // engines go before their windows, as the controls' do
        for (HWND window : windows_)
            if (platform::Live(window)) DestroyWindow(window);
        // The server is sent SIGTERM and then reaped with waitpid, so no zombie child is left
        // behind.
        if (server_ > 0) {
            kill(server_, SIGTERM);
            waitpid(server_, nullptr, 0);
        }
        // Settle runs only when a backend was installed. This lets the last window events be
        // handled before the site files are removed.
        if (platform::HasBackend()) Settle();
        if (!site_.empty()) std::filesystem::remove_all(site_);
    }

    // An empty result means ready; any other text says why the contract cannot run here.
    std::string Unavailable() override {
        std::string whyNot;
        if (!platform::desktop::testing::EnsureDisplay(&whyNot)) return whyNot;
        if (!platform::HasBackend()) platform::InstallBackend(std::make_unique<platform::desktop::GtkBackend>());
        return StartServer() ? std::string() : std::string("the loopback server did not start");
    }

    std::string Serve(const std::string& name, const PageDescription& page, bool otherOrigin) override {
        // The name is both the file name and the url path, and serving the same name again
        // overwrites the file. Both host names reach the same server but count as different
        // origins.
        std::ofstream(site_ + "/" + name) << RenderPage(page).html;
        return (otherOrigin ? "http://localhost:" : "http://127.0.0.1:") + std::to_string(port_) + "/" + name;
    }

    std::string ServeDownload(const std::string& name) override {
        const char archive[] = "PK\x03\x04 not really an archive";
        // sizeof minus one leaves out the literal's terminating NUL, so the file holds exactly the
        // shown bytes, escaped ones included.
        std::ofstream(site_ + "/" + name) << std::string(archive, sizeof archive - 1);
        return "http://127.0.0.1:" + std::to_string(port_) + "/" + name;
    }

    std::string UnreachableAddress() override {
        // A port that was free a moment ago: nothing listens there.
        int s = socket(AF_INET, SOCK_STREAM, 0);
        // Port 0 lets the kernel choose a free loopback port, and getsockname reads that port
        // back. If bind or getsockname fails, port stays 0 and the url names port 0.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        int port = 0;
        if (bind(s, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
            getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            port = ntohs(address.sin_port);
        // Closing the socket without listening leaves the port with nothing behind it.
        close(s);
        return "http://127.0.0.1:" + std::to_string(port) + "/";
    }

    platform::Engine& MakeEngine(platform::EngineClient& client, const platform::EngineOptions& options) override {
        HWND top = platform::CreateWindowObject(platform::WindowClass::Dialog, 0, WIDE("Contract"),
                                                WS_POPUP | WS_CAPTION | WS_VISIBLE, RECT{0, 0, 800, 600}, nullptr, 0);
        HWND browser = platform::CreateWindowObject(platform::WindowClass::Browser, 0, WIDE(""), WS_CHILD | WS_VISIBLE,
                                                    RECT{0, 0, 800, 600}, top, 0);
        windows_.push_back(top);
        // The engine comes from the backend that Unavailable installed, so Unavailable has to run
        // first.
        engines_.push_back(platform::CurrentBackend().CreateEngine(browser, client, options));
        return *engines_.back();
    }

    // done is checked before and after each pump, so a condition met by a pump returns true
    // without sleeping. The deadline is checked only before pumping. For example, with a 10 s
    // limit and nothing happening, the loop repeats about every 2 ms and then returns false.
    bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) override {
        auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() >= end) return false;
            Pump();
            if (done()) return true;
            g_usleep(2000);
        }
        return true;
    }

    // Pumps for a fixed 300 ms whatever is pending, giving asynchronous engine work time to
    // arrive.
    void Settle() override {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        while (std::chrono::steady_clock::now() < end) {
            Pump();
            g_usleep(2000);
        }
    }

    void PageLoaded(platform::Engine&) override {}  // the page's scripts ran as it loaded

private:
    bool StartServer() {
        const char* base = std::getenv("PELMARIN_TEST_TMP");
        // The directory is named by the process id, below PELMARIN_TEST_TMP or /tmp, so separate
        // test processes do not share files.
        const std::string root = std::string(base ? base : "/tmp") + "/contract-" + std::to_string(getpid());
        site_ = root + "/site";
        std::filesystem::create_directories(site_);
        const std::string portFile = root + "/port";
        // A port file left from an earlier run with the same pid is removed, so it cannot be read
        // as this server's port.
        std::filesystem::remove(portFile);
        // If fork fails, server_ is -1 and no port file ever appears, so the wait below gives up
        // after 10 s.
        server_ = fork();
        if (server_ == 0) {
            // The server goes with the test, even when the test dies, and keeps none of its
            // output streams (a runner waits for those to close).
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            int devnull = open("/dev/null", O_RDWR);
            dup2(devnull, 1);
            dup2(devnull, 2);
            // The script gets the site and port-file paths as its arguments. _exit(127) is reached
            // only if python3 could not be executed, and it skips the parent's exit handlers.
            execlp("python3", "python3", "-c", kServerScript, site_.c_str(), portFile.c_str(),
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        // The port file appears only through the rename, after it was written in full, so its
        // presence means the number is complete.
        if (!WaitUntil([&] { return std::filesystem::exists(portFile); }, std::chrono::seconds(10))) return false;
        std::ifstream(portFile) >> port_;
        // A port of 0, or a file that could not be read, counts as failure.
        return port_ > 0;
    }

    std::string site_;
    // 0 means no child was started; the destructor signals only positive values.
    pid_t server_ = 0;
    int port_ = 0;
    std::vector<HWND> windows_;
    std::vector<std::unique_ptr<platform::Engine>> engines_;
};

std::unique_ptr<EngineDriver> MakeWebKitDriver() { return std::make_unique<WebKitDriver>(); }

}  // namespace

// Registers the same contract suite for the WebKit driver.
INSTANTIATE_TEST_SUITE_P(WebKit, EngineContractTest, ::testing::Values(DriverKind{"webkit", &MakeWebKitDriver}),
                         DriverName);

}  // namespace engine_contract
