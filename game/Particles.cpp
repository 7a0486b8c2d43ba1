// A fixed pool of 256 particles carries every short-lived effect: sparks
// and rising score numbers. A full pool drops new effects silently; Gimme
// still scores, since it is the only way points reach Score.
#include <string>

#include "MyGame.h"

namespace {

const int kPool = 256;

int FreeParticle(MyGame& g) {
    for (int i = 0; i < kPool; i++)
        if (g.Particles[i][0] == 0) return i;
    return -1;
}

}  // namespace

void MyGame::ThrowParticle(float x, float y, float hue, int row, int type, float angle, float speed) {
    int i = FreeParticle(*this);
    if (i < 0) return;
    float* p = Particles[i];
    p[0] = static_cast<float>(type);
    p[1] = x;
    p[2] = y;
    p[3] = Sin(angle) * speed;
    p[4] = -Cos(angle) * speed;
    p[5] = Rnd(0, 360);
    // A bouncing spark keeps its floor, 12 to 20 pixels below its start,
    // where the others keep their spin.
    p[6] = (type == 3) ? y + Rnd(12, 20) : Rnd(-2, 2);
    p[7] = 1.5f;
    p[8] = hue;
    int r = row % 12;
    if (r < 0) r += 12;
    p[9] = static_cast<float>(Rand(0, 11) + r * 12);
}

void MyGame::Gimme(int points, float x, float y) { Gimme(points, x, y, 60); }

void MyGame::Gimme(int points, float x, float y, float hue) {
    Score += static_cast<float>(points);
    int i = FreeParticle(*this);
    if (i < 0) return;
    float* p = Particles[i];
    p[0] = 99;
    p[1] = x;
    p[2] = y;
    p[3] = p[4] = p[5] = p[6] = 0;
    p[7] = 1.5f;
    p[8] = hue;
    p[9] = static_cast<float>(points);
}

void MyGame::DoParticles() {
    ResetDraw();
    SetSize(0.5f);
    for (int i = 0; i < kPool; i++) {
        float* p = Particles[i];
        const int type = static_cast<int>(p[0]);
        if (type <= 0) continue;
        p[1] += p[3];
        p[2] += p[4];
        if (type != 3) p[5] = Mod(p[5] + p[6], 360);
        float fade = 0.02f;
        if (type == 2) p[4] += 0.25f;
        if (type == 3) {
            p[5] = Mod(p[5] + p[3], 360);  // it rolls with its speed
            p[4] += 0.25f;
            if (p[2] > p[6]) p[4] = -Rnd(2, 5);
        }
        InkRot(p[8]);
        Alpha(p[7]);
        SetRot(p[5]);
        if (type < 90) DrawImg(Img::Particles, p[1] - ScrollX, p[2] - ScrollY, static_cast<int>(p[9]));
        if (type == 99) {
            p[4] -= 0.05f;  // the number rises ever faster
            Text(p[1] - ScrollX, p[2] - ScrollY, std::to_string(static_cast<int>(p[9])), 1);
            fade = 0.05f;
        }
        p[7] -= fade;
        if (p[7] < 0) p[0] = 0;
    }
}
