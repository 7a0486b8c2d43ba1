// The frame log against a real window: what QUELLOR_FRAME_LOG writes per
// presented frame, and that nothing is written or measured without it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "FrameLog.h"
#include "LogRecorder.h"
#include "Render.h"
#include "VelkCore.h"
#include "VelkSys.h"

namespace {

// Shared by all tests here; SetUp turns DebugMode off and each test sets the frame fields it
// checks.
VelkCore Core;

// The first line goes to *header and each later line is split on commas; cells are neither trimmed
// nor unquoted, and a trailing empty cell produces no entry.
std::vector<std::vector<std::string>> ReadCsv(const std::string& path, std::string* header) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, *header);
    std::vector<std::vector<std::string>> rows;
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::stringstream ss(line);
        std::string cell;
        while (std::getline(ss, cell, ',')) cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

class FrameLog : public testing::Test {
protected:
    std::string dir, path;
    // The tests need a real window: if SysInit does not return 1 the test stops and reports
    // LastWindowError.
    void SetUp() override {
        char tmpl[] = "/tmp/quellor-framelog-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        path = dir + "/frames.csv";
        ASSERT_EQ(ASys.SysInit("Frame log test"), 1) << "no window: " << LastWindowError;
        Core.DebugMode = 0;
    }
    // The log is closed before the window so its last lines reach the file; then the CSV and the
    // emptied directory are removed.
    void TearDown() override {
        FrameLogClose();
        unsetenv("QUELLOR_FRAME_LOG");
        ASys.Close();
        std::remove(path.c_str());
        rmdir(dir.c_str());
    }
    // One game step between FrameUpdateStart and FrameUpdateEnd; the sleep sits inside, so the
    // measured update time is at least ms, and mode is the label the log records for it.
    void Update(const char* mode, int ms) {
        Core.FrameUpdateStart();
        Core.ResetDraw();
        Core.Rect(400, 300, 100, 100);
        usleep(ms * 1000);
        Core.BufferGame();
        Core.FrameUpdateEnd(mode);
    }
    // Each Render presents one frame, which is what adds a line to the log when logging is on.
    void Render() {
        float w = 0, h = 0;
        Core.RenderGame(w, h);
    }
};

TEST_F(FrameLog, OneLinePerPresentedFrameWithTheModeOfTheLastUpdate) {
    setenv("QUELLOR_FRAME_LOG", path.c_str(), 1);
    FrameLogOpen();
    ASSERT_TRUE(FrameLogActive());
    // Zeroing these gives the first row a known starting point.
    Core.FramePresentedMs = 0;
    Core.FrameUpdateMs = 0;
    Update("loader", 0);
    Render();
    // Two updates before one render: both count into its update time.
    Update("10", 6);
    Update("build", 6);
    usleep(20000);
    Render();
    // A render with no update between: the same mode, no update time.
    Render();
    FrameLogClose();

    std::string header;
    auto rows = ReadCsv(path, &header);
    EXPECT_EQ(header, "frame,interval_ms,update_ms,render_ms,swap_ms,mode");
    ASSERT_EQ(rows.size(), 3u);
    const char* modes[] = {"loader", "build", "build"};
    for (size_t i = 0; i < rows.size(); i++) {
        ASSERT_EQ(rows[i].size(), 6u) << "line " << i + 1;
        EXPECT_EQ(rows[i][0], std::to_string(i + 1));
        EXPECT_EQ(rows[i][5], modes[i]) << "line " << i + 1;
        // std::stod throws on a cell that is not a number, so a malformed row fails the test.
        double interval = std::stod(rows[i][1]), update = std::stod(rows[i][2]);
        double render = std::stod(rows[i][3]), swap = std::stod(rows[i][4]);
        for (double v : {interval, update, render, swap}) EXPECT_GE(v, 0) << "line " << i + 1;
        // The interval runs from one presented frame to the next, so it
        // holds this frame's render and swap (and, here, its updates).
        EXPECT_GE(interval + 0.01, render + swap) << "line " << i + 1;
    }
    // Rows are zero-based: row 1 is the second presented frame, which carries both 6 ms updates
    // and the 20 ms sleep.
    EXPECT_GE(std::stod(rows[1][2]), 12) << "both updates (6 ms each) are counted";
    EXPECT_GE(std::stod(rows[1][1]), 32) << "the second interval holds 12 ms of updates and a 20 ms pause";
    EXPECT_EQ(std::stod(rows[2][2]), 0) << "no update ran before the third frame";
}

// Without QUELLOR_FRAME_LOG the clock reads 0 and FrameUpdateEnd records neither update time nor
// mode, so the fields keep the values set just before.
TEST_F(FrameLog, WithoutTheVariableNothingIsOpenedOrMeasured) {
    unsetenv("QUELLOR_FRAME_LOG");
    FrameLogOpen();
    EXPECT_FALSE(FrameLogActive());
    EXPECT_EQ(FrameClockMs(), 0);
    Core.FrameUpdateMs = 0;
    Core.FrameMode = "";
    Update("10", 2);
    Render();
    EXPECT_EQ(Core.FrameUpdateMs, 0) << "no update was timed";
    EXPECT_STREQ(Core.FrameMode, "");
    EXPECT_NE(access(path.c_str(), F_OK), 0);
}

// The open failure is written to the core's log as "Error Writing File", logging stays off, and
// Update and Render still run without it.
TEST_F(FrameLog, AFileThatCannotBeOpenedIsReportedAndTheGameRunsOn) {
    const std::string bad = dir + "/no-such-folder/frames.csv";
    setenv("QUELLOR_FRAME_LOG", bad.c_str(), 1);
    StartLog();
    FrameLogOpen();
    Update("10", 0);
    Render();
    std::string out = TakeLog();
    EXPECT_FALSE(FrameLogActive());
    EXPECT_NE(out.find("Error Writing File"), std::string::npos) << out;
}

}  // namespace
