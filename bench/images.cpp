// Image loading and text recording costs.
#include <benchmark/benchmark.h>
#include <lodepng.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Images.h"
#include "VelkSys.h"

namespace {

// A w x h sheet of cell x cell sprites: a filled disc per cell with some
// colour variation and a magenta key background, like real artwork.
std::vector<unsigned char> SpriteSheet(unsigned w, unsigned h, unsigned cell) {
    std::vector<unsigned char> px(size_t(w) * h * 4);
    unsigned seed = 12345;
    for (unsigned y = 0; y < h; ++y) {
        for (unsigned x = 0; x < w; ++x) {
            unsigned char* p = &px[(size_t(y) * w + x) * 4];
            const int cx = int(x % cell) - int(cell / 2), cy = int(y % cell) - int(cell / 2);
            const int r = int(cell / 2) - 2;
            seed = seed * 1103515245u + 12345u;
            if (cx * cx + cy * cy < r * r) {
                p[0] = (unsigned char)(x * 3 + (seed >> 28));
                p[1] = (unsigned char)(y * 5);
                p[2] = (unsigned char)((x + y) / cell * 40);
                p[3] = 255;
            } else {
                p[0] = 255, p[1] = 0, p[2] = 255, p[3] = 255;
            }
        }
    }
    return px;
}

struct Fixture {
    std::string dir;
    Fixture() {
        char tmpl[] = "/tmp/quellor-bench-XXXXXX";
        dir = mkdtemp(tmpl);
    }
    ~Fixture() {
        std::string cmd = "rm -rf '" + dir + "'";
        if (std::system(cmd.c_str()) != 0) {
        }
    }
    std::string Write(const char* name, unsigned w, unsigned h, unsigned cell) {
        const std::string path = dir + "/" + name + ".png";
        lodepng::encode(path, SpriteSheet(w, h, cell), w, h, LCT_RGBA, 8);
        return path;
    }
};

Fixture& Files() {
    static Fixture f;
    return f;
}

}  // namespace

// Decode, key colours, packing into a 2048 texture and the edge fill.
static void BM_LoadSheet1024Cell32(benchmark::State& state) {
    const std::string path = Files().Write("sheet1024", 1024, 1024, 32);
    for (auto _ : state) {
        ASys.GetPNG(0, path.c_str(), 32);
        benchmark::DoNotOptimize(Image[0].data());
    }
    if (ASys.iFrames[0] != 1024) state.SkipWithError("sheet did not load");
}
BENCHMARK(BM_LoadSheet1024Cell32)->Unit(benchmark::kMillisecond);

// The same without the PNG decode: packing and edge fill alone.
static void BM_PackSheet1024Cell32(benchmark::State& state) {
    const std::vector<unsigned char> px = SpriteSheet(1024, 1024, 32);
    for (auto _ : state) {
        InstallImage(0, px.data(), 1024, 1024, 32, 800);
        benchmark::DoNotOptimize(Image[0].data());
    }
}
BENCHMARK(BM_PackSheet1024Cell32)->Unit(benchmark::kMillisecond);

// Everything the loading screen loads, at plausible artwork sizes: the font,
// the framework logo (625 frames), icons, particles, options, the menu and
// logo pictures and a full 1024 x 1024 game sheet.
static void BM_LoadGameImageSet(benchmark::State& state) {
    struct Item {
        int slot;
        const char* name;
        unsigned w, h, cell;
    } items[] = {
        {51, "entplain", 512, 192, 32}, {60, "VelkLogo", 800, 800, 32}, {50, "icons", 512, 512, 64},
        {55, "particles", 256, 256, 32}, {52, "options", 256, 256, 32}, {53, "menu", 504, 504, 504},
        {54, "logo", 1024, 1024, 1024}, {0, "gfx", 1024, 1024, 32},
    };
    std::vector<std::string> paths;
    for (const Item& it : items) paths.push_back(Files().Write(it.name, it.w, it.h, it.cell));
    for (auto _ : state) {
        for (size_t i = 0; i < paths.size(); ++i) ASys.GetPNG(items[i].slot, paths[i].c_str(), items[i].cell);
    }
    for (const Item& it : items)
        if (ASys.iFrames[it.slot] < 1) state.SkipWithError(it.name);
}
BENCHMARK(BM_LoadGameImageSet)->Unit(benchmark::kMillisecond);
