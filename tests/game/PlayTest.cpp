// Play on small hand-made maps: movement, jumps, hanging, items and their
// scores, the exit, hazards, lives and the end of a game.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "CoreGlobals.h"
#include "VelkCodes.h"
#include "MyGame.h"
#include "Render.h"
#include "VelkSys.h"

namespace {

MyGame& G = ThisGame;


class PlayTest : public testing::Test {
protected:
    void SetUp() override {
        G.FlushGame();
        G.GameNum = 558;
        // A game that ends returns to the menu and saves: into a directory
        // of the test's own.
        char tmpl[] = "/tmp/quellor-play-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        home = tmpl;
        std::strcpy(G.home, tmpl);
        G.TileSize = 32;
        G.DrawScale = 1;
        G.vscrWide = 800;
        G.vscrHigh = 600;
        G.FrameScale = 1;
        G.Lives = 3;
        G.Level = 1;
        G.Facing = 1;
        G.GameMode = Mode::Play;
        G.Overlay = Screen::None;  // a screen left open by another test would replace play
        G.PauseIdle = 0;
        ViewScale = 2.0f / 800;
        for (int i = 0; i < 100; i++) G.KeyLock[i] = G.KeyLockB[i] = 0;
        for (int y = 0; y < kMapSize; y++) {
            for (int x = 0; x < kMapSize; x++) G.Map[y][x][Cell::Tile] = 1;
            // Still hazards in columns 25, 75, 125...: far from the tests.
            G.Map[y][0][Cell::HazardOffset] = 25 * 32;
            G.Map[y][0][Cell::HazardSpeed] = 0;
        }
        Release();
    }
    void TearDown() override { std::filesystem::remove_all(home); }
    std::string home;

    static void Open(int row, int c0, int c1) {
        for (int x = c0; x <= c1; x++) G.Map[row][x][Cell::Tile] = 0;
    }

    static void Place(float x, float y) {
        G.PlayerX = x;
        G.PlayerY = y;
        G.PlayerOffX = G.PlayerOffY = 0;
        G.CamX = x * 32 - 400;
        G.CamY = y * 32 - 300;
        G.ScrollX = G.CamX;
        G.ScrollY = G.CamY;
        G.PlayerScreenX = x * 32 - G.ScrollX;
        G.PlayerScreenY = y * 32 - G.ScrollY;
    }

