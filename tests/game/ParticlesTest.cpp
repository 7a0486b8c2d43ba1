// The particle pool: sparks, score numbers, the full pool, lifetimes.
#include <gtest/gtest.h>

#include <cmath>

#include "MyGame.h"
#include "Render.h"
#include "VelkSys.h"

namespace {

MyGame& G = ThisGame;

class ParticlesTest : public testing::Test {
protected:
    void SetUp() override {
        G.FlushGame();
        G.GameNum = 558;
        G.SeedRnd(7);
        ViewScale = 2.0f / 800;
    }
    static int Live() {
        int n = 0;
        for (int i = 0; i < 256; i++) n += G.Particles[i][0] > 0;
        return n;
    }
    // Updates until particle i is freed; its lifetime in updates.
    static int Lifetime(int i) {
        int n = 0;
        while (G.Particles[i][0] != 0 && n < 1000) {
            G.DoParticles();
            n++;
        }
        return n;
    }
};

TEST_F(ParticlesTest, AFullPoolStillScoresButShowsNothing) {
    for (int i = 0; i < 256; i++) G.ThrowParticle(0, 0, 0, 1, 1, 0, 1);
    ASSERT_EQ(Live(), 256);
    G.Gimme(50, 10, 20);
    EXPECT_EQ(G.Score, 50);
    EXPECT_EQ(Live(), 256);
    for (int i = 256; i < 260; i++) EXPECT_EQ(G.Particles[i][0], 0);  // spare room stays unused
    G.ThrowParticle(0, 0, 0, 1, 1, 0, 1);
    EXPECT_EQ(Live(), 256);
    // A freed record is reused first.
    G.Particles[17][0] = 0;
    G.Gimme(5, 10, 20, 200);
    EXPECT_EQ(G.Particles[17][0], 99);
    EXPECT_EQ(G.Particles[17][9], 5);
    EXPECT_EQ(G.Particles[17][8], 200);
    EXPECT_EQ(G.Score, 55);
}

TEST_F(ParticlesTest, FrameRowWrapsIntoTheSheet) {
    struct Case {
        int row, lo, hi;
    } cases[] = {{1, 12, 23}, {-1, 132, 143}, {13, 12, 23}, {0, 0, 11}, {11, 132, 143}, {-13, 132, 143}};
    for (const Case& c : cases) {
        for (int k = 0; k < 40; k++) {
            G.FlushGame();
            G.ThrowParticle(0, 0, 0, c.row, 1, 0, 1);
            float f = G.Particles[0][9];
            ASSERT_GE(f, c.lo) << "row " << c.row;
            ASSERT_LE(f, c.hi) << "row " << c.row;
        }
    }
}

TEST_F(ParticlesTest, SparkStartsWithItsHeadingAndSpeed) {
    G.ThrowParticle(100, 200, 42, 1, 1, 90, 6);
    const float* p = G.Particles[0];
    EXPECT_EQ(p[0], 1);
    EXPECT_NEAR(p[3], 6, 1e-4);  // 90 degrees: to the right
    EXPECT_NEAR(p[4], 0, 1e-4);
    EXPECT_GE(p[5], 0);
    EXPECT_LT(p[5], 360);
    EXPECT_GE(p[6], -2);
    EXPECT_LT(p[6], 2);
    EXPECT_EQ(p[7], 1.5f);
    EXPECT_EQ(p[8], 42);
    G.ThrowParticle(100, 200, 42, 1, 3, 180, 2);
    EXPECT_NEAR(G.Particles[1][4], 2, 1e-4);  // 180: straight down
    EXPECT_GE(G.Particles[1][6], 212);        // its floor
    EXPECT_LT(G.Particles[1][6], 220);
}

TEST_F(ParticlesTest, LifetimesOfSparksAndScoreNumbers) {
    G.ThrowParticle(0, 0, 0, 1, 1, 45, 2);
    G.ThrowParticle(0, 0, 0, 1, 2, 45, 2);
    int spin = Lifetime(0);
    EXPECT_GE(spin, 75);
    EXPECT_LE(spin, 77);
    EXPECT_EQ(G.Particles[1][0], 0);  // thrown together, gone together

    G.Gimme(250, 400, 300);
    float y0 = G.Particles[0][2];
    G.DoParticles();
    G.DoParticles();
    float y2 = G.Particles[0][2];
    G.DoParticles();
    EXPECT_LT(y2, y0);
    EXPECT_LT(G.Particles[0][2] - y2, y2 - y0);  // rising ever faster
    int number = 3 + Lifetime(0);
    EXPECT_GE(number, 30);
    EXPECT_LE(number, 31);
}

TEST_F(ParticlesTest, ABouncingSparkComesBackUpNearItsFloor) {
    G.ThrowParticle(0, 100, 0, 1, 3, 0, 2);
    const float floorY = G.Particles[0][6];
    float lowest = 100, highest = 100;
    int bounces = 0;
    float prevVy = G.Particles[0][4];
    for (int i = 0; i < 70; i++) {
        G.DoParticles();
        const float* p = G.Particles[0];
        lowest = std::fmax(lowest, p[2]);
        highest = std::fmin(highest, p[2]);
        if (prevVy > 0 && p[4] < 0) {
            bounces++;
            EXPECT_GT(p[2], floorY);
        }
        prevVy = p[4];
    }
    EXPECT_LT(highest, 100);             // rose first
    EXPECT_GE(bounces, 2);               // and bounced more than once
    EXPECT_LT(lowest, floorY + 6);       // never far below its floor
}

TEST_F(ParticlesTest, DrawsSparksFromTheParticleSheetAndNumbersAsText) {
    ASys.iFrames[55] = 144;
    G.ScrollX = 50;
    G.ScrollY = 20;
    G.ThrowParticle(150, 120, 0, 2, 1, 0, 0);
    ASys.DrawTo = 0;
    G.DoParticles();
    ASSERT_EQ(ASys.DrawTo, 1);
    const double* r = &ASys.Draw[0];
    EXPECT_EQ(r[0], 11);
    EXPECT_EQ(r[28], 55);
    EXPECT_EQ(r[29], G.Particles[0][9]);
    EXPECT_EQ(r[1], 100 - rw2);
    EXPECT_EQ(r[2], 100 - rh2);
}

}  // namespace
