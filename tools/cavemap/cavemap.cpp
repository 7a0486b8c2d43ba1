// quellor-cavemap PATH LEVEL [--seed S] [--png FILE] [--hazards]
//
// Builds the cave of a path and level with the game's own generator (all
// eight build steps, no window, no drawing) and prints it as 250 lines of
// 250 characters, row 0 first:
//   # rock   = ledge   . empty   1-5 gems   6 exit   * pickup
// followed by "seed S maxdist M reached R hue H". Path 3 ("Random") uses the
// clock unless --seed gives the seed to replay. --png writes a picture.
// --hazards adds 250 lines "row OFFSET SPEED", rows 0 to 249 in order: the
// hazard row's starting offset in pixels (a whole number) and its speed in
// pixels per 60 Hz frame, 6 decimals, negative for hazards flying left.
#include <lodepng.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "MyGame.h"

namespace {

void Usage() {
    std::fprintf(stderr,
                 "usage: quellor-cavemap PATH LEVEL [--seed S] [--png FILE] [--hazards]\n"
                 "  PATH 1 (Path A), 2 (Path B) or 3 (Random); LEVEL 1 or more;\n"
                 "  --seed only with path 3.\n");
}

bool ParseInt(const char* s, long lo, long hi, int* out) {
    char* end = nullptr;
    long v = std::strtol(s, &end, 10);
    if (!s[0] || *end || v < lo || v > hi) return false;
    *out = static_cast<int>(v);
    return true;
}

char CellChar(const float* c) {
    int item = static_cast<int>(c[1]);
    if (item >= 1 && item <= 6) return static_cast<char>('0' + item);
    if (c[2] > 0) return '*';
    if (c[0] == 1) return '#';
    if (c[0] == 2) return '=';
    return '.';
}

// Colour of a hue (0..360) at full saturation, scaled by v.
void Hue(float h, float v, unsigned char* px) {
    h = std::fmod(h, 360.0f);
    if (h < 0) h += 360;
    float q = h / 60, f = q - static_cast<int>(q);
    float r = 0, g = 0, b = 0;
    switch (static_cast<int>(q)) {
        case 0: r = 1; g = f; break;
        case 1: r = 1 - f; g = 1; break;
        case 2: g = 1; b = f; break;
        case 3: g = 1 - f; b = 1; break;
        case 4: r = f; b = 1; break;
        default: r = 1; b = 1 - f; break;
    }
    px[0] = static_cast<unsigned char>(255 * v * r);
    px[1] = static_cast<unsigned char>(255 * v * g);
    px[2] = static_cast<unsigned char>(255 * v * b);
    px[3] = 255;
}

// The picture covers the cave's bounding box with a margin of four cells, 8
// pixels per cell: rock dark, ledges brown, open cells tinted by their
// flood distance (the level's own hue at the start, turning as it deepens),
// pickups as small yellow dots, gems as white-framed squares in the hues
// 30, 90, 150, 210 and 270 (gems 1 to 5), the exit as a white block with a
// black door and the start as a white cross.
bool WritePng(const char* file, MyGame& g) {
    const int cell = 8;
    int x0 = 249, y0 = 249, x1 = 0, y1 = 0;
    for (int y = 0; y < 250; y++)
        for (int x = 0; x < 250; x++)
            if (g.Map[y][x][0] != 1) {
                if (x < x0) x0 = x;
                if (x > x1) x1 = x;
                if (y < y0) y0 = y;
                if (y > y1) y1 = y;
            }
    if (x0 > x1) x0 = x1 = 100, y0 = y1 = 100;
    x0 = x0 < 4 ? 0 : x0 - 4;
    y0 = y0 < 4 ? 0 : y0 - 4;
    x1 = x1 > 245 ? 249 : x1 + 4;
    y1 = y1 > 245 ? 249 : y1 + 4;
    const int w = (x1 - x0 + 1) * cell, h = (y1 - y0 + 1) * cell;
    std::vector<unsigned char> img(static_cast<size_t>(w) * h * 4);
    auto put = [&](int px, int py, unsigned char r, unsigned char gr, unsigned char b) {
        px -= x0 * cell;
        py -= y0 * cell;
        if (px < 0 || py < 0 || px >= w || py >= h) return;
        unsigned char* p = &img[(static_cast<size_t>(py) * w + px) * 4];
        p[0] = r; p[1] = gr; p[2] = b; p[3] = 255;
    };
    float maxd = g.MaxDist > 0 ? g.MaxDist : 1;
    for (int y = 0; y < 250; y++) {
        for (int x = 0; x < 250; x++) {
            const float* c = g.Map[y][x];
            unsigned char col[4] = {24, 22, 30, 255};
            if (c[0] == 2) { col[0] = 150; col[1] = 100; col[2] = 50; }
            else if (c[0] == 0) Hue(g.BgHue + 240 * c[5] / maxd, 0.55f, col);
            for (int dy = 0; dy < cell; dy++)
                for (int dx = 0; dx < cell; dx++) put(x * cell + dx, y * cell + dy, col[0], col[1], col[2]);
            if (c[2] > 0)
                for (int dy = 2; dy < 6; dy++)
                    for (int dx = 2; dx < 6; dx++) put(x * cell + dx, y * cell + dy, 255, 230, 0);
        }
    }
    for (int y = 0; y < 250; y++) {
        for (int x = 0; x < 250; x++) {
            int item = static_cast<int>(g.Map[y][x][1]);
            if (item < 1 || item > 6) continue;
            unsigned char col[4] = {0, 0, 0, 255};
            if (item < 6) Hue(item * 60.0f - 30, 1.0f, col);
            for (int dy = -3; dy < cell + 3; dy++)
                for (int dx = -3; dx < cell + 3; dx++) {
                    bool frame = dy < -1 || dy > cell || dx < -1 || dx > cell;
                    if (item == 6) frame = !(dx >= 2 && dx < 6 && dy >= 0);
                    if (frame) put(x * cell + dx, y * cell + dy, 255, 255, 255);
                    else put(x * cell + dx, y * cell + dy, col[0], col[1], col[2]);
                }
        }
    }
    for (int k = -8; k < 16; k++) {
        put(100 * cell + k, 100 * cell + 3, 255, 255, 255);
        put(100 * cell + k, 100 * cell + 4, 255, 255, 255);
        put(100 * cell + 3, 100 * cell + k, 255, 255, 255);
        put(100 * cell + 4, 100 * cell + k, 255, 255, 255);
    }
    unsigned err = lodepng_encode32_file(file, img.data(), w, h);
    if (err) {
        std::fprintf(stderr, "quellor-cavemap: cannot write %s: %s\n", file, lodepng_error_text(err));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int path = 0, level = 0, seed = 0;
    bool haveSeed = false, hazards = false;
    const char* png = nullptr;
    if (argc < 3 || !ParseInt(argv[1], 1, 3, &path) || !ParseInt(argv[2], 1, 100000, &level)) {
        Usage();
        return 2;
    }
    for (int i = 3; i < argc; i++) {
        if (!std::strcmp(argv[i], "--seed") && i + 1 < argc && ParseInt(argv[i + 1], 0, 2000000000, &seed)) {
            haveSeed = true;
            i++;
        } else if (!std::strcmp(argv[i], "--hazards")) {
            hazards = true;
        } else if (!std::strcmp(argv[i], "--png") && i + 1 < argc) {
            png = argv[++i];
        } else {
            Usage();
            return 2;
        }
    }
    if (haveSeed && path != 3) {
        std::fprintf(stderr, "quellor-cavemap: --seed applies to path 3 only; paths 1 and 2 have fixed seeds\n");
        return 2;
    }

    MyGame& g = ThisGame;
    g.GameNum = 558;  // folded into every seeding, as in the game
    g.FlushGame();
    g.TileSize = 32;
    g.Path = path;
    g.Level = static_cast<float>(level - 1);
    if (haveSeed) g.LevelStart(seed);
    else g.LevelStart();
    g.LevelDig();
    for (int stage = 3; stage <= 7; stage++) g.LevelFlood(stage);
    g.LevelFurnish();

    static char line[252];
    int reached = 0;
    for (int y = 0; y < 250; y++) {
        for (int x = 0; x < 250; x++) {
            line[x] = CellChar(g.Map[y][x]);
            if (g.Map[y][x][5] > 0) reached++;
        }
        line[250] = '\n';
        line[251] = 0;
        std::fputs(line, stdout);
    }
    std::printf("seed %d maxdist %d reached %d hue %.3f\n", g.LevelSeed, static_cast<int>(g.MaxDist), reached,
                g.BgHue);
    if (hazards)
        for (int y = 0; y < 250; y++)
            std::printf("row %d %.6f\n", static_cast<int>(g.Map[y][0][8]), static_cast<double>(g.Map[y][0][9]));
    if (png && !WritePng(png, g)) return 1;
    return 0;
}