    static void Hold(int action, float v = 1) { ASys.ActionValue[action] = v; }
    static void Release() {
        for (int a = 0; a < Action::Count; a++) ASys.ActionValue[a] = 0;
    }
    static void Run(int updates) {
        for (int i = 0; i < updates; i++) G.DoGame();
    }
    static float Height() { return G.PlayerY + G.PlayerOffY; }
    static float Across() { return G.PlayerX + G.PlayerOffX; }
};

TEST_F(PlayTest, WalkingStopsAtWallsBothWays) {
    Open(100, 95, 102);
    Place(100, 100);
    Hold(Action::Right);
    Run(100);
    EXPECT_EQ(G.PlayerX, 102);
    EXPECT_LE(G.PlayerOffX, 0.05f);
    EXPECT_EQ(G.Facing, 1);
    EXPECT_EQ(G.PlayerY, 100);
    Release();
    Hold(Action::Left);
    Run(150);
    EXPECT_EQ(G.PlayerX, 95);
    EXPECT_GE(G.PlayerOffX, -0.05f);
    EXPECT_EQ(G.Facing, -1);
}

// A stalled frame (up to 7.68 frames of time) must not carry the player
// through a wall into the rock behind it.
TEST_F(PlayTest, WalkingAfterAStallStillStopsAtTheWall) {
    const float scales[] = {0.3f, 1.0f, 3.0f, 4.0f, 7.68f};
    for (float fs : scales) {
        SCOPED_TRACE(fs);
        SetUp();
        Open(100, 95, 102);
        Place(100, 100);
        G.FrameScale = fs;
        Hold(Action::Right);
        for (int i = 0; i < 200; i++) {
            G.DoGame();
            ASSERT_LE(G.PlayerX, 102);
            ASSERT_EQ(G.TileAt(static_cast<int>(G.PlayerX), 100), 0);
        }
        EXPECT_EQ(G.PlayerX, 102);
        Release();
        Hold(Action::Left);
        for (int i = 0; i < 200; i++) {
            G.DoGame();
            ASSERT_GE(G.PlayerX, 95);
        }
        EXPECT_EQ(G.PlayerX, 95);
    }
}

TEST_F(PlayTest, RightAndLeftTogetherAnimateInPlaceFacingRight) {
    Open(100, 95, 105);
    Place(100, 100);
    G.Facing = -1;
    Hold(Action::Right);
    Hold(Action::Left);
    Run(3);
    EXPECT_EQ(Across(), 100);
    EXPECT_GT(G.AnimFrame, 0);
    EXPECT_EQ(G.Facing, 1);
    Release();
    Run(1);
    EXPECT_EQ(G.AnimFrame, 0);  // standing still shows the first frame
}

TEST_F(PlayTest, SpriteFrameStandingWalkingAndInTheAir) {
    ASys.iFrames[Img::Gfx] = 32;  // the sprite sheet counts as loaded: DrawImg records
    Open(100, 95, 105);
    for (int y = 90; y < 100; y++) Open(y, 95, 105);
    Place(100, 100);
    auto lastPlayerFrame = [] {
        // The player is the image command drawn at PlayerScreen after the
        // hazards: search the newest record at that position.
        for (int i = ASys.DrawTo - 1; i >= 0; i--) {
            const double* r = &ASys.Draw[i * kRecord];
            if (r[DrawSlot::Code] == DrawCmd::Image && r[DrawSlot::Image] == Img::Gfx &&
                r[DrawSlot::X] == G.PlayerScreenX - rw2 && r[DrawSlot::Y] == G.PlayerScreenY - rh2 &&
                r[DrawSlot::Frame] != GfxFrame::HurtFlash)
                return static_cast<int>(r[DrawSlot::Frame]);
        }
        return -1;
    };
    Run(2);
    ASys.DrawTo = 0;
    Run(1);
    EXPECT_EQ(lastPlayerFrame(), GfxFrame::Walk);
    Hold(Action::Right, 1);
    Run(10);  // 0.3 of a walk frame per update
    ASys.DrawTo = 0;
    Run(1);
    EXPECT_EQ(lastPlayerFrame(), GfxFrame::Walk + 3);
    Release();
    Hold(Action::Button1);
    Run(4);  // the ground grace runs out first
    ASys.DrawTo = 0;
    Run(1);
    EXPECT_EQ(lastPlayerFrame(), GfxFrame::InTheAir);
}

TEST_F(PlayTest, JumpHeightDependsOnHoldingTheButton) {
    for (int y = 85; y <= 100; y++) Open(y, 99, 101);
    struct Case {
        int holdFor;
        float lo, hi;
    } cases[] = {{200, 6.5f, 7.5f}, {1, 3.0f, 4.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.holdFor);
        Place(100, 100);
        G.VelY = 0;
        Release();
        Run(2);  // land
        ASSERT_EQ(G.GroundTime, 4);
        float top = Height();
        Hold(Action::Button1);
        for (int i = 0; i < 120; i++) {
            if (i == c.holdFor) Release();
            G.DoGame();
            top = std::fmin(top, Height());
        }
        EXPECT_GT(100 - top, c.lo);
        EXPECT_LT(100 - top, c.hi);
        EXPECT_EQ(Height(), 100);  // back on the floor
        Release();
        Run(1);
    }
}

TEST_F(PlayTest, AJumpHeldDownDoesNotRepeatUntilReleased) {
    for (int y = 90; y <= 100; y++) Open(y, 99, 101);
    Place(100, 100);
    Run(2);
    Hold(Action::Button1);
    Run(120);  // up and down again with the button still held
    ASSERT_EQ(Height(), 100);
    Run(5);
    EXPECT_EQ(Height(), 100);
    EXPECT_EQ(G.VelY, 0);
    Release();
    Run(1);
    Hold(Action::Button1);
    Run(1);
    EXPECT_LT(G.VelY, 0);
}

// After walking off an edge the jump still works for a few updates: the
// ground time is 4 on landing and drops by one per update before the jump
// test, so a jump still starts in the first three updates without a floor
// and no longer in the fourth.
TEST_F(PlayTest, GraceAfterWalkingOffAnEdge) {
    struct Case {
        int wait;  // the jump is pressed in update wait + 2 without a floor
        bool jumps;
    } cases[] = {{0, true}, {1, true}, {2, false}, {4, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wait);
        SetUp();
        for (int y = 95; y <= 100; y++) Open(y, 98, 110);
        for (int y = 101; y <= 120; y++) Open(y, 101, 110);  // the pit
        Place(100, 100);
        Run(2);
        Hold(Action::Right);
        int guard = 0;
        while (G.GroundTime == 4 && guard++ < 100) G.DoGame();  // 4 = on a floor
        ASSERT_LT(guard, 100);
        ASSERT_EQ(G.GroundTime, 3);  // that was the first update without a floor
        Release();
        Run(c.wait);
        Hold(Action::Button1);
        Run(1);
        if (c.jumps) EXPECT_LT(G.VelY, -0.4f);
        else EXPECT_GT(G.VelY, 0);
    }
}

TEST_F(PlayTest, HangsFromTheCeilingWhileJumpIsHeldAndDropsOnRelease) {
    for (int y = 97; y <= 102; y++) Open(y, 98, 102);
    Place(100, 102);
    Run(2);
    Hold(Action::Button1);
    Run(60);
    EXPECT_EQ(G.PlayerY, 97);
    EXPECT_GT(G.CeilingTime, 0);
    Run(200);  // still hanging
    EXPECT_EQ(G.PlayerY, 97);
    EXPECT_LT(std::fabs(G.PlayerOffY), 0.1f);
    // Walking along the ceiling.
    Hold(Action::Right);
    Run(10);
    EXPECT_EQ(G.PlayerY, 97);
    EXPECT_GT(Across(), 100.5f);
    Release();
    Run(60);
    EXPECT_EQ(Height(), 102);
    EXPECT_EQ(G.VelY, 0);
}

TEST_F(PlayTest, FloorsHoldThePlayerAndFallingLands) {
    for (int y = 90; y <= 100; y++) Open(y, 99, 101);
    Place(100, 91);
    Run(60);
    EXPECT_EQ(Height(), 100);
    EXPECT_EQ(G.GroundTime, 4);
    EXPECT_LE(G.VelY, 0.5f);
}

// Gems score by the order they are taken, whatever their number; the fifth
// gives one extra life, once.
TEST_F(PlayTest, GemsScoreInOrderTakenAndTheFifthGivesOneLife) {
    Open(100, 95, 115);
    const int order[5] = {3, 1, 5, 2, 4};
    for (int i = 0; i < 5; i++) G.Map[100][102 + 2 * i][Cell::Item] = static_cast<float>(order[i]);
    G.Map[100][113][Cell::Pickup] = 1;  // a pickup after the gems
    Place(100, 100);
    Hold(Action::Right);
    float expected = 0;
    for (int i = 0; i < 5; i++) {
        int guard = 0;
        while (G.ItemGot[order[i]] == 0 && guard++ < 200) G.DoGame();
        expected += 50.0f * (i + 1);
        EXPECT_EQ(G.Score, expected) << "gem " << order[i] << " taken " << i + 1 << "th";
        EXPECT_EQ(G.Map[100][102 + 2 * i][Cell::Item], 0);
        EXPECT_EQ(G.Lives, i == 4 ? 4 : 3);
    }
    EXPECT_EQ(G.BonusLifeGiven, 1);
    Run(30);
    EXPECT_EQ(G.Map[100][113][Cell::Pickup], 0);
    EXPECT_EQ(G.Score, 750 + 5);
    EXPECT_EQ(G.Lives, 4);  // not given again
}

TEST_F(PlayTest, ExitScoresEndsTheLevelAfter60UpdatesAndBuildsTheNext) {
    Open(100, 95, 105);
    G.Map[100][102][Cell::Item] = ItemKind::Exit;
    G.Path = 1;
    Place(100, 100);
    Hold(Action::Right);
    int guard = 0;
    while (G.LevelDone == 0 && guard++ < 100) G.DoGame();
    ASSERT_EQ(G.LevelDone, 1);
    EXPECT_EQ(G.Score, 250);
    EXPECT_EQ(G.Lives, 3);  // no gems: no extra life
    EXPECT_EQ(G.Map[100][102][Cell::Item], ItemKind::OpenExit);
    float x = Across();
    Run(59);
    EXPECT_EQ(G.LevelDone, 60);
    EXPECT_EQ(Across(), x);  // no walking while the level ends
    EXPECT_EQ(G.Score, 250);  // an open exit scores once
    Run(1);
    EXPECT_EQ(G.LevelDone, 0);
    EXPECT_EQ(G.Level, 2);
    EXPECT_EQ(G.BuildStage, 1);
    EXPECT_EQ(G.LevelSeed, 123530);
    Run(7);
    EXPECT_EQ(G.BuildStage, 0);
    EXPECT_GT(G.MaxDist, 16);
    EXPECT_EQ(G.PlayerX, 100);
    EXPECT_EQ(G.Score, 250);
    EXPECT_EQ(G.ItemGot[ItemKind::Exit], 0);
}

// Which effects each event of play asks for, in order, recorded through the
// sound hook: touching an item sounds 1, then a gem 10 or the exit 11; any of
// 13 to 17 for a hurt (kHurt here).
std::vector<int> Asked;
void RecordSound(int slot, float) { Asked.push_back(slot); }
constexpr int kHurt = -1;

TEST_F(PlayTest, EachEventPlaysItsSound) {
    struct Case {
        const char* event;
        void (*set)();
        bool (*done)();
        std::vector<int> sounds;
    } cases[] = {
        {"pickup", [] { G.Map[100][102][Cell::Pickup] = 1; }, [] { return G.Map[100][102][Cell::Pickup] == 0; },
         {Sfx::Pickup}},
        {"gem", [] { G.Map[100][102][Cell::Item] = 3; }, [] { return G.ItemGot[3] != 0; }, {Sfx::Pickup, Sfx::Gem}},
        {"fifth gem: extra life",
         [] {
             for (int k = ItemKind::FirstGem; k < ItemKind::LastGem; k++) G.ItemGot[k] = 1;
             G.Map[100][102][Cell::Item] = ItemKind::LastGem;
         },
         [] { return G.ItemGot[ItemKind::LastGem] != 0; }, {Sfx::Pickup, Sfx::Gem, Sfx::ExtraLife}},
        {"exit", [] { G.Map[100][102][Cell::Item] = ItemKind::Exit; }, [] { return G.LevelDone > 0; },
         {Sfx::Pickup, Sfx::Exit}},
        {"hurt", [] { G.Map[101][0][Cell::HazardOffset] = 3264; }, [] { return G.Lives < 3; }, {kHurt}},
        {"last life: game over",
         [] {
             G.Lives = 0;
             G.Map[101][0][Cell::HazardOffset] = 3264;
         },
         [] { return G.EndState != Ending::None; }, {kHurt, Sfx::GameOver}},
        {"back to the menu after the game",
         [] {
             G.Lives = 0;
             G.Map[101][0][Cell::HazardOffset] = 3264;
         },
         [] { return G.GameMode == Mode::Menu; }, {kHurt, Sfx::GameOver, Sfx::Jingle}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        TearDown();
        SetUp();
        Open(100, 95, 110);
        Open(101, 95, 110);  // a hazard row just below
        G.Map[101][0][Cell::HazardSpeed] = 0;
        for (int k = ItemKind::FirstGem; k <= ItemKind::Exit; k++) G.ItemGot[k] = 0;
        G.BonusLifeGiven = 0;
        c.set();
        Place(100, 100);
        Hold(Action::Right);
        Asked.clear();
        SoundAsked = RecordSound;
        for (int guard = 0; !c.done() && guard < 600; guard++) {
            if (G.PlayerX >= 102) Release();  // stand on the item's cell
            G.LoopTarget();
        }
        SoundAsked = nullptr;
        Release();
        EXPECT_TRUE(c.done());
        ASSERT_EQ(Asked.size(), c.sounds.size()) << testing::PrintToString(Asked);
        for (size_t i = 0; i < Asked.size(); i++) {
            if (c.sounds[i] == kHurt) {
                EXPECT_GE(Asked[i], Sfx::HurtFirst) << i;
                EXPECT_LE(Asked[i], Sfx::HurtLast) << i;
            } else {
                EXPECT_EQ(Asked[i], c.sounds[i]) << i;
            }
        }
    }
}

// Image records of the sprite sheet with this frame in the last update's
// list.
std::vector<const double*> SpriteRecords(int frame) {
    std::vector<const double*> out;
    for (int i = 0; i < ASys.DrawTo; i++) {
        const double* r = &ASys.Draw[i * kRecord];
        if (r[DrawSlot::Code] == DrawCmd::Image && r[DrawSlot::Image] == Img::Gfx && r[DrawSlot::Frame] == frame)
            out.push_back(r);
    }
    return out;
}

// A hazard hits within half a cell of the player's centre, not at half a
// cell; it is drawn mirrored when it flies left.
TEST_F(PlayTest, HazardHitBoxEdgesAndFacing) {
    struct Case {
        float dx, speed;
        bool hit;
    } cases[] = {
        {15.5f, 0, true}, {16, 0, false}, {-15.5f, 0, true}, {-16, 0, false},
        {0, 0.001f, true}, {40, -0.001f, false},
    };
    const int saved = ASys.iFrames[Img::Gfx];
    ASys.iFrames[Img::Gfx] = 25;  // the sheet is loaded: frames are recorded
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dx " << c.dx << " speed " << c.speed);
        TearDown();
        SetUp();
        Open(99, 95, 105);
        Place(100, 99);
        // Hazards stand at column offset + 50 k cells: put one at dx from
        // the player's centre (x 3200), less the step it takes this update.
        float offset = c.dx - c.speed;
        if (offset < 0) offset += 1600;
        G.Map[99][0][Cell::HazardOffset] = offset;
        G.Map[99][0][Cell::HazardSpeed] = c.speed;
        ASys.DrawTo = 0;
        G.DoGame();
        EXPECT_EQ(G.Lives, c.hit ? 2 : 3);
        std::vector<const double*> hazards = SpriteRecords(GfxFrame::Hazard);
        ASSERT_FALSE(hazards.empty());
        for (const double* r : hazards) {
            if (c.speed < 0) EXPECT_LT(r[DrawSlot::StateCopy + DrawState::SizeX], 0) << "flying left: mirrored";
            else EXPECT_GT(r[DrawSlot::StateCopy + DrawState::SizeX], 0);
        }
    }
    ASys.iFrames[Img::Gfx] = saved;
}

// While hurt the player flashes (a frame over the sprite); once the last
// life is gone the player is not drawn at all.
TEST_F(PlayTest, HurtFlashesAndTheDeadPlayerIsHidden) {
    const int saved = ASys.iFrames[Img::Gfx];
    ASys.iFrames[Img::Gfx] = 25;
    Open(100, 95, 105);
    Place(100, 100);
    // Sprites at the player's place (the score line's glyphs, drawn from
    // the same slot while no font is loaded, stand elsewhere).
    auto atPlayer = [](const std::vector<const double*>& records) {
        int n = 0;
        for (const double* r : records)
            n += std::fabs(r[DrawSlot::X] - (G.PlayerScreenX - rw2)) < 1 &&
                 std::fabs(r[DrawSlot::Y] - (G.PlayerScreenY - rh2)) < 1;
        return n;
    };
    auto playerDrawn = [&] {
        int n = 0;
        // Every frame the player has: walking, in the air, hanging.
        for (int f = GfxFrame::Walk; f < GfxFrame::Tile; f++) n += atPlayer(SpriteRecords(f));
        return n;
    };
    ASys.DrawTo = 0;
    G.DoGame();
    EXPECT_EQ(playerDrawn(), 1);
    EXPECT_EQ(atPlayer(SpriteRecords(GfxFrame::HurtFlash)), 0) << "no flash unhurt";
    G.HurtTime = 60;
    ASys.DrawTo = 0;
    G.DoGame();
    EXPECT_EQ(playerDrawn(), 1);
    EXPECT_EQ(atPlayer(SpriteRecords(GfxFrame::HurtFlash)), 1) << "flash while hurt";
    G.HurtTime = 0;
    G.Lives = -1;
    G.DeathTime = 1;
    ASys.DrawTo = 0;
    G.DoGame();
    EXPECT_EQ(playerDrawn(), 0) << "dead: hidden";
    EXPECT_EQ(atPlayer(SpriteRecords(GfxFrame::HurtFlash)), 0);
    ASys.iFrames[Img::Gfx] = saved;
}

TEST_F(PlayTest, AnItemOffScreenIsNotCollected) {
    Open(100, 95, 105);
    G.Map[100][100][Cell::Item] = 2;
    Place(100, 100);
    // The camera lags far to the right: the player's own cell is off screen.
    G.ScrollX += 3000;
    G.PlayerScreenX = 100 * 32 - G.ScrollX;
    Run(10);
    EXPECT_EQ(G.Map[100][100][Cell::Item], 2);
    EXPECT_EQ(G.Score, 0);
    Run(80);  // the camera catches up
    EXPECT_EQ(G.Map[100][100][Cell::Item], 0);
    EXPECT_EQ(G.Score, 50);
}

// Items and pickups are touched while the player's centre is less than a
// whole cell from the item's, across and down; at exactly a cell they stay.
// Taking one throws its burst of sparks and a rising score number from the
// item's place: 32 sparks in the gem colours, 16 in the pickup's.
TEST_F(PlayTest, ItemTouchBoxEdgesAndCollectionBursts) {
    struct Case {
        bool gem;
        float dx, dy;
        bool taken;
    } cases[] = {
        {true, 31.5f, 0, true},  {true, -31.5f, 0, true},  {true, 32, 0, false},     {true, -32, 0, false},
        {true, 0, 31.5f, true},  {true, 0, -32, false},    {true, 31.5f, 31.5f, true}, {true, 32, 31.5f, false},
        {false, 31.5f, 0, true}, {false, -32, 0, false},   {false, 0, -31.5f, true}, {false, 0, 32, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.gem ? "gem" : "pickup") << " dx " << c.dx << " dy " << c.dy);
        TearDown();
        SetUp();
        std::memset(G.Particles, 0, sizeof G.Particles);
        Open(100, 95, 105);
        Place(100, 100);
        // The item in the player's own cell, at screen (400, 300); touch is
        // tested against where the player was shown by the last update.
        if (c.gem) G.Map[100][100][Cell::Item] = 2;
        else G.Map[100][100][Cell::Pickup] = 1;
        G.PlayerScreenX = 400 + c.dx;
        G.PlayerScreenY = 300 + c.dy;
        G.DoGame();
        EXPECT_EQ(c.gem ? G.Map[100][100][Cell::Item] : G.Map[100][100][Cell::Pickup], c.taken ? 0 : (c.gem ? 2 : 1));
        EXPECT_EQ(G.Score, c.taken ? (c.gem ? 50 : 5) : 0);

        int sparks = 0, numbers = 0, offColour = 0;
        for (const auto& p : G.Particles) {
            if (p[Particle::Kind] == 0) continue;
            // A particle thrown this update has moved once from the item's
            // centre, world (3200, 3200).
            if (p[Particle::Kind] == ParticleKind::Points) {
                ++numbers;
                EXPECT_EQ(p[Particle::Frame], c.gem ? 50 : 5) << "the points it shows";
                continue;
            }
            ++sparks;
            const float hue = p[Particle::Hue];
            const bool gemHue = hue == 60 || hue == 30, pickupHue = hue == 110 || hue == 150;
            if (!(c.gem ? gemHue : pickupHue)) ++offColour;
            EXPECT_LT(std::fabs(p[Particle::X] - 3200) + std::fabs(p[Particle::Y] - 3200), 40)
                << "thrown from the item";
        }
        EXPECT_EQ(sparks, c.taken ? (c.gem ? 32 : 16) : 0);
        EXPECT_EQ(numbers, c.taken ? 1 : 0);
        EXPECT_EQ(offColour, 0);
    }
}

