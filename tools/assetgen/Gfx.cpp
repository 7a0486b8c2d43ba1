// "gfx.png", the play sprites: the hero (a round blue sprout-headed creature),
// the flying hazard, items, gems, the exit and the backdrop block. Sprites are
// drawn on a 16 x 16 grid and doubled into the 32-pixel cells.
#include "Assets.h"
#include "Sprite.h"

#include <algorithm>
#include <cmath>

namespace {

const int kCell = 32, kCols = 5, kRows = 5;

// Body shading: light from the upper left.
char BodyShade(float u, float v) {
    float s = -(u * 0.6f + v * 0.8f);
    if ((u + 0.45f) * (u + 0.45f) + (v + 0.5f) * (v + 0.5f) < 0.06f) return 'c';
    if (s > 0.45f) return 'B';
    if (s < -0.5f) return 'D';
    return 'b';
}

struct Pose {
    float bodyY = 8.2f;                      // body centre row
    float farFootX = 5.0f, farFootY = 13.6f;
    float nearFootX = 10.2f, nearFootY = 13.6f;
    float farHandX = -1, farHandY = -1;      // -1: hidden behind the body
    float nearHandX = 12.0f, nearHandY = 11.0f;
    bool hanging = false;
    bool blink = false;
};

void Foot(Grid& g, float x, float y, char c) {
    g.Ellipse(x, y, 1.9f, 1.25f, c);
}

// A round hand: a 2 x 2 light core in a dark ring, centred on a pixel corner.
void Hand(Grid& g, float x, float y) {
    float cx = std::round(x), cy = std::round(y);
    g.Ellipse(cx, cy, 2.1f, 2.1f, 'k');
    g.Ellipse(cx, cy, 1.1f, 1.1f, 'B');
}

Grid Hero(const Pose& p) {
    Grid g(16, 16);
    float by = p.bodyY;
    // Arms reaching up to a ceiling are drawn first, behind the body.
    if (p.hanging) {
        g.Line(p.farHandX - 0.5f, p.farHandY + 1, 5.0f, by - 2, 'D', 2.0f);
        g.Line(p.nearHandX - 0.5f, p.nearHandY + 1, 10.5f, by - 2, 'D', 2.0f);
    }
    Foot(g, p.farFootX, p.farFootY, 'O');
    if (!p.hanging && p.farHandX >= 0) Hand(g, p.farHandX, p.farHandY);
    // Sprout on the head: the hero's mark, leaning back as it moves.
    int top = int(std::floor(by - 4.8f));
    g.Put(7, top - 1, 'E');
    g.Put(7, top - 2, 'E');
    g.Put(6, top - 2, 'e'); g.Put(5, top - 3, 'e'); g.Put(6, top - 3, 'l');
    g.Put(8, top - 3, 'e'); g.Put(9, top - 3, 'e'); g.Put(8, top - 2, 'l');
    g.Ellipse(7.5f, by, 5.6f, 4.8f, [](int, int, float u, float v) { return BodyShade(u, v); });
    // Eye looking right, and a cheek.
    int ey = int(std::floor(by - 2.0f));
    if (p.blink) {
        g.Put(9, ey + 2, 'k'); g.Put(10, ey + 2, 'k'); g.Put(11, ey + 1, 'k');
    } else {
        g.Rect(9, ey, 2, 3, 'w');
        g.Put(10, ey + 1, 'k'); g.Put(10, ey + 2, 'k');
        g.Put(9, ey, 'w');
    }
    g.Put(11, ey + 4, 'P');
    g.Put(8, ey + 4, 'P');
    Foot(g, p.nearFootX, p.nearFootY, 'o');
    g.Outline('k');
    if (p.hanging) {
        Hand(g, p.farHandX, p.farHandY);
        Hand(g, p.nearHandX, p.nearHandY);
    } else {
        Hand(g, p.nearHandX, p.nearHandY);
    }
    return g;
}

Pose Walk(int f) {
    Pose p;
    switch (f) {
    case 0: break;  // standing (also the idle frame)
    case 1: p.farFootX = 3.8f; p.nearFootX = 11.6f; p.nearFootY = 13.4f; p.nearHandX = 4.0f; p.nearHandY = 11.0f; break;
    case 2: p.bodyY = 7.4f; p.farFootX = 6.2f; p.farFootY = 13.0f; p.nearFootX = 8.8f; p.nearHandX = 8.0f; p.nearHandY = 11.0f; break;
    case 3: p.farFootX = 11.0f; p.nearFootX = 4.2f; p.nearFootY = 13.4f; p.nearHandX = 13.0f; p.nearHandY = 10.0f; break;
    case 4: p.bodyY = 7.4f; p.farFootX = 7.8f; p.nearFootX = 6.0f; p.nearFootY = 12.8f; p.nearHandX = 11.0f; p.nearHandY = 11.0f; break;
    }
    return p;
}

Pose Air() {
    Pose p;
    p.bodyY = 7.4f;
    p.farFootX = 4.4f; p.farFootY = 13.4f;
    p.nearFootX = 10.6f; p.nearFootY = 12.8f;
    p.nearHandX = 13.2f; p.nearHandY = 4.8f;
    p.farHandX = 2.4f; p.farHandY = 5.6f;
    return p;
}

Pose Hang(int f) {
    Pose p;
    p.hanging = true;
    p.bodyY = 8.9f;
    static const float nearUp[5] = {1.6f, 1.6f, 3.0f, 1.6f, 1.6f};
    static const float farUp[5] = {1.6f, 3.0f, 1.6f, 1.6f, 2.8f};
    static const float sway[5] = {0.0f, 0.8f, 0.0f, -0.8f, 0.0f};
    p.nearHandX = 11.4f; p.nearHandY = nearUp[f];
    p.farHandX = 4.0f; p.farHandY = farUp[f];
    p.farFootX = 5.6f + sway[f]; p.farFootY = 13.7f;
    p.nearFootX = 9.6f - sway[f]; p.nearFootY = 13.8f;
    return p;
}

// The flying hazard: a purple cave bat, facing right.
Grid Bat(bool wingsUp) {
    Grid g(16, 16);
    if (wingsUp) {
        g.Tri(5, 8, 8, 6, 0, 1, 'V'); g.Tri(5, 8, 2, 8, 0, 1, 'V');
        g.Tri(10, 8, 8, 6, 15, 1, 'V'); g.Tri(10, 8, 13, 8, 15, 1, 'V');
        g.Line(0.5f, 1.5f, 6, 7, 'p'); g.Line(15.5f, 1.5f, 10, 7, 'p');
    } else {
        g.Tri(5, 7, 8, 9, 0, 13, 'V'); g.Tri(5, 7, 2, 8, 0, 13, 'V');
        g.Tri(10, 7, 8, 9, 15, 13, 'V'); g.Tri(10, 7, 13, 8, 15, 13, 'V');
        g.Line(0.5f, 12.5f, 5, 8, 'p'); g.Line(15.5f, 12.5f, 10, 8, 'p');
    }
    g.Ellipse(8.3f, 8.4f, 3.8f, 3.4f, [](int, int, float u, float v) {
        float s = -(u * 0.6f + v * 0.8f);
        return s > 0.4f ? 'v' : (s < -0.5f ? 'V' : 'p');
    });
    g.Put(6, 4, 'p'); g.Put(7, 5, 'p'); g.Put(10, 4, 'p'); g.Put(10, 5, 'p');  // ears
    g.Put(9, 7, 'Y'); g.Put(10, 7, 'r'); g.Put(10, 8, 'R');                 // eye
    g.Put(11, 10, 'w'); g.Put(9, 10, 'w');                                  // fangs
    g.Outline('k');
    return g;
}

Grid Coin() {
    Grid g(16, 16);
    g.Ellipse(8, 8.5f, 3.6f, 4.2f, [](int, int, float u, float v) {
        float s = -(u * 0.6f + v * 0.8f);
        if (u * u + v * v > 0.55f) return s < -0.3f ? 'O' : 'o';
        return s > 0.3f ? 'Y' : 'y';
    });
    g.Put(8, 7, 'o'); g.Put(8, 8, 'o'); g.Put(8, 9, 'o'); g.Put(8, 10, 'o');
    g.Outline('k');
    g.Put(6, 6, 'w');
    return g;
}

// A cut gem; ramp = light, mid, dark.
Grid Gem(const char* ramp) {
    Grid g(16, 16);
    for (int y = 3; y <= 13; y++)
        for (int x = 0; x < 16; x++) {
            float px = x + 0.5f, py = y + 0.5f;
            bool in;
            if (py < 6.5f) {
                float half = 3.6f + (py - 3.0f) * 1.2f;  // crown widening to the girdle
                in = std::fabs(px - 8.0f) <= half;
            } else {
                float half = 7.8f * (14.0f - py) / 7.5f;  // pavilion narrowing to the point
                in = std::fabs(px - 8.0f) <= half;
            }
            if (!in) continue;
            char c;
            float d = px - 8.0f;
            if (py < 6.5f) c = d < -1.5f ? ramp[0] : (d < 2.0f ? 'w' : ramp[1]);
            else c = d < -2.0f ? ramp[1] : (d < 0.6f ? ramp[0] : ramp[2]);
            if (y == 6) c = ramp[1];
            g.Put(x, y, c);
        }
    g.Put(6, 4, 'w'); g.Put(5, 5, 'w');
    g.Outline('k');
    return g;
}

// The exit arch; with door: 0 none (the overlay), 1 closed, 2 open.
Grid Exit(int door) {
    Grid g(16, 16);
    auto inArch = [](float px, float py, float cx, float cy, float r, float x0, float x1, float yb) {
        if (py >= cy) return px >= x0 && px <= x1 && py <= yb;
        return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= r * r;
    };
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            float px = x + 0.5f, py = y + 0.5f;
            bool outer = inArch(px, py, 8.0f, 7.0f, 6.6f, 1.4f, 14.6f, 16.0f);
            bool inner = inArch(px, py, 8.0f, 7.6f, 3.7f, 4.3f, 11.7f, 16.0f);
            if (inner) {
                if (door == 1) g.Put(x, y, (x == 6 || x == 9) ? 'N' : 'n');
                if (door == 2) {
                    float d = std::fabs(px - 8.0f) + std::fabs(py - 12.0f) * 0.5f;
                    g.Put(x, y, d < 2.0f ? 'w' : (d < 3.4f ? 'Y' : 'y'));
                }
            } else if (outer) {
                // Stones: courses of mortar with staggered joints.
                bool mortar = (y % 4 == 3) || ((x + (y / 4) * 3) % 5 == 0 && y > 6);
                float s = (px - 8.0f) * -0.05f + (py - 8.0f) * -0.06f;
                char c = mortar ? 'h' : (s > 0.15f ? 'g' : 'G');
                if (Hash01(x, y, 7) > 0.85f && !mortar) c = 'g';
                g.Put(x, y, c);
            }
        }
    if (door == 1) { g.Put(10, 11, 'y'); g.Put(10, 12, 'O'); }
    if (door == 2) { g.Rect(4, 8, 1, 8, 'N'); }
    // Keystone light: green when closed, golden when open; the overlay shows it lit.
    g.Rect(7, 1, 2, 2, door == 2 ? 'y' : 'e');
    if (door == 0) { g.Put(7, 1, 'l'); }
    g.Outline('k');
    if (door == 0) {
        g.Put(2, 1, 'w'); g.Put(13, 2, 'w'); g.Put(14, 3, 'Y');
    }
    return g;
}

