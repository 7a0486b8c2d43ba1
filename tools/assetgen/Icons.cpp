// "icons.png" (64-pixel cells: round menu buttons, the options cog in two
// counter-rotating parts and the backdrop tile) and "options.png" (32-pixel
// icons of the options rows, the back arrow and the life heart).
#include "Assets.h"
#include "Sprite.h"

#include <cmath>

namespace {

const float kPi = 3.14159265f;

// A round button on a 32 x 32 grid: outline, a lit rim and a body shaded from
// light (top) to dark (bottom) in the ramp light, mid, dark.
Grid Button(const char* ramp) {
    Grid g(32, 32);
    // The rim test runs first, so the highlight spot and the light top never land on the outer
    // ring. The ring (d above 0.86 in the lambda's u, v) is mid on its upper half and dark below.
    // The spot is a small disc centred at (-0.35, -0.45) in u, v. The body switches from light to
    // mid at v = -0.25.
    g.Ellipse(16, 16, 14.6f, 14.6f, [ramp](int, int, float u, float v) {
        float d = std::sqrt(u * u + v * v);
        if (d > 0.86f) return v < 0 ? ramp[1] : ramp[2];
        if ((u + 0.35f) * (u + 0.35f) + (v + 0.45f) * (v + 0.45f) < 0.05f) return 'w';
        return v < -0.25f ? ramp[0] : ramp[1];
    });
    g.Outline('k');
    return g;
}

// Symbols: drawn white over a button with a dark drop shadow.
void Symbol(Grid& g, const std::function<void(Grid&, char)>& draw, char shadow) {
    // The shape is first drawn into a scratch grid with the marker 'x', so that its pixels can be
    // told apart from the button underneath.
    Grid s(32, 32);
    draw(s, 'x');
    // The shadow pass goes one pixel down and right. It is skipped where the scratch grid reports
    // ink at the pixel's upper-left neighbour.
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++)
            if (s.At(x, y) == 'x' && !s.Ink(x - 1, y - 1)) g.Put(x + 1, y + 1, shadow);
    // The white pass comes after the shadow pass, so any shadow falling onto the symbol itself is
    // painted over.
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++)
            if (s.At(x, y) == 'x') g.Put(x, y, 'w');
}

void StarShape(Grid& g, float cx, float cy, float r, float inner, char c) {
    for (int y = 0; y < g.h; y++)
        for (int x = 0; x < g.w; x++) {
            float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            // The angle is measured from straight up towards the right. Adding 2 pi before fmod
            // keeps its argument positive, since atan2 returns values from -pi to pi.
            float a = std::atan2(dx, -dy);  // 0 pointing up
            float seg = 2 * kPi / 5;
            float f = std::fmod(a + 2 * kPi + seg / 2, seg) - seg / 2;  // -seg/2..seg/2 around a point
            // k is 0 on a point's axis and 1 halfway between two points. With r = 10 and inner =
            // 4.6, the edge lies at 10, 7.3 and 4.6 for k = 0, 0.5 and 1.
            float k = std::fabs(f) / (seg / 2);
            float edge = r + (inner - r) * k;  // straight-ish edges between points
            if (std::sqrt(dx * dx + dy * dy) <= edge) g.Put(x, y, c);
        }
}

void HeartShape(Grid& g, float cx, float cy, float s, char c) {
    for (int y = 0; y < g.h; y++)
        for (int x = 0; x < g.w; x++) {
            // v is negated so that the curve's upward axis runs up the image. On the centre line
            // the fill reaches from s pixels above cy to s below, so cy is not the heart's visual
            // centre.
            float u = (x + 0.5f - cx) / s, v = -(y + 0.5f - cy) / s;
            float a = u * u + v * v - 1.0f;
            // This is the implicit heart curve (u² + v² - 1)³ - u²v³ <= 0.
            if (a * a * a - u * u * v * v * v <= 0) g.Put(x, y, c);
        }
}