// The five gems of the level stand in a row in the bottom right corner,
// faint until taken, in gem order; screenshot mode hides the row.
TEST_F(PlayTest, HudGemRowShowsTheGemsTaken) {
    const int saved = ASys.iFrames[Img::Gfx];
    ASys.iFrames[Img::Gfx] = 25;  // the sheet is loaded: frames are recorded
    Open(100, 95, 105);
    Place(100, 100);
    G.ItemGot[2] = G.ItemGot[5] = 1;
    ASys.DrawTo = 0;
    G.DoGame();
    for (int gem = 1; gem <= 5; gem++) {
        SCOPED_TRACE(gem);
        std::vector<const double*> row;
        for (const double* r : SpriteRecords(GfxFrame::ItemBase + gem))
            if (r[DrawSlot::Y] == 600 - 32 - rh2) row.push_back(r);
        ASSERT_EQ(row.size(), 1u);
        EXPECT_EQ(row[0][DrawSlot::X], 800 - 6 * 32 + (gem - 1) * 32 - rw2);
        const bool taken = gem == 2 || gem == 5;
        EXPECT_EQ(row[0][DrawSlot::TopA], taken ? 255 : 63.75) << "full when taken, a quarter before";
    }
    G.ScreenshotMode = 1;
    ASys.DrawTo = 0;
    G.DoGame();
    for (int gem = 1; gem <= 5; gem++)
        for (const double* r : SpriteRecords(GfxFrame::ItemBase + gem))
            EXPECT_NE(r[DrawSlot::Y], 600 - 32 - rh2) << gem;
    G.ScreenshotMode = 0;
    ASys.iFrames[Img::Gfx] = saved;
}

