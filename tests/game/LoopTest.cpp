// Pacing of the main loop against a hand-driven clock: no window is opened,
// so render passes do nothing but count and fit the screen.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "CoreGlobals.h"
#include "DrawnText.h"
#include "FrameLog.h"
#include "Images.h"
#include "Input.h"
#include "LogRecorder.h"
#include "MyGame.h"
#include "Render.h"

namespace {

long long NowMs = 0;
bool SleepAdvancesClock = false;
std::vector<int> Sleeps;

void FakeClock(timeval* t) {
    t->tv_sec = NowMs / 1000;
    t->tv_usec = (NowMs % 1000) * 1000;
}
void FakeSleep(int ms) {
    Sleeps.push_back(ms);
    if (SleepAdvancesClock) NowMs += ms;
}

class Loop : public testing::Test {
protected:
    MyGame& g = ThisGame;
    void SetUp() override {
        WallClock = FakeClock;
        SleepMs = FakeSleep;
        starttick = {0, 0};
        NowMs = 1000;
        Sleeps.clear();
        SleepAdvancesClock = false;
        g.UpdateTick = g.PrevUpdateTick = 0;
        ViewScale = 0.0025f;
        g.Active = 1;
        // Every update polls input, and the poll copies the focus into
        // Active: keep the window focused and the devices idle.
        FeedFromGLFW = 0;
        Feed = InputFeed();
        Feed.focused = 1;
        // The title menu with nothing over it, whatever a test run before
        // this one in the same process left behind.
        g.GameMode = Mode::Menu;
        g.Overlay = Screen::None;
        g.Paused = 0;
        g.EndState = Ending::None;
        g.EndTime = 0;
        g.BuildStage = 0;
        g.LoadTo = 0;
        g.DebugMode = 0;
        g.NextUpdate = g.NextRender = 0;
        g.RenderSec = 1000;
        RenderCountLive = 0;
    }
    // Updates and renders are told apart by their own traces: an update
    // moves UpdateTick, a render counts into RenderCountLive.
    int renders() const { return RenderCountLive; }
};

TEST_F(Loop, AStallGivesOneUpdateWithTheCappedFrameScale) {
    g.KeepAlive();
    ASSERT_EQ(g.UpdateTick, 1000);
    NowMs = 1500;
    g.KeepAlive();
    EXPECT_EQ(g.UpdateTick, 1500);
    EXPECT_EQ(g.PrevUpdateTick, 1000) << "one update, not a burst";
    EXPECT_FLOAT_EQ(g.FrameScale, 7.68f);
    EXPECT_EQ(g.NextUpdate, 1516);
    EXPECT_EQ(renders(), 2);
}

TEST_F(Loop, FrameScaleIsElapsedTimeClamped) {
    struct { int gap; float scale; } cases[] = {
        {2, 0.3f}, {5, 0.3f}, {16, 0.96f}, {50, 3.0f}, {128, 7.68f}, {1000, 7.68f},
    };
    for (auto& c : cases) {
        g.Update();
        NowMs += c.gap;
        g.Update();
        EXPECT_NEAR(g.FrameScale, c.scale, 1e-6) << c.gap << " ms";
    }
}

TEST_F(Loop, FocusedPassRunsEachOnceThenSleepsUntilDue) {
    g.KeepAlive();
    EXPECT_EQ(g.UpdateTick, 1000);
    EXPECT_EQ(renders(), 1);
    EXPECT_EQ(g.NextUpdate, 1016);
    EXPECT_EQ(g.NextRender, 1016);
    ASSERT_EQ(Sleeps.size(), 1u);
    EXPECT_EQ(Sleeps.back(), 16);

    NowMs = 1005;  // nothing due yet: no work, sleep the rest
    g.KeepAlive();
    EXPECT_EQ(g.UpdateTick, 1000);
    EXPECT_EQ(renders(), 1);
    EXPECT_EQ(Sleeps.back(), 11);

    NowMs = 1016;
    g.KeepAlive();
    EXPECT_EQ(g.UpdateTick, 1016);
    EXPECT_EQ(renders(), 2);
}

TEST_F(Loop, PacesSixtyTwoUpdatesAndRendersASecond) {
    SleepAdvancesClock = true;
    int updates = 0, last = -1;
    NowMs = 0;
    g.RenderSec = 0;
    while (NowMs < 1000) {
        g.KeepAlive();
        if (g.UpdateTick != last) ++updates, last = g.UpdateTick;
    }
    // Due every 16 ms from 0: 0, 16, ..., 992.
    EXPECT_EQ(updates, 63);
    EXPECT_EQ(renders(), 63);
    for (int s : Sleeps) EXPECT_GT(s, 0) << "every pass sleeps: no spinning";
}

TEST_F(Loop, ClockGoingBackRearmsBothSchedules) {
    NowMs = 50000;
    g.KeepAlive();
    ASSERT_EQ(g.NextUpdate, 50016);
    NowMs = 45000;  // back 5 s: nothing due yet, and no long sleep either
    g.KeepAlive();
    EXPECT_EQ(g.UpdateTick, 50000);
    EXPECT_EQ(Sleeps.back(), 16);
    NowMs = 30000;  // back 20 s: re-armed at once
    g.KeepAlive();
    EXPECT_EQ(g.UpdateTick, 30000);
    EXPECT_EQ(g.NextUpdate, 30016);
    EXPECT_EQ(g.NextRender, 30016);
}

TEST_F(Loop, UnfocusedRunsNoUpdateAndRendersEvery150Ms) {
    SleepAdvancesClock = true;
    Feed.focused = 0;
    g.Active = -1;
    g.UpdateTick = 777;
    g.NextUpdate = g.NextRender = 1000;
    UpdateCountLive = 0;
    g.UpdateSec = 1000;  // no rate count is published within this second
    while (NowMs < 1900) g.KeepAlive();
    EXPECT_EQ(g.UpdateTick, 777) << "game time stands still";
    EXPECT_EQ(renders(), 5);  // at 1150, 1300, 1450, 1600, 1750
    EXPECT_EQ(UpdateCountLive, 5) << "input is still polled every 150 ms";
    EXPECT_EQ(g.NextRender, 1750);
    EXPECT_EQ(g.NextUpdate, 1750);
    ASSERT_EQ(Sleeps.size(), 6u);
    for (int s : Sleeps) EXPECT_EQ(s, 150);

    // The poll is what sees the focus come back: the game then runs again.
    Feed.focused = 1;
    while (NowMs < 2200) g.KeepAlive();
    EXPECT_EQ(g.Active, 1);
    EXPECT_GT(g.UpdateTick, 1900) << "updates resume with the focus";
}

TEST_F(Loop, LoaderTakesSeventyUpdatesBehindItsScreen) {
    g.LoadTo = 1;
    int updates = 0;
    StartLog();  // the missing assets are logged
    while (g.LoadTo > 0 && updates < 200) {
        g.Update();
        ++updates;
        if (updates == 10) {
            // The loading screen: the gradient over the whole screen first.
            EXPECT_EQ(DrawR[DrawSlot::Code], DrawCmd::Rect);
            EXPECT_EQ(DrawR[DrawSlot::TopR], 40);
            EXPECT_EQ(DrawR[DrawSlot::TopB], 80);
            EXPECT_EQ(DrawR[DrawSlot::BottomR], 80);
        }
    }
    TakeLog();
    EXPECT_EQ(updates, 70);
}

// The frame log names each update: the loader, a level build (the update
// that starts it and each step), or the game mode's number.
TEST_F(Loop, FrameLogNamesTheLoaderTheLevelBuildAndTheMode) {
    char tmpl[] = "/tmp/quellor-loopframes-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string path = std::string(tmpl) + "/frames.csv";
    setenv("QUELLOR_FRAME_LOG", path.c_str(), 1);
    FrameLogOpen();
    ASSERT_TRUE(FrameLogActive());
    StartLog();  // the missing assets are logged
    g.LoadTo = 1;
    std::vector<std::string> modes;
    while (g.LoadTo > 0 && modes.size() < 200) {
        g.Update();
        modes.push_back(g.FrameMode);
    }
    EXPECT_EQ(modes.size(), 70u);
    for (const std::string& m : modes) EXPECT_EQ(m, "loader");
    g.Update();
    EXPECT_STREQ(g.FrameMode, "0") << "the title menu";

    g.Path = 1;
    g.GameMode = Mode::NewGame;  // starting a game builds level 1 over eight updates
    std::vector<std::string> build;
    for (int i = 0; i < 12; i++) {
        g.Update();
        build.push_back(g.FrameMode);
    }
    TakeLog();
    const std::vector<std::string> want = {"build", "build", "build", "build", "build", "build",
                                           "build", "build", "10",    "10",    "10",    "10"};
    EXPECT_EQ(build, want);
    FrameLogClose();
    unsetenv("QUELLOR_FRAME_LOG");
    std::remove(path.c_str());
    rmdir(tmpl);
}

// "Loading..." stands centred 32 above the bottom through the whole loader,
// fading as the steps advance.
TEST_F(Loop, LoadingScreenSaysLoadingAndFades) {
    LoadTestFont();
    g.vscrWide = 800;
    g.vscrHigh = 600;
    rw2 = 400;  // records are centre-relative: an 800 x 600 window
    rh2 = 300;
    double lastAlpha = 256;
    for (int step : {1, 6, 30, 69}) {
        SCOPED_TRACE(step);
        ASys.DrawTo = 0;
        g.LoadTo = step;
        g.LoadingScreen();
        const DrawnText* found = nullptr;
        std::vector<DrawnText> texts = TextsDrawn();
        for (const DrawnText& t : texts)
            if (t.text == "Loading...") found = &t;
        ASSERT_NE(found, nullptr);
        // Centre-relative: 600 - 32 is 268 below the centre line.
        EXPECT_DOUBLE_EQ(found->y, 268);
        EXPECT_LT(found->x, 0) << "centred on the middle, so it starts left of it";
        EXPECT_LE(found->alpha, lastAlpha);
        lastAlpha = found->alpha;
    }
    EXPECT_LT(lastAlpha, 255);
    LeaveQuietly();
    g.LoadTo = 0;
}

// The player's settings reach the framework on every pass: the volumes as
// fractions (0..10 -> 0..1) and the overscan as the renderer's margin (/50).
TEST_F(Loop, SettingsReachTheFrameworkOnEveryPass) {
    struct { int sfx, music, overscan; float sfxVol, musicVol, margin; } cases[] = {
        {7, 7, 0, 0.7f, 0.7f, 0}, {0, 10, 5, 0, 1, 0.1f}, {10, 0, 10, 1, 0, 0.2f},
    };
    const int saved[3] = {g.Settings[Setting::SfxVolume], g.Settings[Setting::MusicVolume],
                          g.Settings[Setting::Overscan]};
    for (auto& c : cases) {
        g.Settings[Setting::SfxVolume] = c.sfx;
        g.Settings[Setting::MusicVolume] = c.music;
        g.Settings[Setting::Overscan] = c.overscan;
        NowMs += 1;
        g.KeepAlive();
        EXPECT_FLOAT_EQ(g.SFXVol, c.sfxVol) << c.sfx;
        EXPECT_FLOAT_EQ(g.MusicVol, c.musicVol) << c.music;
        EXPECT_FLOAT_EQ(g.OverscanAmount, c.margin) << c.overscan;
    }
    g.Settings[Setting::SfxVolume] = saved[0];
    g.Settings[Setting::MusicVolume] = saved[1];
    g.Settings[Setting::Overscan] = saved[2];
    g.OverscanAmount = 0;
}

// The loader against the game's real data: at each step the asset the game
// relies on lands in its slot, with its cell size, and the sounds are
// loaded by their numbers (read back from the log the loader writes).
std::vector<int> LoaderSounds;
void RecordLoaderSound(int slot, float) { LoaderSounds.push_back(slot); }

TEST_F(Loop, LoaderFillsEachSlotWithItsAssetAtItsStep) {
    struct Asset {
        int step, slot;
        const char* log;     // the loader's line naming it
        const char* loaded;  // what the image code says it read ("" for sounds)
    };
    const Asset table[] = {
        {1, Img::Font, "Load Font  : entplain", "Loaded Spritesheet of 96 x 32x32 sprites"},
        {2, Img::VelkLogo, "Load Image : VelkLogo", "Loaded Spritesheet of 625 x 32x32 sprites"},
        {3, Sfx::Jingle, "Load SFX   : 95", ""},
        {43, Img::Icons, "Load Image : icons", "x 64x64 sprites"},
        {44, Img::Particles, "Load Image : particles", "x 32x32 sprites"},
        {45, Sfx::Pickup, "Load SFX   : 1", ""},
        {46, Img::Options, "Load Image : options", "x 32x32 sprites"},
        {47, Sfx::Cursor, "Load SFX   : 99", ""},
        {48, Sfx::Confirm, "Load SFX   : 98", ""},
        {49, Img::Menu, "Load Image : menu", "Loaded 504x504 Image"},
        {50, Img::Logo, "Load Image : logo", "Loaded 1024x1024 Image"},
        {60, Img::Gfx, "Load Image : gfx", "x 32x32 sprites"},
        {61, Sfx::Gem, "Load SFX   : 10", ""},
        {62, Sfx::Exit, "Load SFX   : 11", ""},
        {63, Sfx::GameOver, "Load SFX   : 12", ""},
        {64, Sfx::HurtFirst, "Load SFX   : 13", ""},
        {65, Sfx::HurtFirst + 1, "Load SFX   : 14", ""},
        {66, Sfx::HurtFirst + 2, "Load SFX   : 15", ""},
        {67, Sfx::HurtFirst + 3, "Load SFX   : 16", ""},
        {68, Sfx::HurtLast, "Load SFX   : 17", ""},
        {69, Sfx::ExtraLife, "Load SFX   : 18", ""},
    };
    const int kImageSlots[] = {Img::Gfx,  Img::Icons, Img::Font,      Img::Options,
                               Img::Menu, Img::Logo,  Img::Particles, Img::VelkLogo};
    char savedHome[sizeof g.home];
    std::memcpy(savedHome, g.home, sizeof savedHome);
    std::strcpy(g.home, QUELLOR_BUILD_DIR);
    g.GameNum = 558;
    for (int slot : kImageSlots) ASys.iFrames[slot] = -1;
    std::map<int, std::string> logs;
    LoaderSounds.clear();
    SoundAsked = RecordLoaderSound;
    g.LoadTo = 1;
    while (g.LoadTo > 0 && logs.size() < 200) {
        const int step = g.LoadTo;
        StartLog();
        g.Update();
        logs[step] = TakeLog();
    }
    SoundAsked = nullptr;
    for (const Asset& a : table) {
        SCOPED_TRACE(a.log);
        EXPECT_NE(logs[a.step].find(a.log), std::string::npos) << "step " << a.step << ": " << logs[a.step];
        if (a.loaded[0]) {
            EXPECT_NE(logs[a.step].find(a.loaded), std::string::npos) << logs[a.step];
            EXPECT_GT(ASys.iFrames[a.slot], 0) << "slot " << a.slot;
        }
    }
    // The start-up jingle plays at step 4; the platform backdrop is made in
    // the 1024 scratch slot at steps 51 and 52.
    EXPECT_EQ(LoaderSounds, std::vector<int>{Sfx::Jingle});
    EXPECT_EQ(iSize[Img::PlatformBg], 1024);
    for (int slot : kImageSlots) ASys.iFrames[slot] = -1;
    std::memcpy(g.home, savedHome, sizeof savedHome);
}

TEST(Home, IsTheProgramPathUpToItsLastSeparator) {
    struct { std::string path, home; } cases[] = {
        {"tiny-quellor", "."},
        {"/opt/x/game", "/opt/x"},
        {"C:\\x\\game", "C:\\x"},
        {"/opt/x/", "/opt/x"},
        {"./build/tiny-quellor", "./build"},
        {"a/b\\c", "a/b"},
    };
    for (auto& c : cases) {
        ThisGame.SetHome(c.path.c_str());
        EXPECT_EQ(std::string(ThisGame.home), c.home) << c.path;
    }
}

TEST(Home, AnOverlongPathIsCutNotOverflowed) {
    std::string dir(6000, 'd');
    ThisGame.GameNum = 4242;  // the member after home must survive
    ThisGame.SetHome((dir + "/game").c_str());
    EXPECT_EQ(std::string(ThisGame.home), std::string(sizeof ThisGame.home - 1, 'd'));
    EXPECT_EQ(ThisGame.GameNum, 4242);
}

}  // namespace