// The block drawn in every empty cell: a light, neutral stone wall that the
// hue tint colours. Two courses of bricks with bevels, full 32 x 32 so that
// neighbouring cells meet.
Canvas Block() {
    Canvas c(kCell, kCell);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            int course = y / 8, yy = y % 8;
            int xx = (x + course * 4) % 8;
            int v;
            if (yy == 7 || xx == 7) v = 96;          // mortar
            else if (yy == 0 || xx == 0) v = 190;    // lit edge
            else if (yy == 6 || xx == 6) v = 128;    // shaded edge
            else v = 160;
            if (v == 160) v += int((Hash01(x, y, 3) - 0.5f) * 16);
            c.FillRect(x * 2, y * 2, 2, 2, RgbaOf(v, v, v));
        }
    return c;
}

}  // namespace

Canvas MakeGfxSheet() {
    Canvas sheet(kCols * kCell, kRows * kCell);
    auto place = [&](int frame, const Grid& g) {
        g.Draw(sheet, (frame % kCols) * kCell, (frame / kCols) * kCell, 2);
    };
    for (int f = 0; f < 5; f++) place(f, Hero(Walk(f)));
    place(5, Hero(Air()));
    for (int f = 0; f < 5; f++) place(6 + f, Hero(Hang(f)));
    Pose blink; blink.blink = true;
    place(11, Hero(blink));
    Canvas block = Block();
    sheet.Paste(block, (12 % kCols) * kCell, (12 / kCols) * kCell);
    place(13, Bat(true));
    place(14, Bat(false));
    place(15, Coin());
    place(16, Exit(0));
    // Hurt flash: the standing hero as a white silhouette one pixel larger.
    Grid flash = Hero(Walk(0));
    flash.Silhouette('w');
    flash.Outline('w');
    place(17, flash);
    static const char* rampsFix[5] = {"PrR", "Yyo", "leE", "cBD", "vpV"};
    for (int i = 0; i < 5; i++) place(18 + i, Gem(rampsFix[i]));
    place(23, Exit(1));
    place(24, Exit(2));
    return sheet;
}