// The pause button in the top left corner works with the pointer in play:
// a press on it pauses, one beside it does not. It shows faintly once the
// pointer has been used in play and is invisible (but still there) before.
TEST_F(PlayTest, ThePointersPauseButtonPausesPlay) {
    const int savedFrames = ASys.iFrames[Img::Icons];
    const int savedSquare = ASys.iFramesSquare[Img::Icons];
    ASys.iFrames[Img::Icons] = 6;  // the icons are loaded: 64 px cells
    ASys.iFramesSquare[Img::Icons] = 64;
    struct Case {
        float x, y;
        int pointerPlay;
        bool pauses;
        double alpha;
    } cases[] = {
        {32, 32, 0, true, 0},        // the button's centre, never shown yet
        {60, 60, 1, true, 0.4 * 255},  // near its corner, shown
        {70, 32, 1, false, 0.4 * 255}, // beside it
        {32, 70, 0, false, 0},       // below it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pointer at " << c.x << "," << c.y);
        G.Paused = 0;
        G.PauseSel = PauseItem::Quit;
        G.PointerPlay = c.pointerPlay;
        for (auto& t : ASys.Touch)
            for (float& v : t) v = 0;
        ASys.Touch[0][PointerSlot::X] = c.x;
        ASys.Touch[0][PointerSlot::Y] = c.y;
        ASys.Touch[0][PointerSlot::Primary] = 1;  // held
        ASys.DrawTo = 0;
        G.Ingame();
        EXPECT_EQ(G.Paused, c.pauses ? 1 : 0);
        if (c.pauses) {
            EXPECT_EQ(G.PauseSel, PauseItem::Resume) << "the pause menu opens on Resume";
        }
        const double* button = nullptr;
        for (int i = 0; i < ASys.DrawTo; i++) {
            const double* r = &ASys.Draw[i * kRecord];
            if (r[DrawSlot::Code] == DrawCmd::Image && r[DrawSlot::Image] == Img::Icons &&
                r[DrawSlot::Frame] == IconFrame::Play)
                button = r;
        }
        ASSERT_NE(button, nullptr);
        EXPECT_NEAR(button[DrawSlot::TopA], c.alpha, 0.01);
    }
    for (auto& t : ASys.Touch)
        for (float& v : t) v = 0;
    G.Paused = 0;
    ASys.iFrames[Img::Icons] = savedFrames;
    ASys.iFramesSquare[Img::Icons] = savedSquare;
}