Grid Cog(bool ring) {
    Grid g(32, 32);
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) {
            float dx = x + 0.5f - 16, dy = y + 0.5f - 16;
            float d = std::sqrt(dx * dx + dy * dy), a = std::atan2(dy, dx);
            // lit is the cosine between the pixel's direction from the centre and the upper-left
            // light (-0.6, -0.8), ranging from -1 to 1.
            float lit = -(dx * 0.6f + dy * 0.8f) / (d + 0.001f);
            if (ring) {
                // cos(8a) gives eight teeth. Only angles where it exceeds 0.25 reach out to 14.8,
                // and the rest stop at 11.6.
                float tooth = std::cos(a * 8);
                float outer = tooth > 0.25f ? 14.8f : 11.6f;
                if (d >= 8.4f && d <= outer) {
                    char c = lit > 0.4f ? 'g' : (lit < -0.4f ? 'h' : 'G');
                    // The innermost pixel band of the ring is always dark, whatever its lighting.
                    if (d < 9.4f) c = 'h';
                    g.Put(x, y, c);
                }
            } else {
                bool hole = false;
                for (int k = 0; k < 4; k++) {
                    // There are four holes at radius 4.6, at 0, 90, 180 and 270 degrees, each with
                    // a squared radius of 2.6.
                    float hx = 16 + 4.6f * std::cos(k * kPi / 2), hy = 16 + 4.6f * std::sin(k * kPi / 2);
                    if ((x + 0.5f - hx) * (x + 0.5f - hx) + (y + 0.5f - hy) * (y + 0.5f - hy) < 2.6f) hole = true;
                }
                // The hub ends at 7.4 and the ring starts at 8.4, which leaves about one pixel
                // between the two parts when they are layered.
                if (d <= 7.4f && d >= 1.6f && !hole) {
                    char c = lit > 0.3f ? 'Y' : (lit < -0.4f ? 'o' : 'y');
                    if (d > 6.4f) c = lit > 0 ? 'y' : 'O';
                    g.Put(x, y, c);
                }
            }
        }
    g.Outline('k');
    return g;
}

// A seamless 32 x 32 diamond lattice in light greys, doubled to 64 x 64.
Canvas BackdropTile() {
    Canvas c(64, 64);
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) {
            // Both diagonal coordinates repeat every 16 pixels, and 16 divides 32, so the tile's
            // edges meet. The +32 keeps x - y non-negative for the modulo.
            int u = (x + y) % 16, v = (x - y + 32) % 16;
            int val;
            if (u == 0 || v == 0) val = 150;          // groove
            else if (u == 1 || v == 1) val = 236;     // lit bevel (top-left faces)
            else if (u == 15 || v == 15) val = 176;   // shaded bevel
            else val = 210;
            // A small sparkle at the centre of every other diamond.
            int cu = (x + y) % 32, cv = (x - y + 32) % 32;
            // The sparkle uses a period of 32 instead of 16, so only every other diamond gets the
            // five-pixel plus sign.
            if ((cu == 8 && cv == 8) || ((cu == 7 || cu == 9) && cv == 8) || (cu == 8 && (cv == 7 || cv == 9)))
                val = 250;
            // Flat faces are darkened to 200 where Bayer4 returns under 0.2.
            if (val == 210 && Bayer4(x, y) < 0.2f) val = 200;
            c.FillRect(x * 2, y * 2, 2, 2, RgbaOf(val, val, val));
        }
    return c;
}

// Frames are filled row-major. For example, frame 9 with 4 columns and 64-pixel cells goes to
// column 1, row 2, at (64, 128).
void Place(Canvas& sheet, int cols, int cell, int frame, const Grid& g, int scale) {
    g.Draw(sheet, (frame % cols) * cell, (frame / cols) * cell, scale);
}

}  // namespace

