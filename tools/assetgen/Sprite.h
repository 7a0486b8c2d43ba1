// Small pixel grids for sprites and icons: drawn with palette letters, shaded
// shapes and an automatic dark outline, then blown up into sheet cells.
#pragma once

#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

struct Grid {
    int w, h;
    std::vector<std::string> rows;

    Grid(int width, int height) : w(width), h(height), rows(size_t(height), std::string(size_t(width), '.')) {}
    explicit Grid(const std::vector<std::string>& map) : w(int(map.empty() ? 0 : map[0].size())), h(int(map.size())), rows(map) {}

    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    char At(int x, int y) const { return Inside(x, y) ? rows[y][x] : '.'; }
    void Put(int x, int y, char c) { if (Inside(x, y)) rows[y][x] = c; }
    bool Ink(int x, int y) const { char c = At(x, y); return c != '.' && c != ' '; }

    // Overlays a map with its top-left at (x, y); '.' leaves pixels alone.
    void Stamp(const std::vector<std::string>& map, int x, int y) {
        for (size_t j = 0; j < map.size(); j++)
            for (size_t i = 0; i < map[j].size(); i++)
                if (map[j][i] != '.') Put(x + int(i), y + int(j), map[j][i]);
    }
    void StampMirrored(const std::vector<std::string>& map, int x, int y) {
        for (size_t j = 0; j < map.size(); j++) {
            int n = int(map[j].size());
            for (int i = 0; i < n; i++)
                if (map[j][n - 1 - i] != '.') Put(x + i, y + int(j), map[j][n - 1 - i]);
        }
    }

    // Fills every pixel whose centre lies inside the ellipse; pick(x, y, u, v)
    // chooses the letter from the position relative to the centre (u, v in -1..1).
    void Ellipse(float cx, float cy, float rx, float ry, const std::function<char(int, int, float, float)>& pick) {
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                float u = (x + 0.5f - cx) / rx, v = (y + 0.5f - cy) / ry;
                if (u * u + v * v <= 1.0f) Put(x, y, pick(x, y, u, v));
            }
    }
    void Ellipse(float cx, float cy, float rx, float ry, char c) {
        Ellipse(cx, cy, rx, ry, [c](int, int, float, float) { return c; });
    }
    void Rect(int x, int y, int rw, int rh, char c) {
        for (int j = y; j < y + rh; j++)
            for (int i = x; i < x + rw; i++) Put(i, j, c);
    }
    // A line of the given letter, pixel by pixel.
    void Line(float x0, float y0, float x1, float y1, char c, float thick = 1.0f) {
        float len = std::max(std::fabs(x1 - x0), std::fabs(y1 - y0));
        int n = int(len * 2) + 1;
        for (int i = 0; i <= n; i++) {
            float t = float(i) / n, x = x0 + (x1 - x0) * t, y = y0 + (y1 - y0) * t;
            int r = int(thick / 2);
            for (int dy = -r; dy <= r; dy++)
                for (int dx = -r; dx <= r; dx++)
                    if (dx * dx + dy * dy <= r * r) Put(int(std::floor(x)) + dx, int(std::floor(y)) + dy, c);
        }
    }
    // Fills the triangle; pixels whose centre is inside.
    void Tri(float x0, float y0, float x1, float y1, float x2, float y2, char c) {
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                float px = x + 0.5f, py = y + 0.5f;
                float d0 = (x1 - x0) * (py - y0) - (y1 - y0) * (px - x0);
                float d1 = (x2 - x1) * (py - y1) - (y2 - y1) * (px - x1);
                float d2 = (x0 - x2) * (py - y2) - (y0 - y2) * (px - x2);
                bool neg = d0 < 0 || d1 < 0 || d2 < 0, pos = d0 > 0 || d1 > 0 || d2 > 0;
                if (!(neg && pos)) Put(x, y, c);
            }
    }
    // Puts the outline letter on every empty pixel next (4-way) to ink.
    void Outline(char k = 'k', bool diagonal = false) {
        std::vector<std::string> out = rows;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                if (Ink(x, y)) continue;
                bool near = Ink(x - 1, y) || Ink(x + 1, y) || Ink(x, y - 1) || Ink(x, y + 1);
                if (diagonal) near = near || Ink(x - 1, y - 1) || Ink(x + 1, y - 1) || Ink(x - 1, y + 1) || Ink(x + 1, y + 1);
                if (near) out[y][x] = k;
            }
        rows = out;
    }
    // Every ink pixel becomes c.
    void Silhouette(char c) {
        for (auto& r : rows)
            for (auto& ch : r)
                if (ch != '.' && ch != ' ') ch = c;
    }
    // Shifts the picture by (dx, dy), dropping what falls off.
    void Shift(int dx, int dy) {
        Grid g(w, h);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) g.Put(x + dx, y + dy, At(x, y));
        rows = g.rows;
    }
    void Draw(Canvas& cv, int x, int y, int s) const { cv.Map(rows, x, y, s); }
};