// Hazards fly along odd rows; a hit costs a life and gives 120 updates of
// invulnerability.
TEST_F(PlayTest, HitsCostALifeThenInvulnerability) {
    Open(99, 95, 105);
    G.Map[99][0][Cell::HazardOffset] = 0;  // a still hazard at column 100 (3200 px)
    Place(100, 99);
    Run(1);
    EXPECT_EQ(G.Lives, 2);
    EXPECT_EQ(G.HurtTime, 120);
    int safe = 0;
    while (G.Lives == 2 && safe < 200) {
        G.DoGame();
        safe++;
    }
    EXPECT_EQ(G.Lives, 1);
    EXPECT_EQ(safe, 120);
}

TEST_F(PlayTest, HazardsMoveAndWrapButCannotHitWhileTheLevelEnds) {
    Open(99, 95, 105);
    G.Map[99][0][Cell::HazardOffset] = 1598;
    G.Map[99][0][Cell::HazardSpeed] = 4;
    G.Map[97][0][Cell::HazardOffset] = 2;
    G.Map[97][0][Cell::HazardSpeed] = -4;
    Place(100, 99);
    G.LevelDone = 1;
    Run(1);
    EXPECT_EQ(G.Map[99][0][Cell::HazardOffset], 2);     // 1602 wrapped
    EXPECT_EQ(G.Map[97][0][Cell::HazardOffset], 1598);  // -2 wrapped
    G.Map[99][0][Cell::HazardOffset] = 0;
    G.Map[99][0][Cell::HazardSpeed] = 0;
    Run(5);
    EXPECT_EQ(G.Lives, 3);
}

