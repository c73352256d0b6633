// Start-up: where the settings live, and what the switches give the main window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crt/crt.h"
#include "mainwindow/corvale_dlg.h"
#include "startup/startup_harness.h"

namespace {

namespace fs = std::filesystem;
using startup_test::FlashModule;
using startup_test::StartupHarness;
using startup_test::StartupOutcome;
using testing_support::ScopedEnvironment;

// The registry key expected whenever the settings cannot go to a file, so that they still have
// somewhere to live.
constexpr WCHAR kRegistryFallback[] = WIDE("Local AppWizard-Generated Applications");

// Runs once on a fresh configuration folder and once with the settings folder already made, so
// building the chain must succeed both when it creates the folders and when they exist. The
// profile is the INI file in that folder, written as a Windows path built from the host
// configuration folder, and no registry key is set.
TEST(StartupSettingsTest, TheSettingsFolderChainIsMadeAndTheIniFileBecomesTheProfile) {
    for (bool foldersExist : {false, true}) {
        SCOPED_TRACE(foldersExist ? "folders already there" : "fresh configuration folder");
        StartupHarness harness;
        harness.RegisterFlashClass();
        if (foldersExist) fs::create_directories(harness.settingsFolder());
        StartupOutcome outcome = harness.Run({}, FlashModule::Succeeds);
        EXPECT_TRUE(fs::is_directory(harness.settingsFolder()));
        EXPECT_EQ(outcome.profileName, FromHostPath(harness.configHome().string()) + WIDE("\\Quendris\\Pelmarin\\AppSettings.ini"));
        EXPECT_EQ(outcome.registryKey, WIDE(""));
        EXPECT_TRUE(outcome.window);
        EXPECT_TRUE(outcome.messageBoxes.empty());
    }
}

// With both XDG_CONFIG_HOME and HOME unset no application data folder can be found, so the
// settings go to the fallback key and the profile stays unset. These objects are declared after
// the harness, so they override its values and are undone before it goes.
TEST(StartupSettingsTest, WithoutAnApplicationDataFolderTheSettingsGoToTheRegistry) {
    StartupHarness harness;
    harness.RegisterFlashClass();
    ScopedEnvironment noConfig("XDG_CONFIG_HOME", std::nullopt);
    ScopedEnvironment noHome("HOME", std::nullopt);
    StartupOutcome outcome = harness.Run({}, FlashModule::Succeeds);
    EXPECT_EQ(outcome.registryKey, kRegistryFallback);
    EXPECT_EQ(outcome.profileName, WIDE(""));
    EXPECT_TRUE(outcome.window) << "start-up goes on";
    EXPECT_TRUE(outcome.messageBoxes.empty());
}

// A plain file at the first or second folder of the chain blocks it: the profile stays empty, the
// registry fallback is used, and the file's bytes must come through unchanged, so start-up never
// replaces it.
TEST(StartupSettingsTest, ASettingsFolderThatCannotBeMadeLeavesTheIniFileUnsetAndTheWindowRuns) {
    // A file where a folder of the chain should be: the folder can neither be made nor
    // does it exist (mode bits would not stop a test run as root).
    for (const char* blocked : {"Quendris", "Quendris/Pelmarin"}) {
        SCOPED_TRACE(blocked);
        StartupHarness harness;
        harness.RegisterFlashClass();
        // parent_path makes only the folders above the blocked name, which leaves the name itself
        // free for the file.
        fs::create_directories((harness.configHome() / blocked).parent_path());
        testing_support::WriteBytes(harness.configHome() / blocked, "not a folder");
        StartupOutcome outcome = harness.Run({}, FlashModule::Succeeds);
        EXPECT_EQ(outcome.profileName, WIDE("")) << "no settings file path";
        EXPECT_EQ(outcome.registryKey, kRegistryFallback) << "the settings still have somewhere to live";
        EXPECT_TRUE(outcome.window);
        EXPECT_TRUE(outcome.messageBoxes.empty());
        EXPECT_EQ(testing_support::ReadBytes(harness.configHome() / blocked), "not a folder");
    }
}

// Each case gives the command-line arguments and what the window shows when its loop first steps:
// the one address navigated, whether logging is on, and full screen, which the harness reads as
// the main window lacking WS_CAPTION.
TEST(StartupSettingsTest, TheSwitchesReachTheMainWindow) {
    struct Case {
        std::vector<std::string> arguments;
        WString navigated;
        bool logging;
        bool fullScreen;
    };
    // The last case shows that a leading dash works like a slash for /URL and that the switches
    // combine in any order.
    const Case cases[] = {
        {{}, kBuiltInStartUrl, false, false},
        {{"/URL", "https://example.com/page"}, WIDE("https://example.com/page"), false, false},
        {{"/URL", ""}, WIDE(""), false, false},  // the empty address is navigated to, and nothing breaks
        {{"/logs"}, kBuiltInStartUrl, true, false},
        {{"/k"}, kBuiltInStartUrl, false, true},
        {{"-URL", "http://a/", "/k", "/logs"}, WIDE("http://a/"), true, true},
    };
    for (const Case& c : cases) {
        std::string trace;
        for (const auto& a : c.arguments) trace += "[" + a + "] ";
        SCOPED_TRACE(trace);
        StartupHarness harness;
        harness.RegisterFlashClass();
        StartupOutcome outcome = harness.Run(c.arguments, FlashModule::Succeeds);
        ASSERT_TRUE(outcome.window);
        EXPECT_EQ(outcome.window->navigations, std::vector<WString>{c.navigated});
        EXPECT_EQ(outcome.window->loggingOn, c.logging);
        EXPECT_EQ(outcome.window->fullScreen, c.fullScreen);
    }
}

// Log files are found by their "-Browser.log" ending in the Logs folder under the settings folder.
// Without /logs that folder may be missing or hold no such file; with it, exactly one file must
// contain the "Starting..." line.
TEST(StartupSettingsTest, ALogFileIsWrittenOnlyWithTheLogsSwitch) {
    for (bool logs : {false, true}) {
        SCOPED_TRACE(logs ? "/logs" : "no switch");
        StartupHarness harness;
        harness.RegisterFlashClass();
        StartupOutcome outcome = harness.Run(logs ? std::vector<std::string>{"/logs"} : std::vector<std::string>{},
                                             FlashModule::Succeeds);
        ASSERT_TRUE(outcome.window);
        std::vector<fs::path> logFiles;
        const fs::path logsFolder = harness.settingsFolder() / "Logs";
        // The is_directory check comes first because directory_iterator throws on a missing
        // folder.
        if (fs::is_directory(logsFolder)) {
            for (const auto& entry : fs::directory_iterator(logsFolder))
                if (entry.path().string().ends_with("-Browser.log")) logFiles.push_back(entry.path());
        }
        ASSERT_EQ(logFiles.size(), logs ? 1u : 0u);
        if (logs) {
            EXPECT_NE(testing_support::ReadBytes(logFiles[0]).find("Starting..."), std::string::npos);
        }
    }
}

}  // namespace
