// The core's maths: degree trigonometry, distances, the shortest turn, the spiral walk and contact tests.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "VelkCore.h"

namespace {

VelkCore Core;  // the scratch ring makes it too big for the stack

TEST(Maths, DegreesWithTheScreenConvention) {
    EXPECT_NEAR(Core.Sin(90), 1.0f, 1e-6);
    EXPECT_NEAR(Core.Sin(-90), -1.0f, 1e-6);
    EXPECT_NEAR(Core.Cos(0), 1.0f, 1e-6);
    EXPECT_NEAR(Core.Cos(180), -1.0f, 1e-6);
    EXPECT_NEAR(Core.Sin(30), 0.5f, 1e-6);
    // The divisor of Atan2 is slightly off a true degree, and callers know it.
    EXPECT_NEAR(Core.Atan2(1, 0), 90.0015f, 1e-3);
    EXPECT_NEAR(Core.Atan2(0, -1), 180.003f, 1e-3);
    EXPECT_EQ(Core.aTan2(0.3f, -2), Core.Atan2(0.3f, -2));

    struct Case {
        float x2, y2, heading;
    };
    // Headings from (100, 100): up the screen is 0, right 90, down 180, left -90.
    const Case cases[] = {
        {100, 50, 0}, {150, 100, 90.0015f}, {100, 150, 180.003f}, {50, 100, -90.0015f},
        {150, 50, 45.0008f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Core.Atan2(100, 100, c.x2, c.y2), c.heading, 2e-3) << c.x2 << "," << c.y2;
        EXPECT_EQ(Core.aTan2(100, 100, c.x2, c.y2), Core.Atan2(100, 100, c.x2, c.y2));
        // A step along the heading points at the target.
        float h = Core.Atan2(100, 100, c.x2, c.y2);
        float len = Core.Dist(100, 100, c.x2, c.y2);
        EXPECT_NEAR(100 + Core.Sin(h) * len, c.x2, 0.01) << h;
        EXPECT_NEAR(100 - Core.Cos(h) * len, c.y2, 0.01) << h;
    }
}

TEST(Maths, ModAbsDistPyth) {
    EXPECT_EQ(Core.Mod(-30, 360), -30.0f);
    EXPECT_EQ(Core.Mod(-1, 360), -1.0f);
    EXPECT_EQ(Core.Mod(370, 360), 10.0f);
    EXPECT_EQ(Core.Mod(7.5f, 2), 1.5f);
    EXPECT_EQ(Core.Abs(-2.5f), 2.5f);
    EXPECT_EQ(Core.Abs(3.0f), 3.0f);
    EXPECT_EQ(Core.Abs(-7), 7);
    EXPECT_EQ(Core.Abs(7), 7);
    EXPECT_EQ(Core.Abs(INT_MIN), INT_MIN);
    EXPECT_EQ(Core.Dist(1, 2, 4, 6), 5.0f);
    EXPECT_EQ(Core.Dist(4, 6, 1, 2), 5.0f);
    EXPECT_EQ(Core.Pyth(3, 4), 5.0f);
    EXPECT_EQ(Core.Pyth(-5, 12), 13.0f);
}

TEST(Maths, WhichWayDoIGoTakesTheShortestTurn) {
    struct Case {
        float from, to, turn;
    };
    const Case cases[] = {
        {10, 20, 10},   {20, 10, -10},  {0, 359, -1},  {350, 10, 20},  {0, 179, 179},
        {0, 180, -180}, {0, 181, -179}, {-30, 30, 60}, {720, 5, 5},    {90, 90, 0},
        {-350, -10, -20}, {359.5f, 0.25f, 0.75f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(Core.WhichWayDoIGo(c.from, c.to), c.turn) << c.from << " -> " << c.to;
    EXPECT_FLOAT_EQ(Core.WhichWayDoIGo(1, 7, 0, 9), -4);  // a cycle of 10
    EXPECT_FLOAT_EQ(Core.WhichWayDoIGo(1, 4, 0, 9), 3);
    EXPECT_EQ(Core.WhichWayDoIGo(10, 20, 5, 2), 0.0f);  // no cycle, no turn
}

TEST(Maths, SpiralWalkOrder) {
    struct Case {
        int x, y, w, h, pos;
    };
    const Case cases[] = {
        // 3 x 3: centre, then clockwise from above.
        {2, 2, 3, 3, 1}, {2, 1, 3, 3, 2}, {3, 1, 3, 3, 3}, {3, 2, 3, 3, 4}, {3, 3, 3, 3, 5},
        {2, 3, 3, 3, 6}, {1, 3, 3, 3, 7}, {1, 2, 3, 3, 8}, {1, 1, 3, 3, 9},
        // 5 x 5: the next ring starts two above and one left of the centre.
        {3, 3, 5, 5, 1}, {2, 1, 5, 5, 10}, {5, 1, 5, 5, 13}, {1, 1, 5, 5, 25}, {5, 5, 5, 5, 17},
        // 1 x 5: only the centre and the cell above are reached.
        {1, 3, 1, 5, 1}, {1, 2, 1, 5, 2}, {1, 1, 1, 5, 0}, {1, 4, 1, 5, 0}, {1, 5, 1, 5, 0},
        // 4 x 4: the walk leaves before the fourth row and column.
        {2, 2, 4, 4, 1}, {1, 1, 4, 4, 9}, {4, 1, 4, 4, 0}, {1, 4, 4, 4, 0}, {4, 4, 4, 4, 0},
        // Outside the grid, or no grid at all.
        {0, 2, 3, 3, 0}, {4, 2, 3, 3, 0}, {2, -1, 3, 3, 0}, {1, 1, 1, 1, 1}, {0, 0, 0, 0, 0},
        {1, 1, -3, 5, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Core.SpiralAt(c.x, c.y, c.w, c.h), c.pos)
            << "(" << c.x << "," << c.y << ") in " << c.w << "x" << c.h;
    // An odd square is covered completely, each number once.
    std::vector<int> seen(50, 0);
    for (int y = 1; y <= 7; ++y)
        for (int x = 1; x <= 7; ++x) ++seen[Core.SpiralAt(x, y, 7, 7)];
    for (int p = 1; p <= 49; ++p) EXPECT_EQ(seen[p], 1) << p;
}

// The walk exactly as it is described: step, count, stop off the grid.
int WalkSpiral(int x, int y, int w, int h) {
    int cx = (w + 1) / 2, cy = (h + 1) / 2, px = cx, py = cy, ring = 0, pos = 1, heading = 0;
    for (;;) {
        if (px == x && py == y) return pos;
        if (heading == 0 && --py < cy - ring) ++ring, heading = 1;
        else if (heading == 1 && ++px >= cx + ring) px = cx + ring, heading = 2;
        else if (heading == 2 && ++py >= cy + ring) py = cy + ring, heading = 3;
        else if (heading == 3 && --px <= cx - ring) px = cx - ring, heading = 0;
        ++pos;
        if (px < 1 || px > w || py < 1 || py > h) return 0;
    }
}

TEST(Maths, SpiralMatchesTheWalkOnEveryGridShape) {
    for (int h = 1; h <= 11; ++h)
        for (int w = 1; w <= 11; ++w)
            for (int y = 1; y <= h; ++y)
                for (int x = 1; x <= w; ++x)
                    ASSERT_EQ(Core.SpiralAt(x, y, w, h), WalkSpiral(x, y, w, h))
                        << "(" << x << "," << y << ") in " << w << "x" << h;
    for (int x = 1; x <= 40; x += 3) {
        EXPECT_EQ(Core.SpiralAt(x, 7, 40, 13), WalkSpiral(x, 7, 40, 13)) << x;
        EXPECT_EQ(Core.SpiralAt(7, x, 13, 40), WalkSpiral(7, x, 13, 40)) << x;
    }
}

TEST(Maths, SpiralOnHugeGridsAnswersAtOnce) {
    EXPECT_EQ(Core.SpiralAt(20001, 20001, 40001, 40001), 1);
    EXPECT_EQ(Core.SpiralAt(1, 1, 40001, 40001), 40001 * 40001);  // the last corner
    EXPECT_EQ(Core.SpiralAt(1, 1, INT_MAX, INT_MAX), 0);  // beyond the int range
    EXPECT_EQ(Core.SpiralAt(INT_MAX / 2 + 1, INT_MAX / 2, INT_MAX, INT_MAX), 2);
    EXPECT_EQ(Core.SpiralAt(1, 1, 2, INT_MAX), 0);  // missed: the walk leaves at once
}

TEST(Maths, CirclesTouchingCounts) {
    struct Case {
        float px, py, cx, cy, r;
        int hit;
    };
    const Case points[] = {
        {3, 4, 0, 0, 5, 1}, {3, 4.01f, 0, 0, 5, 0}, {0, 0, 0, 0, 0, 1}, {10, 10, 11, 10, 0.5f, 0},
    };
    for (const Case& c : points) {
        Core.LastColPointX = Core.LastColPointY = 1;
        EXPECT_EQ(Core.Collide_Point_Circle(c.px, c.py, c.cx, c.cy, c.r), c.hit) << c.px << "," << c.py;
        EXPECT_EQ(Core.LastColPointX, -3717.0f);
        EXPECT_EQ(Core.LastColPointY, -3717.0f);
    }
    struct Pair {
        float x1, y1, r1, x2, y2, r2;
        int hit;
    };
    const Pair pairs[] = {
        {0, 0, 2, 6, 8, 8, 1}, {0, 0, 2, 6, 8, 7.9f, 0}, {5, 5, 1, 5, 5, 1, 1}, {0, 0, 1, 3, 0, 1, 0},
    };
    for (const Pair& c : pairs) {
        Core.LastColPointX = Core.LastColPointY = 1;
        EXPECT_EQ(Core.Collide_Circle_Circle(c.x1, c.y1, c.r1, c.x2, c.y2, c.r2), c.hit);
        EXPECT_EQ(Core.LastColPointX, -3717.0f);
        EXPECT_EQ(Core.LastColPointY, -3717.0f);
    }
}

TEST(Maths, SegmentsAndTheirContactPoint) {
    struct Case {
        float x1, y1, x2, y2, x3, y3, x4, y4;
        int hit;
        float cx, cy;
    };
    const Case cases[] = {
        {0, 0, 10, 10, 0, 10, 10, 0, 1, 5, 5},            // an X
        {0, 0, 10, 0, 10, 0, 10, 10, 1, 10, 0},           // meeting at an end point
        {0, 0, 4, 0, 2, -3, 2, 3, 1, 2, 0},               // a cross
        {0, 0, 4, 0, 5, -3, 5, 3, 0, -3717, -3717},       // would cross past the end
        {0, 0, 10, 0, 0, 1, 10, 1, 0, -3717, -3717},      // parallel
        {0, 0, 10, 0, 5, 0, 15, 0, 0, -3717, -3717},      // collinear, overlapping
        {3, 3, 3, 3, 0, 0, 5, 5, 0, -3717, -3717},        // a point is no segment
    };
    for (const Case& c : cases) {
        Core.LastColPointX = Core.LastColPointY = 1;
        EXPECT_EQ(Core.Collide_Line_Line(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4), c.hit)
            << c.x1 << "," << c.y1 << " " << c.x3 << "," << c.y3;
        EXPECT_FLOAT_EQ(Core.LastColPointX, c.cx);
        EXPECT_FLOAT_EQ(Core.LastColPointY, c.cy);
    }
}

TEST(Maths, RectanglesByCentreAndSize) {
    struct Case {
        float x1, y1, w1, h1, x2, y2, w2, h2;
        int simple, complex;
    };
    const Case cases[] = {
        {0, 0, 10, 10, 5, 5, 10, 10, 1, 1},    // overlapping corners
        {0, 0, 10, 10, 10, 0, 10, 10, 1, 1},   // sharing only an edge
        {0, 0, 10, 10, 10, 10, 10, 10, 1, 1},  // sharing only a corner
        {0, 0, 10, 10, 10.5f, 0, 10, 10, 0, 0},
        {0, 0, 10, 10, 0, 11, 10, 10, 0, 0},
        {0, 0, 30, 4, 0, 0, 4, 30, 1, 0},      // a plus sign: no corner inside the other
        {0, 0, 20, 20, 0, 0, 4, 4, 1, 1},      // one inside the other
        {0, 0, 4, 4, 0, 0, 20, 20, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x2 << "," << c.y2 << " " << c.w2 << "x" << c.h2);
        Core.LastColPointX = Core.LastColPointY = 1;
        EXPECT_EQ(Core.Collide_Rect_Rect(c.x1, c.y1, c.w1, c.h1, c.x2, c.y2, c.w2, c.h2), c.simple);
        EXPECT_EQ(Core.Collide_Rect_Rect(c.x2, c.y2, c.w2, c.h2, c.x1, c.y1, c.w1, c.h1), c.simple);
        EXPECT_EQ(Core.Collide_Rect_Rect_Complex(c.x1, c.y1, c.w1, c.h1, c.x2, c.y2, c.w2, c.h2),
                  c.complex);
        EXPECT_EQ(Core.Collide_Rect_Rect_Complex(c.x2, c.y2, c.w2, c.h2, c.x1, c.y1, c.w1, c.h1),
                  c.complex);
        EXPECT_EQ(Core.LastColPointX, 1.0f);  // the box tests leave the contact point alone
    }
}

}  // namespace