TEST_F(PlayTest, LastLifeLostEndsTheGameAndTheBannerReturnsToTheMenu) {
    Open(99, 95, 105);
    G.Map[99][0][Cell::HazardOffset] = 0;
    G.Lives = 0;
    Place(100, 99);
    Run(1);
    EXPECT_EQ(G.Lives, -1);
    EXPECT_EQ(G.DeathTime, 1);
    EXPECT_EQ(G.HurtTime, 0);
    int sparks = 0;
    for (int i = 0; i < 256; i++) sparks += G.Particles[i][Particle::Kind] > 0;
    EXPECT_EQ(sparks, 16);
    // A second hit while dead: no sound, no sparks, no invulnerability, and
    // the end comes no sooner.
    Run(1);
    EXPECT_EQ(G.Lives, -2);
    EXPECT_EQ(G.HurtTime, 0);
    EXPECT_EQ(G.DeathTime, 2);
    int after = 0;
    for (int i = 0; i < 256; i++) after += G.Particles[i][Particle::Kind] > 0;
    EXPECT_EQ(after, 16);
    for (int i = 0; i < 28; i++) G.LoopTarget();
    EXPECT_EQ(G.DeathTime, 30);
    EXPECT_EQ(G.EndState, Ending::None);
    G.LoopTarget();  // DeathTime passes 30: game over
    EXPECT_EQ(G.EndState, Ending::GameOver);
    EXPECT_EQ(G.EndKind, Ending::GameOver);
    EXPECT_EQ(G.EndTime, 1);
    int updates = 0;
    while (G.GameMode == Mode::Play && updates < 500) {
        G.LoopTarget();
        updates++;
        // No input acts while the banner shows.
        ASSERT_NE(G.KeyLock[Lock::Select], 0);
    }
    EXPECT_EQ(G.GameMode, Mode::ToMenu);
    EXPECT_EQ(G.EndTime, 121);  // more than 120 banner frames
    EXPECT_EQ(updates, 120);
    G.LoopTarget();
    EXPECT_EQ(G.GameMode, Mode::Menu);
    EXPECT_EQ(G.EndState, Ending::None);
    // On the menu the banner runs out three times as fast.
    float t = G.EndTime;
    G.LoopTarget();
    EXPECT_FLOAT_EQ(G.EndTime, t - 3);
    for (int i = 0; i < 50; i++) G.LoopTarget();
    EXPECT_EQ(G.EndTime, 0);
}

