// Reading back the text a screen drew: with a font slot marked as loaded,
// every Text call records one image command per character, so the records
// of the font slot can be put back together into the strings drawn.
#pragma once

#include <string>
#include <vector>

#include "Input.h"
#include "Render.h"
#include "VelkSys.h"

struct DrawnText {
    std::string text;
    double x, y;   // first glyph, centre-relative as recorded
    double size;   // recorded horizontal size factor
    double alpha;  // bottom alpha, 0..255
};

constexpr int kTestFontSlot = 51;

// Marks the font slot as loaded so that Text records its glyphs.
inline void LoadTestFont() {
    ASys.iFrames[kTestFontSlot] = 96;
    ASys.FontImage = kTestFontSlot;
}

// The strings recorded since DrawTo was last cleared: consecutive glyphs on
// one line at one size make one string.
inline std::vector<DrawnText> TextsDrawn() {
    std::vector<DrawnText> out;
    bool open = false;
    for (int i = 0; i < ASys.DrawTo; ++i) {
        const double* r = &ASys.Draw[i * kRecord];
        if (r[DrawSlot::Code] != DrawCmd::Image || r[DrawSlot::Image] != kTestFontSlot) {
            open = false;
            continue;
        }
        const char c = static_cast<char>(r[DrawSlot::Frame] + 32);  // frame 0 is the space
        if (open && out.back().y == r[DrawSlot::Y] && out.back().size == r[DrawSlot::W]) {
            out.back().text += c;
        } else {
            out.push_back({std::string(1, c), r[DrawSlot::X], r[DrawSlot::Y], r[DrawSlot::W], r[DrawSlot::BottomA]});
            open = true;
        }
    }
    return out;
}

// Whether a string with exactly this text was drawn.
inline bool Drew(const std::string& text) {
    for (const DrawnText& t : TextsDrawn())
        if (t.text == text) return true;
    return false;
}

// Leaves the input and image tables as the other tests expect to find
// them: nothing held, no font loaded.
inline void LeaveQuietly() {
    for (auto& k : Feed.key) k = 0;
    Feed.mouse[0] = Feed.mouse[1] = 0;
    ASys.PollInputB(0);
    ASys.iFrames[kTestFontSlot] = -1;
}
