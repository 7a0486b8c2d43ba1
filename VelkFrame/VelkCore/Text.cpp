// Text: a row of glyph sprites from the font sheet, one image command per
// character, placed by the built-in advance table. Text follows the whole
// draw state (colours, alpha, size, rotation).
#include <cmath>

#include "Render.h"
#include "VelkCore.h"
#include "VelkSys.h"

// Advance width plus one, in font pixels, indexed by character code - 32.
// These belong to the framework's font; the file brings only the glyphs.
const int VelkCore::fontw[132] = {
    15, 5,  12, 19, 15, 22, 15, 5,  10, 10, 15, 15, 5,  15, 5,  15,  // space to /
    16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 5,  5,  15, 15, 15, 15,  // 0 to ?
    25, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 22, 15, 15,  // @ to O
    15, 15, 15, 15, 15, 15, 16, 22, 15, 15, 15, 10, 15, 10, 12, 16,  // P to _
    5,  15, 15, 15, 15, 15, 15, 15, 15, 5,  10, 15, 5,  25, 15, 15,  // ` to o
    15, 15, 15, 15, 15, 15, 15, 22, 15, 15, 15, 11, 5,  12, 25,      // p to ~
};

namespace {

// Degree trigonometry of the framework: 0 up, 90 right.
float DegSin(float deg) { return float(std::sin(deg * 0.0174532925)); }
float DegCos(float deg) { return float(std::cos(deg * 0.0174532925)); }

// Virtual pixels per font pixel: the current horizontal size factor.
float TextScale() { return ViewScale * ASys.DrawSet[DrawState::SizeX]; }

// Characters are signed 8-bit codes: 128 to 255 count as below 32.
int Code(char c) { return int(static_cast<signed char>(c)); }

}  // namespace

float VelkCore::StringWidth(const char* s) {
    if (!s) return 0;
    const float sc = TextScale();
    float width = 0;
    for (; *s; ++s) {
        const int code = Code(*s);
        if (code >= 32) width += float(fontw[code - 32] - 1) * sc;
    }
    return width;
}

float VelkCore::StringWidth(const string& s) { return StringWidth(s.c_str()); }

float VelkCore::StringWidth(char c) {
    const int code = Code(c);
    return code >= 32 ? float(fontw[code - 32] - 1) * TextScale() : 0.0f;
}

float VelkCore::CharWidth(char c) { return StringWidth(c); }

void VelkCore::Text(float x, float y, const char* s, float align, float extra) {
    (void)extra;
    if (!s || !*s) return;
    const float sc = TextScale();
    const float r = ASys.DrawSet[DrawState::Rotation];
    const float half = 0.5f * StringWidth(s);
    // Alignment moves the start back along the line: 0 starts at x, 1
    // centres on x, 2 ends at x.
    x = x + half * align * DegSin(r - 90);
    y = y - half * align * DegCos(r - 90);
    // Glyphs are drawn centred, so the line starts half a glyph cell in: one
    // space width along the line.
    const double lead = double(fontw[0] - 1) * sc;
    x = float(x + lead * DegSin(r + 90));
    y = float(y - lead * DegCos(r + 90));
    const float along = DegSin(r + 90), down = DegCos(r + 90);
    for (; *s; ++s) {
        const int k = Code(*s) - 32;
        // Control characters record a negative frame, drawn as the space,
        // and do not advance.
        DrawImg(ASys.FontImage, x, y, k);
        if (k >= 0 && k < 132) {
            x = x + float(fontw[k] - 1) * sc * along;
            y = y - float(fontw[k] - 1) * sc * down;
        }
    }
}

void VelkCore::Text(float x, float y, const string& s, float align, float extra) {
    Text(x, y, s.c_str(), align, extra);
}

void VelkCore::Text(float x, float y, char c, float align, float extra) {
    (void)extra;
    const int k = Code(c) - 32;
    const float sc = TextScale();
    const float r = ASys.DrawSet[DrawState::Rotation];
    // The single-character width is in font pixels, not scaled by the size.
    const float w = (k >= 0 && k < 132) ? float(fontw[k]) - 0.5f : 0.0f;
    x = x + w * align * DegSin(r - 90);
    y = y - w * align * DegCos(r - 90);
    x = x + float(fontw[0] - 1) * sc * 0.5f * DegSin(r + 90);
    y = y - float(fontw[0] - 1) * sc * 0.5f * DegCos(r + 90);
    DrawImg(ASys.FontImage, x, y, k);
}