TEST_F(PlayTest, NoCellOutsideTheMapIsEverRead) {
    // A cave in the far corner: the player walks into column 249 and stands
    // on row 249 with nothing beyond but the grid's edge.
    Open(249, 240, 249);
    Open(248, 240, 249);
    Place(245, 248);
    Hold(Action::Right);
    Run(100);
    EXPECT_EQ(G.PlayerX, 249);
    EXPECT_LE(G.PlayerOffX, 0.05f);
    EXPECT_EQ(Height(), 249);
    Hold(Action::Button1);
    Run(50);
    EXPECT_GE(Height(), 247.5f);
    EXPECT_EQ(G.TileAt(kMapSize, 100), 1);
    EXPECT_EQ(G.TileAt(-1, 100), 1);
    EXPECT_EQ(G.TileAt(100, kMapSize), 1);
}

TEST_F(PlayTest, TheBuildRunsOneStepPerUpdateAndNothingMoves) {
    G.Path = 1;
    G.Level = 0;
    G.GetLev();
    EXPECT_EQ(G.BuildStage, 1);
    Hold(Action::Right);
    for (int stage = 2; stage <= 7; stage++) {
        G.DoGame();
        EXPECT_EQ(G.BuildStage, stage);
        EXPECT_EQ(G.PlayerOffX, 0);
    }
    G.DoGame();
    EXPECT_EQ(G.BuildStage, 0);
    EXPECT_EQ(G.MaxDist, 128);
    EXPECT_EQ(G.Map[146][82][Cell::Item], ItemKind::Exit);
    EXPECT_EQ(G.ScrollX, G.CamX);
    EXPECT_EQ(G.CamX, 100 * 32 - 400);
}

TEST_F(PlayTest, ScrollEasesAndSnaps) {
    G.CamX = 120;
    G.CamY = -24;
    G.ScrollX = 0;
    G.ScrollY = 0;
    G.Scroll(12);
    EXPECT_FLOAT_EQ(G.ScrollX, 10);
    EXPECT_FLOAT_EQ(G.ScrollY, -2);
    G.ScrollX = 119.75f;
    G.ScrollY = -23.6f;
    G.Scroll(12);
    EXPECT_EQ(G.ScrollX, 120);
    EXPECT_NE(G.ScrollY, -24);  // 0.4 away, eased to 0.367: not yet
}

