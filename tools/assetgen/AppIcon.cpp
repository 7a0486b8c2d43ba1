// The desktop icon (256 x 256, for make install): the hero from "gfx.png",
// frame 0, scaled up by whole pixels so its pixel art stays crisp, on a
// rounded night-blue tile that reads on light and dark desktops alike.
#include "Assets.h"

#include <cmath>

Canvas MakeAppIcon() {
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
