// A whole game in process: start Path A, build level 1 over eight updates,
// walk into its exit, and play on into level 2.
#include <gtest/gtest.h>

#include "MyGame.h"
#include "Render.h"
#include "VelkSys.h"

namespace {

MyGame& G = ThisGame;

TEST(GameFlow, PathALevel1ToLevel2) {
    G.GameNum = 558;
    G.vscrWide = 800;
    G.vscrHigh = 600;
    G.FrameScale = 1;
    ViewScale = 2.0f / 800;
    G.GameMode = Mode::NewGame;
    G.Path = 1;
    G.LoopTarget();  // LoadGame: play mode, the build begins
    EXPECT_EQ(G.GameMode, Mode::Play);
    EXPECT_EQ(G.Lives, 3);
    EXPECT_EQ(G.Level, 1);
    EXPECT_EQ(G.BuildStage, 1);
    for (int i = 0; i < 7; i++) G.LoopTarget();
    ASSERT_EQ(G.BuildStage, 0);
    ASSERT_EQ(G.Map[146][82][Cell::Item], ItemKind::Exit);

    // Play a while at the start, then stand right of the exit and walk in.
    for (int i = 0; i < 30; i++) G.LoopTarget();
    EXPECT_EQ(G.PlayerX, 100);
    G.PlayerX = 85;
    G.PlayerY = 146;
    G.PlayerOffX = G.PlayerOffY = 0;
    for (int i = 0; i < 60; i++) G.LoopTarget();  // the camera follows
    ASys.ActionValue[Action::Left] = 1;
    int guard = 0;
    while (G.LevelDone == 0 && guard++ < 200) G.LoopTarget();
    ASSERT_GT(G.LevelDone, 0);
    EXPECT_EQ(G.Score, 250);
    ASys.ActionValue[Action::Left] = 0;
    for (int i = 0; i < 60; i++) G.LoopTarget();
    EXPECT_EQ(G.Level, 2);
    EXPECT_EQ(G.BuildStage, 1);
    for (int i = 0; i < 7; i++) G.LoopTarget();
    EXPECT_EQ(G.BuildStage, 0);
    EXPECT_EQ(G.LevelSeed, 123530);
    EXPECT_GT(G.MaxDist, 16);

    // Level 2 plays: the player falls onto its floor and walks.
    for (int i = 0; i < 60; i++) G.LoopTarget();
    EXPECT_EQ(G.GroundTime, 4);
    ASys.ActionValue[Action::Right] = 1;
    for (int i = 0; i < 20; i++) G.LoopTarget();
    EXPECT_NE(G.PlayerX + G.PlayerOffX, 100);
    EXPECT_EQ(G.Score, 250);
    EXPECT_EQ(G.GameMode, Mode::Play);
}

}  // namespace

namespace {

struct Banner {
    double square[3][2];  // side and rotation of the three squares
    double firstX, secondX;  // the first glyph of each word
    int lockedAll;
};

Banner DrawBannerAt(float endTime, int state, bool still) {
    G.vscrWide = 800;
    G.vscrHigh = 600;
    ViewScale = 2.0f / 800;
    ASys.iFrames[Img::Font] = 96;  // a font is loaded: text records its glyphs
    ASys.FontImage = Img::Font;
    for (int i = 0; i < 100; i++) G.KeyLock[i] = 0;
    G.EndState = state;
    G.EndKind = Ending::GameOver;
    G.EndTime = endTime;
    ASys.DrawTo = 0;
    G.DrawEndBanner(still);
    Banner b{};
    int rects = 0, glyphs = 0;
    for (int i = 0; i < ASys.DrawTo; i++) {
        const double* r = &ASys.Draw[i * kRecord];
        if (r[DrawSlot::Code] == DrawCmd::Rect && rects < 3) {
            b.square[rects][0] = r[DrawSlot::W];
            b.square[rects][1] = r[DrawSlot::Rotation];
            rects++;
        }
        if (r[DrawSlot::Code] == DrawCmd::Image && r[DrawSlot::Image] == Img::Font) {
            if (glyphs == 0) b.firstX = r[DrawSlot::X];
            if (glyphs == 4) b.secondX = r[DrawSlot::X];
            glyphs++;
        }
    }
    EXPECT_EQ(rects, 3);
    EXPECT_EQ(glyphs, 8);  // "Game" and "Over"
    b.lockedAll = 1;
    for (int i = 0; i < 100; i++) b.lockedAll &= G.KeyLock[i] != 0;
    return b;
}

}  // namespace

TEST(EndBanner, SquaresGrowAndTurnWordsSlideInOrStandStill) {
    Banner early = DrawBannerAt(5, Ending::GameOver, false);
    Banner late = DrawBannerAt(70, Ending::GameOver, false);
    Banner still = DrawBannerAt(5, Ending::GameOver, true);
    Banner out = DrawBannerAt(5, Ending::None, false);  // running out on the menu
    // Sides 12a, 10a, 8a with a = 2 x EndTime, at most 120; turned by
    // 3 x EndTime, the second square the other way, the black one not.
    EXPECT_DOUBLE_EQ(early.square[0][0], 120);
    EXPECT_DOUBLE_EQ(early.square[1][0], 100);
    EXPECT_DOUBLE_EQ(early.square[2][0], 80);
    EXPECT_DOUBLE_EQ(early.square[0][1], 15);
    EXPECT_DOUBLE_EQ(early.square[1][1], -15);
    EXPECT_DOUBLE_EQ(early.square[2][1], 0);
    EXPECT_DOUBLE_EQ(late.square[0][0], 12 * 120);
    EXPECT_DOUBLE_EQ(out.square[0][1], 345);  // 360 - r while running out
    EXPECT_DOUBLE_EQ(out.square[1][1], -345);
    // With Motion Reduction: fixed squares, words in their final places.
    EXPECT_DOUBLE_EQ(still.square[0][0], 12 * 240);
    EXPECT_DOUBLE_EQ(still.square[0][1], 360);
    EXPECT_DOUBLE_EQ(still.firstX, late.firstX);
    EXPECT_DOUBLE_EQ(still.secondX, late.secondX);
    // Early on the words are still sliding in from opposite sides.
    EXPECT_DOUBLE_EQ(early.firstX - late.firstX, 15 * 32);
    EXPECT_DOUBLE_EQ(late.secondX - early.secondX, 15 * 32);
    EXPECT_TRUE(early.lockedAll && still.lockedAll);
}
