// A fixed pool of 256 particles carries every short-lived effect: sparks
// and rising score numbers. A full pool drops new effects silently; Gimme
// still scores, since it is the only way points reach Score.
#include <string>

#include "MyGame.h"

namespace {

const int kPool = 256;
const int kFramesPerRow = 12;  // the particle sheet's rows of frames: a row is a colour family
const float kStartAlpha = 1.5f;  // above 1, so a particle shows fully for a while before it fades
const float kSparkFade = 0.02f, kPointsFade = 0.05f;  // alpha lost per update
const float kFallAccel = 0.25f;   // pixels per update per update
const float kPointsRise = 0.05f;  // a score number's upward acceleration

int FreeParticle(MyGame& g) {
    for (int i = 0; i < kPool; i++)
        if (g.Particles[i][Particle::Kind] == 0) return i;
    return -1;
}

}  // namespace

void MyGame::ThrowParticle(float x, float y, float hue, int row, int type, float angle, float speed) {
    int i = FreeParticle(*this);
    if (i < 0) return;
    float* p = Particles[i];
    p[Particle::Kind] = static_cast<float>(type);
    p[Particle::X] = x;
    p[Particle::Y] = y;
    p[Particle::VelX] = Sin(angle) * speed;
    p[Particle::VelY] = -Cos(angle) * speed;
    p[Particle::Turn] = Rnd(0, 360);
    // A bouncing spark keeps its floor, 12 to 20 pixels below its start,
    // where the others keep their spin.
    p[Particle::Spin] = (type == ParticleKind::Bounce) ? y + Rnd(12, 20) : Rnd(-2, 2);
    p[Particle::Alpha] = kStartAlpha;
    p[Particle::Hue] = hue;
    // Any frame of the row, picked at random.
    int r = row % kFramesPerRow;
    if (r < 0) r += kFramesPerRow;
    p[Particle::Frame] = static_cast<float>(Rand(0, kFramesPerRow - 1) + r * kFramesPerRow);
}

void MyGame::Gimme(int points, float x, float y) { Gimme(points, x, y, 60); }

void MyGame::Gimme(int points, float x, float y, float hue) {
    Score += static_cast<float>(points);
    int i = FreeParticle(*this);
    if (i < 0) return;
    float* p = Particles[i];
    p[Particle::Kind] = ParticleKind::Points;
    p[Particle::X] = x;
    p[Particle::Y] = y;
    p[Particle::VelX] = p[Particle::VelY] = p[Particle::Turn] = p[Particle::Spin] = 0;
    p[Particle::Alpha] = kStartAlpha;
    p[Particle::Hue] = hue;
    p[Particle::Frame] = static_cast<float>(points);
}

void MyGame::DoParticles() {
    ResetDraw();
    SetSize(0.5f);
    for (int i = 0; i < kPool; i++) {
        float* p = Particles[i];
        const int type = static_cast<int>(p[Particle::Kind]);
        if (type <= 0) continue;
        p[Particle::X] += p[Particle::VelX];
        p[Particle::Y] += p[Particle::VelY];
        if (type != ParticleKind::Bounce) p[Particle::Turn] = Mod(p[Particle::Turn] + p[Particle::Spin], 360);
        float fade = kSparkFade;
        if (type == ParticleKind::Fall) p[Particle::VelY] += kFallAccel;
        if (type == ParticleKind::Bounce) {
            p[Particle::Turn] = Mod(p[Particle::Turn] + p[Particle::VelX], 360);  // it rolls with its speed
            p[Particle::VelY] += kFallAccel;
            if (p[Particle::Y] > p[Particle::Spin]) p[Particle::VelY] = -Rnd(2, 5);
        }
        InkRot(p[Particle::Hue]);
        Alpha(p[Particle::Alpha]);
        SetRot(p[Particle::Turn]);
        // Sparks are below 90; the score number is text.
        if (type < 90)
            DrawImg(Img::Particles, p[Particle::X] - ScrollX, p[Particle::Y] - ScrollY, static_cast<int>(p[Particle::Frame]));
        if (type == ParticleKind::Points) {
            p[Particle::VelY] -= kPointsRise;  // the number rises ever faster
            Text(p[Particle::X] - ScrollX, p[Particle::Y] - ScrollY, std::to_string(static_cast<int>(p[Particle::Frame])), 1);
            fade = kPointsFade;
        }
        p[Particle::Alpha] -= fade;
        if (p[Particle::Alpha] < 0) p[Particle::Kind] = 0;
    }
}
