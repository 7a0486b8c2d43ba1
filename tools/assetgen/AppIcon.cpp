// The desktop icon: the hero from "gfx.png", frame 0, scaled up by whole
// pixels so its pixel art stays crisp, on a rounded night-blue tile that
// reads on light and dark desktops alike. Drawn at 256 x 256; the smaller
// sizes a desktop asks for are that picture averaged down, so every size
// shows the same icon.
#include "Assets.h"

#include <algorithm>
#include <cmath>

namespace {

Canvas MakeFullIcon() {
    const int side = 256, radius = 40, scale = 7;
    Canvas icon(side, side);
    const Rgba top = RgbaOf(46, 72, 128), bottom = RgbaOf(18, 24, 52);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // Distance outside the rounded corner's circle, for a soft edge.
            const float cx = x < radius ? radius - 0.5f : x >= side - radius ? side - radius - 0.5f : x;
            const float cy = y < radius ? radius - 0.5f : y >= side - radius ? side - radius - 0.5f : y;
            const float out = std::hypot(x - cx, y - cy) - radius;
            if (out >= 1) continue;
            Rgba c = Mix(top, bottom, y / float(side - 1));
            if (out > 0) c.a = uint8_t(255 * (1 - out));
            icon.Set(x, y, c);
        }
    }
    const Canvas gfx = MakeGfxSheet();
    const int cell = 32, at = (side - cell * scale) / 2;
    for (int y = 0; y < cell; ++y)
        for (int x = 0; x < cell; ++x) {
            const Rgba c = gfx.Get(x, y);
            if (c.a == 0) continue;
            icon.BlendRect(at + x * scale, at + y * scale, scale, scale, c);
        }
    return icon;
}

// Area average: each target pixel is the coverage-weighted mean of the
// source pixels under it, colours weighted by their alpha so transparent
// corners do not darken the rounded edge.
Canvas ScaleDown(const Canvas& src, int side) {
    Canvas out(side, side);
    const double step = double(src.w) / side;
    for (int y = 0; y < side; ++y) {
        const double y0 = y * step, y1 = (y + 1) * step;
        for (int x = 0; x < side; ++x) {
            const double x0 = x * step, x1 = (x + 1) * step;
            double r = 0, g = 0, b = 0, a = 0, area = 0;
            for (int sy = int(y0); sy < src.h && sy < y1; ++sy) {
                const double wy = std::min(y1, sy + 1.0) - std::max(y0, double(sy));
                for (int sx = int(x0); sx < src.w && sx < x1; ++sx) {
                    const double w = wy * (std::min(x1, sx + 1.0) - std::max(x0, double(sx)));
                    const Rgba c = src.Get(sx, sy);
                    r += w * c.r * c.a;
                    g += w * c.g * c.a;
                    b += w * c.b * c.a;
                    a += w * c.a;
                    area += w;
                }
            }
            if (a <= 0) continue;
            out.Set(x, y, RgbaOf(int(std::lround(r / a)), int(std::lround(g / a)), int(std::lround(b / a)),
                                 int(std::lround(a / area))));
        }
    }
    return out;
}

}  // namespace

Canvas MakeAppIcon(int side) {
    const Canvas full = MakeFullIcon();
    if (side <= 0 || side >= full.w) return full;
    return ScaleDown(full, side);
}
