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
    G.GameMode = 11;
    G.Path = 1;
    G.LoopTarget();  // LoadGame: play mode, the build begins
    EXPECT_EQ(G.GameMode, 10);
    EXPECT_EQ(G.Lives, 3);
    EXPECT_EQ(G.Level, 1);
    EXPECT_EQ(G.BuildStage, 1);
    for (int i = 0; i < 7; i++) G.LoopTarget();
    ASSERT_EQ(G.BuildStage, 0);
    ASSERT_EQ(G.Map[146][82][1], 6);

    // Play a while at the start, then stand right of the exit and walk in.
    for (int i = 0; i < 30; i++) G.LoopTarget();
    EXPECT_EQ(G.PlayerX, 100);
    G.PlayerX = 85;
    G.PlayerY = 146;
    G.PlayerOffX = G.PlayerOffY = 0;
    for (int i = 0; i < 60; i++) G.LoopTarget();  // the camera follows
    ASys.ActionValue[3] = 1;
    int guard = 0;
    while (G.LevelDone == 0 && guard++ < 200) G.LoopTarget();
    ASSERT_GT(G.LevelDone, 0);
    EXPECT_EQ(G.Score, 250);
    ASys.ActionValue[3] = 0;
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
    ASys.ActionValue[1] = 1;
    for (int i = 0; i < 20; i++) G.LoopTarget();
    EXPECT_NE(G.PlayerX + G.PlayerOffX, 100);
    EXPECT_EQ(G.Score, 250);
    EXPECT_EQ(G.GameMode, 10);
}

}  // namespace