Canvas MakeIconSheet() {
    // Each 32 x 32 grid is drawn at scale 2 into 64-pixel cells, across 4 columns and 3 rows for
    // frames 0 to 11.
    const int cols = 4, cell = 64;
    Canvas sheet(cols * cell, 3 * cell);

    // Each button's ramp is light, mid, dark, and its shadow character is the ramp's dark one.
    Grid pause = Button("BbD");  // 0: pause / resume: bars and a play arrow
    Symbol(pause, [](Grid& s, char c) {
        s.Rect(8, 9, 3, 14, c); s.Rect(12, 9, 3, 14, c);
        s.Tri(17, 8.5f, 17, 23.5f, 25, 16, c);
    }, 'D');
    Place(sheet, cols, cell, 0, pause, 2);

    Grid quit = Button("PrR");  // 1: quit: the power symbol
    Symbol(quit, [](Grid& s, char c) {
        for (int y = 0; y < 32; y++)
            for (int x = 0; x < 32; x++) {
                // The ring is centred one row below the button centre. Its top is cut where |dx| <
                // 4, leaving the gap that the bar below fills.
                float dx = x + 0.5f - 16, dy = y + 0.5f - 17;
                float d = std::sqrt(dx * dx + dy * dy);
                bool gap = dy < 0 && std::fabs(dx) < 4.0f;
                if (d >= 5.6f && d <= 8.4f && !gap) s.Put(x, y, c);
            }
        s.Rect(15, 6, 3, 11, c);
    }, 'R');
    Place(sheet, cols, cell, 1, quit, 2);

    Grid play = Button("leE");  // 2: start
    Symbol(play, [](Grid& s, char c) { s.Tri(11, 8, 11, 24, 24, 16, c); }, 'E');
    Place(sheet, cols, cell, 2, play, 2);

    Place(sheet, cols, cell, 3, Cog(true), 2);
    Place(sheet, cols, cell, 4, Cog(false), 2);

    Grid credits = Button("vpV");  // 5: credits: a star
    Symbol(credits, [](Grid& s, char c) { StarShape(s, 16, 16.5f, 10.0f, 4.6f, c); }, 'V');
    Place(sheet, cols, cell, 5, credits, 2);

    Grid trophy(32, 32);  // 6: a trophy (scores)
    // Only the half below the centre line keeps colour; the rim rectangle that follows covers the
    // top.
    trophy.Ellipse(16, 9, 8, 8, [](int, int, float u, float v) { return v > 0 ? (u < -0.2f ? 'Y' : (u > 0.4f ? 'o' : 'y')) : '.'; });
    trophy.Rect(8, 5, 16, 5, 'y'); trophy.Rect(9, 5, 3, 5, 'Y');
    trophy.Ellipse(6, 11, 3, 4, 'y'); trophy.Ellipse(6, 11, 1.4f, 2.4f, '.');
    trophy.Ellipse(26, 11, 3, 4, 'o'); trophy.Ellipse(26, 11, 1.4f, 2.4f, '.');
    trophy.Rect(14, 16, 4, 6, 'o'); trophy.Rect(10, 22, 12, 3, 'y'); trophy.Rect(8, 25, 16, 3, 'O');
    trophy.Outline('k');
    Place(sheet, cols, cell, 6, trophy, 2);

    Grid music = Button("cBb");  // 7: music
    Symbol(music, [](Grid& s, char c) {
        s.Ellipse(11, 21, 3.2f, 2.6f, c); s.Ellipse(21, 19, 3.2f, 2.6f, c);
        s.Rect(13, 8, 2, 13, c); s.Rect(23, 6, 2, 13, c);
        s.Tri(13, 8, 25, 4.5f, 25, 8, c); s.Tri(13, 8, 13, 11, 25, 8, c);
    }, 'b');
    Place(sheet, cols, cell, 7, music, 2);

    // The tile is already 64 x 64, so it is pasted directly into frame 8 instead of being drawn at
    // scale 2.
    sheet.Paste(BackdropTile(), (8 % cols) * cell, (8 / cols) * cell);

    Grid heart(32, 32);  // 9: a life
    heart.Ellipse(16, 16, 16, 16, '.');
    HeartShape(heart, 16, 15, 11, 'r');
    HeartShape(heart, 13, 11, 4, 'P');
    heart.Put(10, 9, 'w'); heart.Put(11, 9, 'w'); heart.Put(10, 10, 'w');
    heart.Outline('k');
    Place(sheet, cols, cell, 9, heart, 2);

    Grid gem(32, 32);  // 10: a gem
    gem.Tri(6, 12, 26, 12, 16, 28, 'B');
    gem.Tri(6, 12, 16, 12, 16, 28, 'c');
    gem.Tri(11, 5, 21, 5, 26, 12, 'B');
    gem.Tri(11, 5, 6, 12, 26, 12, 'c');
    gem.Tri(13, 5, 19, 5, 16, 12, 'w');
    gem.Tri(20, 12, 26, 12, 16, 28, 'D');
    gem.Outline('k');
    Place(sheet, cols, cell, 10, gem, 2);

    Grid globe = Button("cBD");  // 11: online
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) {
            float dx = x + 0.5f - 16, dy = y + 0.5f - 16;
            // Land patches come from Hash01 over 5 x 4 pixel blocks within radius 12.5. Pixels
            // that Button made white are skipped, so the highlight stays.
            if (dx * dx + dy * dy < 12.5f * 12.5f && Hash01(x / 5, y / 4, 11) > 0.55f && globe.At(x, y) != 'w') globe.Put(x, y, 'e');
        }
    Place(sheet, cols, cell, 11, globe, 2);
    return sheet;
}

