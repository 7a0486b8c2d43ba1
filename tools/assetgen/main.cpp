// quellor-assetgen OUTDIR [PREVIEW.png]
// quellor-assetgen --icon ICON.png [SIZE]
// quellor-assetgen --web DIR
// Writes every picture, sound effect and the music of Tiny Quellor into
// OUTDIR (the game's Data/558) and, when asked, a labelled contact sheet;
// or only the desktop icon that the install puts in place, SIZE x SIZE
// pixels (1 to 256, by default 256); or the pictures and styles of the
// score server's pages.
// The output is the same, byte for byte, on every run.
#include "Assets.h"
#include "Font.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool MakeDir(const std::string& path) {
    if (mkdir(path.c_str(), 0755) == 0 || errno == EEXIST) return true;
    std::fprintf(stderr, "quellor-assetgen: cannot create %s\n", path.c_str());
    return false;
}

// mkdir -p for the output folder (its parents may not exist on a clean build).
bool MakeDirs(const std::string& path) {
    for (size_t i = 1; i <= path.size(); i++)
        if (i == path.size() || path[i] == '/')
            if (!MakeDir(path.substr(0, i))) return false;
    return true;
}

bool Save(const Canvas& c, const std::string& path) {
    if (c.Save(path)) return true;
    std::fprintf(stderr, "quellor-assetgen: cannot write %s\n", path.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: %s OUTDIR [PREVIEW.png]\n       %s --icon ICON.png [SIZE]\n       %s --web DIR\n",
                     argv[0], argv[0], argv[0]);
        return 2;
    }
    if (std::string(argv[1]) == "--icon") {
        int side = 256;
        if (argc == 4) {
            char* end = nullptr;
            const long n = std::strtol(argv[3], &end, 10);
            side = (end && *end == 0 && n >= 1 && n <= 256) ? int(n) : 0;
        }
        if ((argc != 3 && argc != 4) || side == 0) {
            std::fprintf(stderr, "usage: %s --icon ICON.png [SIZE]   (SIZE 1 to 256)\n", argv[0]);
            return 2;
        }
        return Save(MakeAppIcon(side), argv[2]) ? 0 : 1;
    }
    if (std::string(argv[1]) == "--web") {
        if (argc != 3) {
            std::fprintf(stderr, "usage: %s --web DIR\n", argv[0]);
            return 2;
        }
        std::string dir = argv[2];
        while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
        return MakeDirs(dir) && WriteWebAssets(dir) ? 0 : 1;
    }
    std::string out = argv[1];
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    if (!MakeDirs(out) || !MakeDirs(out + "/audio")) return 1;

    const Canvas font = MakeFontSheet();
    const Canvas velk = MakeVelkLogo();
    const Canvas icons = MakeIconSheet();
    const Canvas particles = MakeParticleSheet();
    const Canvas options = MakeOptionSheet();
    const Canvas menu = MakeMenuPicture();
    const Canvas logo = MakeTitleLogo();
    const Canvas gfx = MakeGfxSheet();

    bool ok = true;
    ok &= Save(font, out + "/entplain.png");
    ok &= Save(velk, out + "/VelkLogo.png");
    ok &= Save(icons, out + "/icons.png");
    ok &= Save(particles, out + "/particles.png");
    ok &= Save(options, out + "/options.png");
    ok &= Save(menu, out + "/menu.png");
    ok &= Save(logo, out + "/logo.png");
    ok &= Save(gfx, out + "/gfx.png");

    for (const Sfx& s : MakeSoundEffects()) {
        char name[64];
        std::snprintf(name, sizeof name, "/audio/%02d.wav", s.number);
        if (!WriteWav(out + name, s.samples, SfxRate)) {
            std::fprintf(stderr, "quellor-assetgen: cannot write %s%s\n", out.c_str(), name);
            ok = false;
        }
    }

    if (!WriteOggVorbis(out + "/audio/decision.ogg", MakeMusicLoop(), MusicRate)) {
        std::fprintf(stderr, "quellor-assetgen: cannot encode the music\n");
        ok = false;
    }

    if (argc > 2) {
        std::vector<Preview> items = {
            {"gfx.png", &gfx, 32},           {"particles.png", &particles, 32},
            {"icons.png", &icons, 64},       {"options.png", &options, 32},
            {"entplain.png", &font, 32},     {"menu.png", &menu, 0},
            {"logo.png", &logo, 0},          {"VelkLogo.png", &velk, 0},
        };
        ok &= Save(MakeContactSheet(items), argv[2]);
    }
    return ok ? 0 : 1;
}