TEST_F(PlayTest, StartOrEscapePausesOnlyAfterRelease) {
    Open(100, 95, 105);
    Place(100, 100);
    G.KeyLock[Lock::Confirm] = 1;  // Start was held when play began
    Hold(Action::Start);
    G.LoopTarget();
    EXPECT_EQ(G.Paused, 0);
    Release();
    G.LoopTarget();
    EXPECT_EQ(G.KeyLock[Lock::Confirm], 0);
    Hold(Action::Start);
    G.LoopTarget();
    EXPECT_EQ(G.Paused, 1);
    EXPECT_EQ(G.PauseSel, PauseItem::Resume);
    EXPECT_EQ(G.KeyLock[Lock::Select], 1);
    // Paused: play does not move.
    Release();
    Hold(Action::Right);
    float x = Across();
    G.LoopTarget();
    EXPECT_EQ(Across(), x);

    G.Paused = 0;
    Release();
    G.KeyLock[Lock::Confirm] = 0;
    ASys.Keyv[InputSlot::Cancel] = 1;  // Escape
    G.LoopTarget();
    EXPECT_EQ(G.Paused, 1);
    ASys.Keyv[InputSlot::Cancel] = 0;
}

TEST_F(PlayTest, PauseMenuResumeQuitOptionsAndSelectionWrap) {
    Open(100, 95, 105);
    Place(100, 100);
    G.Paused = 1;
    G.PauseSel = PauseItem::Resume;
    G.LockKeys();
    // Held Button 1 from the pausing does nothing until released.
    Hold(Action::Button1);
    G.LoopTarget();
    EXPECT_EQ(G.Paused, 1);
    Release();
    G.LoopTarget();
    Hold(Action::Button1);
    G.LoopTarget();
    EXPECT_EQ(G.Paused, 0);  // resumed
    EXPECT_EQ(G.EndState, Ending::None);

    struct Case {
        int presses;  // Right (+) or Left (-)
        int sel;
    } cases[] = {{1, PauseItem::Options}, {2, PauseItem::Quit}, {-1, PauseItem::Quit}, {-2, PauseItem::Options}};
    for (const Case& c : cases) {
        G.Paused = 1;
        G.PauseSel = PauseItem::Resume;
        for (int i = 0; i < std::abs(c.presses); i++) {
            Release();
            G.LoopTarget();
            Hold(c.presses > 0 ? Action::Right : Action::Left);
            G.LoopTarget();
            Hold(c.presses > 0 ? Action::Right : Action::Left);
            G.LoopTarget();  // held: counts once
        }
        EXPECT_EQ(G.PauseSel, c.sel) << c.presses;
    }

    // Quit from the pause menu: the game keeps running under a "Quit Game"
    // banner and then returns to the menu.
    Release();
    G.Paused = 1;
    G.PauseSel = PauseItem::Quit;
    G.LoopTarget();
    Hold(Action::Start);
    G.LoopTarget();
    EXPECT_EQ(G.Paused, 0);
    EXPECT_EQ(G.EndState, Ending::Quit);
    EXPECT_EQ(G.EndKind, Ending::Quit);
    G.EndGame(Ending::GameOver);  // a later ending changes nothing
    EXPECT_EQ(G.EndKind, Ending::Quit);
    Release();
    for (int i = 0; i < 130 && G.GameMode == Mode::Play; i++) G.LoopTarget();
    EXPECT_EQ(G.GameMode, Mode::ToMenu);

    // Options: the options screen replaces the pause screen while play
    // stands still; leaving it by Back/Select returns to the pause menu.
    G.GameMode = Mode::Play;
    G.EndState = Ending::None;
    G.EndTime = 0;
    G.Paused = 1;
    G.PauseSel = PauseItem::Options;
    G.NameAtOptionsOpen.clear();
    G.LoopTarget();
    Hold(Action::Button1);
    G.LoopTarget();
    EXPECT_EQ(G.Paused, 1);
    EXPECT_EQ(G.Overlay, Screen::Options);
    // The name on the way in, so that leaving with a new one sends the scores.
    EXPECT_EQ(G.NameAtOptionsOpen, G.ShowName());
    const float across = Across();
    Release();
    G.LoopTarget();
    Hold(Action::Right);  // would walk the player if play ran under the options
    G.LoopTarget();
    EXPECT_EQ(G.Overlay, Screen::Options);
    EXPECT_EQ(Across(), across);
    Release();
    G.LoopTarget();
    Hold(Action::BackSelect);
    G.LoopTarget();
    EXPECT_EQ(G.Overlay, Screen::None);
    EXPECT_EQ(G.Paused, 1);
}

TEST_F(PlayTest, PauseButtonsSinkAfterIdlingAndComeBackOnAPress) {
    G.Paused = 1;
    G.PauseSlide = 480;
    G.LoopTarget();
    EXPECT_EQ(G.PauseSlide, 416);
    for (int i = 0; i < 358; i++) G.LoopTarget();
    EXPECT_EQ(G.PauseSlide, 0);  // 359 updates: still in place
    for (int i = 0; i < 42; i++) G.LoopTarget();
    EXPECT_EQ(G.PauseSlide, 42 * 4);  // from the 360th on: sinking 4 a time
    Hold(Action::Right);
    G.LoopTarget();
    EXPECT_EQ(G.PauseIdle, 0);
    for (int i = 0; i < 3; i++) G.LoopTarget();
    EXPECT_EQ(G.PauseSlide, 0);  // back at 64 a time
}

}  // namespace