Canvas MakeOptionSheet() {
    const int cols = 4, cell = 32;
    Canvas sheet(cols * cell, 3 * cell);
    // Every option icon is outlined here just before being doubled into its 32-pixel cell.
    auto finish = [&](int frame, Grid g) {
        g.Outline('k');
        Place(sheet, cols, cell, frame, g, 2);
    };

    Grid back(16, 16);  // 0: back arrow (light, so the menu's tint shows)
    back.Tri(1.5f, 8, 7.5f, 2, 7.5f, 14, 'w');
    back.Rect(7, 6, 7, 4, 'w');
    // The bottom row of the shaft is redrawn in 'g' as the arrow's shaded underside.
    back.Rect(7, 9, 7, 1, 'g');
    finish(0, back);

    Grid sfx(16, 16);  // 1: speaker with sound waves
    sfx.Rect(2, 6, 3, 4, 'g');
    sfx.Tri(4, 6, 8, 2, 8, 14, 'g'); sfx.Tri(4, 6, 4, 10, 8, 14, 'g');
    sfx.Rect(2, 6, 1, 4, 'G');
    for (int y = 0; y < 16; y++)
        for (int x = 9; x < 16; x++) {
            float d = std::sqrt((x + 0.5f - 6) * (x + 0.5f - 6) + (y + 0.5f - 8) * (y + 0.5f - 8));
            // The arcs are two rings around (6, 8). They are drawn only from column 9 rightwards,
            // so only their right sides show as waves.
            if ((d > 4.2f && d < 5.2f) || (d > 7.0f && d < 8.0f)) sfx.Put(x, y, 'w');
        }
    finish(1, sfx);

    Grid mus(16, 16);  // 2: music notes
    mus.Ellipse(4, 12, 2.2f, 1.8f, 'w'); mus.Ellipse(11.5f, 11, 2.2f, 1.8f, 'w');
    mus.Rect(5, 3, 1, 9, 'w'); mus.Rect(12, 2, 1, 9, 'w');
    mus.Rect(5, 2, 8, 2, 'w');
    finish(2, mus);

    Grid screen(16, 16);  // 3: a monitor
    screen.Rect(1, 2, 14, 10, 'g');
    screen.Rect(2, 3, 12, 8, 'b');
    screen.Rect(3, 4, 4, 2, 'B'); screen.Put(3, 4, 'c');
    screen.Rect(6, 12, 4, 2, 'G'); screen.Rect(4, 14, 8, 1, 'g');
    finish(3, screen);

    Grid keys(16, 16);  // 4: a keyboard
    keys.Rect(0, 5, 16, 8, 'G');
    for (int r = 0; r < 3; r++)
        for (int k = 0; k < 7; k++) keys.Put(1 + k * 2 + (r == 1), 6 + r * 2, 'w');
    keys.Rect(4, 12, 8, 1, 'w');
    finish(4, keys);

    Grid globe(16, 16);  // 5: online
    globe.Ellipse(8, 8, 7, 7, 'B');
    globe.Stamp({"..ee", ".eeee", "..eee.", "...e"}, 3, 3);
    globe.Stamp({"..e", ".eee", "eeee", ".ee"}, 9, 7);
    globe.Put(5, 3, 'c');
    finish(5, globe);

    Grid bug(16, 16);  // 6: debug, a beetle
    for (int k = 0; k < 3; k++) {
        bug.Line(3, 6.5f + k * 2.5f, 13, 6.5f + k * 2.5f, 'h');
    }
    // Columns 7 and 8 are dark inside the shell, forming the seam between the wing cases.
    bug.Ellipse(8, 9.5f, 4.6f, 5.4f, [](int x, int, float, float) { return x == 7 || x == 8 ? 'k' : 'e'; });
    bug.Ellipse(8, 4, 2.6f, 2, 'E');
    bug.Put(6, 8, 'E'); bug.Put(10, 10, 'E'); bug.Put(5, 11, 'E'); bug.Put(11, 7, 'l');
    bug.Put(6, 1, 'h'); bug.Put(10, 1, 'h');
    finish(6, bug);

    Grid pad(16, 16);  // 7: a controller
    pad.Ellipse(4, 9, 3.6f, 4.4f, 'g'); pad.Ellipse(12, 9, 3.6f, 4.4f, 'g');
    pad.Rect(4, 5, 8, 6, 'g');
    pad.Rect(2, 7, 5, 1, 'h'); pad.Rect(4, 5, 1, 5, 'h');
    pad.Put(11, 6, 'r'); pad.Put(13, 8, 'B'); pad.Put(11, 9, 'e'); pad.Put(9, 7, 'y');
    finish(7, pad);

    Grid invert(16, 16);  // 8: stick inversion: up and down arrows around a stick
    invert.Tri(8, 0.5f, 3.5f, 5, 12.5f, 5, 'w');
    invert.Tri(8, 15.5f, 3.5f, 11, 12.5f, 11, 'w');
    invert.Ellipse(8, 8, 2.6f, 2.6f, 'G');
    invert.Put(7, 7, 'g');
    finish(8, invert);

    Grid heart(16, 16);  // 9: a life
    HeartShape(heart, 8, 7.6f, 5.8f, 'r');
    HeartShape(heart, 6.2f, 5.8f, 1.8f, 'P');
    heart.Put(5, 4, 'w');
    finish(9, heart);

    Grid name(16, 16);  // 10: a name tag with a face
    name.Rect(1, 3, 14, 10, 'w');
    name.Rect(1, 3, 14, 3, 'r');
    name.Ellipse(5, 9.5f, 2, 2, 'B');
    name.Rect(8, 8, 5, 1, 'G'); name.Rect(8, 10, 4, 1, 'G');
    finish(10, name);

    Grid motion(16, 16);  // 11: motion: a ball with speed lines
    // The ball is lighter towards the upper left, where u + v is below -0.6.
    motion.Ellipse(11, 8, 4, 4, [](int, int, float u, float v) { return u + v < -0.6f ? 'Y' : 'y'; });
    motion.Rect(0, 5, 5, 1, 'w'); motion.Rect(1, 8, 5, 1, 'w'); motion.Rect(0, 11, 5, 1, 'w');
    finish(11, motion);
    return sheet;
}
