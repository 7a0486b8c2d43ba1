// Maths for play: trigonometry in degrees, distances, turning towards an
// angle, the spiral index, and the point, circle, line and rectangle collisions.
#include <algorithm>
#include <cmath>
#include <cstdlib>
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

namespace {

// Offset of a cell within ring k (k >= 1) of the spiral about (cx, cy). Ring
// k starts one right of the column cx - k on the row cy - k, runs right
// along that row, down the column cx + k, left along the row cy + k and up
// the column cx - k, 8k cells in all.
int64_t RingOffset(int64_t x, int64_t y, int64_t cx, int64_t cy, int64_t k) {
    if (y == cy - k && x > cx - k) return x - (cx - k + 1);
    if (x == cx + k) return 2 * k + (y - (cy - k + 1));
    if (y == cy + k) return 4 * k + ((cx + k - 1) - x);
    return 6 * k + ((cy + k - 1) - y);
}

}  // namespace

int VelkCore::SpiralAt(int x, int y, int w, int h) {
    // The walk starts at the centre heading up and turns clockwise ring by
    // ring; it ends at its first step off the grid. Worked out directly
    // rather than walked, so a big grid costs no more than a small one.
    if (w < 1 || h < 1 || x < 1 || y < 1 || x > w || y > h) return 0;
    const int64_t cx = (int64_t(w) + 1) / 2, cy = (int64_t(h) + 1) / 2;
    const int64_t k = std::max(std::llabs(x - cx), std::llabs(y - cy));
    if (k == 0) return 1;
    // The first ring that does not fit in the grid, and where the walk
    // leaves it: the first of its cells, in walking order, off the grid.
    const int64_t fit = std::min(std::min(cx - 1, cy - 1), std::min(w - cx, h - cy));
    const int64_t last = fit + 1;
    if (k > last) return 0;
    auto ringStart = [](int64_t r) { return (2 * r - 1) * (2 * r - 1) + 1; };
    const int64_t pos = ringStart(k) + RingOffset(x, y, cx, cy, k);
    if (k == last) {
        int64_t exitOffset = cy - last < 1 ? 0
                             : cx + last > w ? 2 * last - 1
                             : cy + last > h ? 4 * last - 1
                                             : 6 * last - 1;
        if (pos >= ringStart(last) + exitOffset) return 0;
    }
    // Numbers past the int range (grids beyond 46340 cells a side) have no
    // answer; 0 as for a cell the walk misses.
    return pos > INT32_MAX ? 0 : int(pos);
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
