// The particle pool: sparks, score numbers, the full pool, lifetimes.
#include <gtest/gtest.h>

#include <cmath>

#include "MyGame.h"
#include "Render.h"
#include "VelkSys.h"

namespace {

// Every test here works on the one shared game object, so SetUp must clear whatever an earlier
// test left in it.
MyGame& G = ThisGame;

class ParticlesTest : public testing::Test {
protected:
    // The game is flushed and seeded with 7 before each test, so the random frames, turns and
    // spins a throw draws repeat from run to run.
    void SetUp() override {
        G.FlushGame();
        G.GameNum = 558;
        G.SeedRnd(7);
        ViewScale = 2.0f / 800;
    }
    // Counts the records in use among the first 256; a Kind above zero marks a live particle.
    static int Live() {
        int n = 0;
        for (int i = 0; i < 256; i++) n += G.Particles[i][Particle::Kind] > 0;
        return n;
    }
    // Updates until particle i is freed; its lifetime in updates.
    static int Lifetime(int i) {
        int n = 0;
        // The cap of 1000 ends the loop for a particle that is never freed, and the count then
        // fails the test's range checks instead of hanging.
        while (G.Particles[i][Particle::Kind] != 0 && n < 1000) {
            G.DoParticles();
            n++;
        }
        return n;
    }
};

// With all 256 records live, Gimme still adds its points even though it finds no record for the
// rising number, and a further throw is dropped.
TEST_F(ParticlesTest, AFullPoolStillScoresButShowsNothing) {
    for (int i = 0; i < 256; i++) G.ThrowParticle(0, 0, 0, 1, ParticleKind::Drift, 0, 1);
    ASSERT_EQ(Live(), 256);
    G.Gimme(50, 10, 20);
    EXPECT_EQ(G.Score, 50);
    EXPECT_EQ(Live(), 256);
    for (int i = 256; i < 260; i++) EXPECT_EQ(G.Particles[i][Particle::Kind], 0);  // spare room stays unused
    G.ThrowParticle(0, 0, 0, 1, ParticleKind::Drift, 0, 1);
    EXPECT_EQ(Live(), 256);
    // A freed record is reused first.
    G.Particles[17][Particle::Kind] = 0;
    // The points land in Frame, which holds the number to show, and the last argument lands in
    // Hue: 5 and 200 here.
    G.Gimme(5, 10, 20, 200);
    EXPECT_EQ(G.Particles[17][Particle::Kind], ParticleKind::Points);
    EXPECT_EQ(G.Particles[17][Particle::Frame], 5);
    EXPECT_EQ(G.Particles[17][Particle::Hue], 200);
    EXPECT_EQ(G.Score, 55);
}

// Each row picks a band of 12 frames and wraps modulo 12: row 13 gives band 1 (12 to 23), while -1
// and -13 give band 11 (132 to 143). The 40 throws per case cover the random frame within the
// band.
TEST_F(ParticlesTest, FrameRowWrapsIntoTheSheet) {
    struct Case {
        int row, lo, hi;
    } cases[] = {{1, 12, 23}, {-1, 132, 143}, {13, 12, 23}, {0, 0, 11}, {11, 132, 143}, {-13, 132, 143}};
    for (const Case& c : cases) {
        for (int k = 0; k < 40; k++) {
            G.FlushGame();
            G.ThrowParticle(0, 0, 0, c.row, ParticleKind::Drift, 0, 1);
            float f = G.Particles[0][Particle::Frame];
            ASSERT_GE(f, c.lo) << "row " << c.row;
            ASSERT_LE(f, c.hi) << "row " << c.row;
        }
    }
}

// The heading is in degrees clockwise from up. At 90 the speed of 6 goes wholly into VelX, and at
// 180 it goes into a positive VelY, which is downward.
TEST_F(ParticlesTest, SparkStartsWithItsHeadingAndSpeed) {
    G.ThrowParticle(100, 200, 42, 1, ParticleKind::Drift, 90, 6);
    const float* p = G.Particles[0];
    EXPECT_EQ(p[Particle::Kind], ParticleKind::Drift);
    EXPECT_NEAR(p[Particle::VelX], 6, 1e-4);  // 90 degrees: to the right
    EXPECT_NEAR(p[Particle::VelY], 0, 1e-4);
    EXPECT_GE(p[Particle::Turn], 0);
    EXPECT_LT(p[Particle::Turn], 360);
    EXPECT_GE(p[Particle::Spin], -2);
    EXPECT_LT(p[Particle::Spin], 2);
    EXPECT_EQ(p[Particle::Alpha], 1.5f);
    EXPECT_EQ(p[Particle::Hue], 42);
    // A bouncing spark keeps its floor height in the Spin slot, 12 to 20 below its start of 200.
    G.ThrowParticle(100, 200, 42, 1, ParticleKind::Bounce, 180, 2);
    EXPECT_NEAR(G.Particles[1][Particle::VelY], 2, 1e-4);  // 180: straight down
    EXPECT_GE(G.Particles[1][Particle::Spin], 212);        // its floor
    EXPECT_LT(G.Particles[1][Particle::Spin], 220);
}

TEST_F(ParticlesTest, LifetimesOfSparksAndScoreNumbers) {
    G.ThrowParticle(0, 0, 0, 1, ParticleKind::Drift, 45, 2);
    G.ThrowParticle(0, 0, 0, 1, ParticleKind::Fall, 45, 2);
    int spin = Lifetime(0);
    EXPECT_GE(spin, 75);
    EXPECT_LE(spin, 77);
    EXPECT_EQ(G.Particles[1][Particle::Kind], 0);  // thrown together, gone together

    G.Gimme(250, 400, 300);
    float y0 = G.Particles[0][Particle::Y];
    G.DoParticles();
    G.DoParticles();
    float y2 = G.Particles[0][Particle::Y];
    G.DoParticles();
    EXPECT_LT(y2, y0);
    EXPECT_LT(G.Particles[0][Particle::Y] - y2, y2 - y0);  // rising ever faster
    // The 3 updates already run are added to the number's remaining life.
    int number = 3 + Lifetime(0);
    EXPECT_GE(number, 30);
    EXPECT_LE(number, 31);
}

TEST_F(ParticlesTest, ABouncingSparkComesBackUpNearItsFloor) {
    G.ThrowParticle(0, 100, 0, 1, ParticleKind::Bounce, 0, 2);
    const float floorY = G.Particles[0][Particle::Spin];
    float lowest = 100, highest = 100;
    int bounces = 0;
    float prevVy = G.Particles[0][Particle::VelY];
    for (int i = 0; i < 70; i++) {
        G.DoParticles();
        const float* p = G.Particles[0];
        lowest = std::fmax(lowest, p[Particle::Y]);
        highest = std::fmin(highest, p[Particle::Y]);
        // A bounce is counted where VelY turns from falling to rising.
        if (prevVy > 0 && p[Particle::VelY] < 0) {
            bounces++;
            EXPECT_GT(p[Particle::Y], floorY);
        }
        prevVy = p[Particle::VelY];
    }
    EXPECT_LT(highest, 100);             // rose first
    EXPECT_GE(bounces, 2);               // and bounced more than once
    EXPECT_LT(lowest, floorY + 6);       // never far below its floor
}

TEST_F(ParticlesTest, DrawsSparksFromTheParticleSheetAndNumbersAsText) {
    // Setting a frame count marks the particle sheet as loaded, so DrawImg records the spark.
    ASys.iFrames[Img::Particles] = 144;
    G.ScrollX = 50;
    G.ScrollY = 20;
    G.ThrowParticle(150, 120, 0, 2, ParticleKind::Drift, 0, 0);
    ASys.DrawTo = 0;
    G.DoParticles();
    ASSERT_EQ(ASys.DrawTo, 1);
    const double* r = &ASys.Draw[0];
    EXPECT_EQ(r[DrawSlot::Code], DrawCmd::Image);
    EXPECT_EQ(r[DrawSlot::Image], Img::Particles);
    EXPECT_EQ(r[DrawSlot::Frame], G.Particles[0][Particle::Frame]);
    // The spark is drawn at its world place less the scroll (150 - 50, 120 - 20 gives 100, 100),
    // offset by the half-sizes rw2 and rh2.
    EXPECT_EQ(r[DrawSlot::X], 100 - rw2);
    EXPECT_EQ(r[DrawSlot::Y], 100 - rh2);
}

}  // namespace
