// The main window's keys in the page: Enter and Escape reach the page and never close the
// window, Ctrl+N and Ctrl+O are swallowed, Ctrl with =, - and 0 (or the keypad's +, - and 0)
// zooms.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "mainwindow/main_window_harness.h"

namespace {

using mainwindow_test::MainWindowHarness;

// True if the key appears anywhere in what the engine has received during this harness's run.
bool Received(const sim::Engine& engine, int key) {
    return std::find(engine.keysReceived.begin(), engine.keysReceived.end(), key) != engine.keysReceived.end();
}

// The window's survival is read in a later step, after the loop has handled whatever the key set
// off.
TEST(MainWindowKeysTest, EnterAndEscapeReachThePageAndTheWindowStays) {
    for (int key : {VK_RETURN, VK_ESCAPE}) {
        SCOPED_TRACE(key);
        MainWindowHarness harness;
        bool taken = true, received = false, stillOpen = false;
        harness.Then([&] {
            taken = harness.PressInPage(key);
            received = Received(harness.Engine(), key);
        });
        harness.Then([&] { stillOpen = IsWindow(harness.window.m_hWnd) && IsWindowVisible(harness.window.m_hWnd); });
        harness.Run();
        EXPECT_FALSE(taken);
        EXPECT_TRUE(received);
        EXPECT_TRUE(stillOpen) << "the key never became OK or Cancel";
    }
}

// Ctrl+N and Ctrl+O are taken and never reach the page, while the bare letters and other Ctrl
// combinations go through, so taken is always the opposite of reachesPage.
TEST(MainWindowKeysTest, CtrlNAndCtrlOAreSwallowedAndTheLettersAloneReachThePage) {
    struct Case {
        int key;
        bool control;
        bool reachesPage;
    };
    const Case cases[] = {{'N', true, false}, {'O', true, false}, {'N', false, true},
                          {'O', false, true}, {'P', true, true},  {'M', true, true}};
    for (const Case& c : cases) {
        // Trace label such as "Ctrl+N" or "O".
        SCOPED_TRACE(std::string(c.control ? "Ctrl+" : "") + static_cast<char>(c.key));
        MainWindowHarness harness;
        bool taken = false, received = false;
        harness.Then([&] {
            taken = harness.PressInPage(c.key, c.control);
            received = Received(harness.Engine(), c.key);
        });
        harness.Run();
        EXPECT_EQ(received, c.reachesPage);
        EXPECT_EQ(taken, !c.reachesPage);
    }
}

// One harness serves all presses, so the zoom level carries over from one press to the next.
// Ctrl+= twice gives 2, Ctrl+- gives 1, = without Ctrl leaves 1, Ctrl+0 resets to 0, and the level
// can go below zero to -1. Keys pressed without Ctrl never change the level.
TEST(MainWindowKeysTest, CtrlWithEqualsMinusAndZeroZoomsThePage) {
    struct Press {
        int key;
        bool control;
        int zoomAfter;
    };
    const Press presses[] = {
        {VK_OEM_PLUS, true, 1}, {VK_OEM_PLUS, true, 2}, {VK_OEM_MINUS, true, 1}, {VK_OEM_PLUS, false, 1},
        {'0', true, 0},         {VK_OEM_MINUS, true, -1}, {'0', false, -1},      {'0', true, 0},
        // The keypad's keys zoom as well.
        {VK_ADD, true, 1},      {VK_ADD, false, 1},       {VK_SUBTRACT, true, 0}, {VK_SUBTRACT, true, -1},
        {VK_NUMPAD0, false, -1}, {VK_NUMPAD0, true, 0},
    };
    MainWindowHarness harness;
    std::vector<int> zoom;
    // All presses run in one step, and the level is read after each one.
    harness.Then([&] {
        for (const Press& p : presses) {
            harness.PressInPage(p.key, p.control);
            zoom.push_back(harness.Engine().zoomLevel);
        }
    });
    harness.Run();
    std::vector<int> expected;
    for (const Press& p : presses) expected.push_back(p.zoomAfter);
    EXPECT_EQ(zoom, expected);
}

}  // namespace
