// "particles.png": 12 rows of 12 small white shapes, light greys only, so that
// the hue tint of each spark gives its colour. Row r holds frames 12r..12r+11;
// within a row the frames vary in size and turn so that a burst looks lively.
#include "Assets.h"
#include "Sprite.h"

#include <cmath>
#include <cstdlib>

namespace {

const int kCell = 32, kSide = 12;
const float kPi = 3.14159265f;

// Grey ramp from the centre out: white core, light edge.
char Core(float t) { return t < 0.45f ? 'w' : (t < 0.8f ? 'W' : 'L'); }

void Star(Grid& g, int points, float r, float inner, float turn) {
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            float dx = x + 0.5f - 8, dy = y + 0.5f - 8;
            float d = std::sqrt(dx * dx + dy * dy);
            float a = std::atan2(dy, dx) + turn;
            float k = 0.5f + 0.5f * std::cos(a * points);      // 1 at a point
            float edge = inner + (r - inner) * std::pow(k, 3.0f);
            if (d <= edge) g.Put(x, y, Core(d / edge));
        }
}

Grid Frame(int row, int i) {
    Grid g(16, 16);
    float t = i / 11.0f;            // 0..1 across the row
    float turn = i * 0.41f;
    switch (row) {
    case 0: {  // dust: soft round motes
        float r = 1.5f + 4.5f * t;
        g.Ellipse(8, 8, r, r, [r](int, int, float u, float v) { return Core(std::sqrt(u * u + v * v)); });
        break;
    }
    case 1: {  // sparks: four-pointed twinkles, upright or turned, some with a glint
        int len = 3 + (i % 4) + (i >= 8);
        bool diagonal = i % 3 == 1;
        for (int k = -len; k <= len; k++) {
            char c = std::abs(k) <= len / 2 ? 'w' : 'W';
            if (diagonal) { g.Put(8 + k, 8 + k, c); g.Put(7 - k, 8 + k, c); }
            else { g.Put(8 + k, 8, c); g.Put(8, 8 + k, c); g.Put(7 + (k >= 0), 7, k == 0 ? 'w' : '.'); }
        }
        g.Rect(7, 7, 2, 2, 'w');
        if (i % 3 == 2) {  // short glints between the rays
            int d = len / 2;
            g.Put(8 + d, 8 + d, 'L'); g.Put(7 - d, 7 - d, 'L'); g.Put(8 + d, 7 - d, 'L'); g.Put(7 - d, 8 + d, 'L');
        }
        break;
    }
    case 2:  // five-pointed stars
        Star(g, 5, 3.5f + 4.0f * t, 1.6f + 1.6f * t, turn);
        break;
    case 3: {  // rings
        float r = 2.0f + 5.0f * t, th = 1.2f + (i % 3) * 0.5f;
        g.Ellipse(8, 8, r, r, [r, th](int, int, float u, float v) {
            float d = std::sqrt(u * u + v * v) * r;
            return d >= r - th ? (d > r - 0.6f ? 'W' : 'w') : '.';
        });
        break;
    }
    case 4: {  // diamonds (shards)
        float r = 2.5f + 5.0f * t;
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 16; x++) {
                float dx = x + 0.5f - 8, dy = y + 0.5f - 8;
                float ca = std::cos(turn), sa = std::sin(turn);
                float u = dx * ca - dy * sa, v = dx * sa + dy * ca;
                float d = std::fabs(u) / (r * 0.55f) + std::fabs(v) / r;
                if (d <= 1) g.Put(x, y, Core(d));
            }
        break;
    }
    case 5: {  // hearts
        float s = 0.45f + 0.55f * t;
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 16; x++) {
                float u = (x + 0.5f - 8) / (6.5f * s), v = -(y + 0.5f - 8.5f) / (6.5f * s);
                float a = u * u + v * v - 0.6f;
                if (a * a * a - u * u * v * v * v <= 0) g.Put(x, y, Core(std::sqrt(u * u + (v - 0.2f) * (v - 0.2f))));
            }
        break;
    }
    case 6: {  // plus signs
        int len = 2 + i / 2, th = 1 + (i % 3 == 2);
        g.Rect(8 - len, 8 - th, 2 * len, 2 * th, 'w');
        g.Rect(8 - th, 8 - len, 2 * th, 2 * len, 'w');
        g.Put(8 - len, 8 - th, 'W'); g.Put(8 + len - 1, 8 + th - 1, 'W');
        break;
    }
    case 7: {  // smoke puffs: clusters of motes
        Lcg rng(uint32_t(700 + i));
        int n = 3 + i / 3;
        for (int k = 0; k < n; k++) {
            float r = 1.5f + rng.Unit() * (1.5f + 2.0f * t);
            float x = 8 + (rng.Unit() - 0.5f) * (4 + 5 * t), y = 8 + (rng.Unit() - 0.5f) * (4 + 5 * t);
            g.Ellipse(x, y, r, r, [](int, int, float u, float v) { return u * u + v * v < 0.4f ? 'w' : 'L'; });
        }
        break;
    }
    case 8: {  // streaks
        float a = turn * 1.7f, len = 3.0f + 4.0f * t;
        float dx = std::cos(a) * len, dy = std::sin(a) * len;
        g.Line(8 - dx, 8 - dy, 8 + dx, 8 + dy, 'L', 2.0f);
        g.Line(8 - dx * 0.6f, 8 - dy * 0.6f, 8 + dx * 0.6f, 8 + dy * 0.6f, 'w', 2.0f);
        break;
    }
    case 9: {  // square pixels
        int s = 1 + i / 2;
        g.Rect(8 - s, 8 - s, 2 * s, 2 * s, 'W');
        g.Rect(8 - s, 8 - s, 2 * s - 1, 2 * s - 1, 'w');
        break;
    }
    case 10: {  // triangle shards
        float r = 3.0f + 4.5f * t;
        float x[3], y[3];
        for (int k = 0; k < 3; k++) {
            x[k] = 8 + r * std::cos(turn + k * 2 * kPi / 3);
            y[k] = 8 + r * std::sin(turn + k * 2 * kPi / 3);
        }
        g.Tri(x[0], y[0], x[1], y[1], x[2], y[2], 'w');
        break;
    }
    default: {  // flecks
        Lcg rng(uint32_t(1100 + i));
        int n = 2 + i / 2;
        for (int k = 0; k < n; k++) {
            int x = 4 + rng.Range(0, 7), y = 4 + rng.Range(0, 7);
            g.Put(x, y, 'w');
            if (rng.Unit() < 0.4f) g.Put(x + 1, y, 'W');
        }
        break;
    }
    }
    return g;
}

}  // namespace

Canvas MakeParticleSheet() {
    Canvas sheet(kSide * kCell, kSide * kCell);
    for (int row = 0; row < kSide; row++)
        for (int i = 0; i < kSide; i++) {
            Grid g = Frame(row, i);
            // Light greys only: 'W' and 'L' are drawn directly, not from the palette.
            for (int y = 0; y < 16; y++)
                for (int x = 0; x < 16; x++) {
                    char c = g.At(x, y);
                    Rgba col = c == 'w' ? RgbaOf(255, 255, 255)
                             : c == 'W' ? RgbaOf(226, 226, 226)
                             : c == 'L' ? RgbaOf(190, 190, 190, 200) : Rgba{};
                    if (col.a) sheet.FillRect(i * kCell + x * 2, row * kCell + y * 2, 2, 2, col);
                }
        }
    return sheet;
}
