#include <cmath>
#include <cstdint>

#include "VelkCore.h"

namespace {

constexpr float kNoContact = -3717.0f;

// Left or top edge of a box given by its centre and full size.
inline float Edge(float centre, float size) { return float(double(centre) - double(size) / 2); }

inline bool Within(float v, float a, float b) { return v >= a && v <= b; }

}  // namespace

float VelkCore::Sin(float deg) { return float(std::sin(double(deg) * 0.0174532925)); }

float VelkCore::Cos(float deg) { return float(std::cos(double(deg) * 0.0174532925)); }

float VelkCore::Atan2(float y, float x) { return float(std::atan2(double(y), double(x)) / 0.017453); }

float VelkCore::Atan2(float x1, float y1, float x2, float y2) {
    // Heading from point 1 to point 2: 0 is up the screen (y shrinking).
    return float(std::atan2(double(x2 - x1), double(y1 - y2)) / 0.017453);
}

float VelkCore::Mod(float a, float b) { return std::fmod(a, b); }

float VelkCore::Abs(float v) { return v < 0 ? -v : v; }

int VelkCore::Abs(int v) {
    // The smallest int has no positive twin and comes back unchanged; the
    // negation is done unsigned so it is not undefined.
    return v < 0 ? int(0u - unsigned(v)) : v;
}

float VelkCore::Dist(float x1, float y1, float x2, float y2) {
    float dy = y1 - y2, dx = x1 - x2;
    float sum = dy * dy + dx * dx;
    return float(std::sqrt(double(sum)));
}

float VelkCore::Pyth(float a, float b) {
    float sum = b * b + a * a;
    return float(std::sqrt(double(sum)));
}

float VelkCore::WhichWayDoIGo(float from, float to) { return WhichWayDoIGo(from, to, 0, 359); }

float VelkCore::WhichWayDoIGo(float from, float to, float lo, float hi) {
    float range = hi - lo;
    float n = range + 1;  // the cycle length, 360 for 0..359
    // An empty or reversed cycle has no turn to make.
    if (!(n > 0) || !std::isfinite(n)) return 0;
    float a = Mod(from, n);
    if (a < 0) a += n;
    float b = Mod(to, n);
    if (b < 0) b += n;
    float d = Mod(b - a, n);
    if (d < 0) d += n;
    // The turn is measured from 0 and the result shifted by lo, so with
    // lo = 0 it is the signed shortest turn; other lower bounds shift it.
    float r = d + lo;
    if (double(r) > double(lo) + double(range) / 2) return r - n;
    return r;
}

int VelkCore::SpiralAt(int x, int y, int w, int h) {
    // A cell outside the grid is never reached: answer at once instead of
    // walking the whole grid for nothing.
    if (w < 1 || h < 1 || x < 1 || y < 1 || x > w || y > h) return 0;
    const int64_t cx = (int64_t(w) + 1) / 2, cy = (int64_t(h) + 1) / 2;
    int64_t px = cx, py = cy, ring = 0;
    int64_t pos = 1;
    enum { Up, Right, Down, Left } heading = Up;
    for (;;) {
        if (px == x && py == y) return pos > INT32_MAX ? 0 : int(pos);
        switch (heading) {
            case Up:
                --py;
                if (py < cy - ring) {
                    ++ring;
                    heading = Right;
                }
                break;
            case Right:
                ++px;
                if (px >= cx + ring) {
                    px = cx + ring;
                    heading = Down;
                }
                break;
            case Down:
                ++py;
                if (py >= cy + ring) {
                    py = cy + ring;
                    heading = Left;
                }
                break;
            case Left:
                --px;
                if (px <= cx - ring) {
                    px = cx - ring;
                    heading = Up;
                }
                break;
        }
        ++pos;
        if (px < 1 || px > w || py < 1 || py > h) return 0;
    }
}

int VelkCore::Collide_Point_Circle(float px, float py, float cx, float cy, float r) {
    LastColPointX = LastColPointY = kNoContact;
    float dx = px - cx, dy = py - cy;
    return r * r >= dx * dx + dy * dy ? 1 : 0;
}

int VelkCore::Collide_Circle_Circle(float x1, float y1, float r1, float x2, float y2, float r2) {
    LastColPointX = LastColPointY = kNoContact;
    float r = r1 + r2, dx = x1 - x2, dy = y1 - y2;
    return r * r >= dx * dx + dy * dy ? 1 : 0;
}

int VelkCore::Collide_Line_Line(float x1, float y1, float x2, float y2, float x3, float y3,
                                float x4, float y4) {
    LastColPointX = LastColPointY = kNoContact;
    float dx = x2 - x1, dy = y2 - y1;
    float den = dx * (y4 - y3) - dy * (x4 - x3);
    if (den == 0) return 0;  // parallel, collinear or degenerate
    float ua = ((y1 - y3) * (x4 - x3) - (x1 - x3) * (y4 - y3)) / den;
    float ub = ((y1 - y3) * dx - (x1 - x3) * dy) / den;
    if (!(ua >= 0 && ua <= 1) || !(ub >= 0 && ub <= 1)) return 0;
    LastColPointX = x1 + ua * dx;
    LastColPointY = y1 + ua * dy;
    return 1;
}

int VelkCore::Collide_Rect_Rect(float x1, float y1, float w1, float h1, float x2, float y2,
                                float w2, float h2) {
    float left1 = Edge(x1, w1), top1 = Edge(y1, h1);
    float left2 = Edge(x2, w2), top2 = Edge(y2, h2);
    return (left2 + w2 >= left1 && left1 + w1 >= left2 && top2 + h2 >= top1 && top1 + h1 >= top2)
               ? 1
               : 0;
}

int VelkCore::Collide_Rect_Rect_Complex(float x1, float y1, float w1, float h1, float x2, float y2,
                                        float w2, float h2) {
    // Reports an edge of one box lying within the other's extent on both
    // axes; two boxes crossing like a plus sign have no such edge.
    float left1 = Edge(x1, w1), top1 = Edge(y1, h1), right1 = left1 + w1, bottom1 = top1 + h1;
    float left2 = Edge(x2, w2), top2 = Edge(y2, h2), right2 = left2 + w2, bottom2 = top2 + h2;
    bool ax = Within(left2, left1, right1) || Within(right2, left1, right1);
    bool ay = Within(top2, top1, bottom1) || Within(bottom2, top1, bottom1);
    bool bx = Within(left1, left2, right2) || Within(right1, left2, right2);
    bool by = Within(top1, top2, bottom2) || Within(bottom1, top2, bottom2);
    return ((ax && ay) || (bx && by)) ? 1 : 0;
}
