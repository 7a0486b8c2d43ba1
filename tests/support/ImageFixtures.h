// Helpers for image tests: PNG fixtures written with lodepng into a private
// temporary directory, and pixel access into the image slot table.
#pragma once

#include <lodepng.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Images.h"

struct Rgba {
    unsigned char r, g, b, a;
    bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

inline std::ostream& operator<<(std::ostream& os, const Rgba& c) {
    return os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

// A w x h RGBA picture in memory, rows from the top.
struct Picture {
    unsigned w = 0, h = 0;
    std::vector<unsigned char> px;
    Picture(unsigned w_, unsigned h_, Rgba fill = {0, 0, 0, 0}) : w(w_), h(h_), px(size_t(w_) * h_ * 4) {
        for (unsigned y = 0; y < h; ++y)
            for (unsigned x = 0; x < w; ++x) Set(x, y, fill);
    }
    void Set(unsigned x, unsigned y, Rgba c) {
        unsigned char* p = &px[(size_t(y) * w + x) * 4];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = c.a;
    }
    Rgba At(unsigned x, unsigned y) const {
        const unsigned char* p = &px[(size_t(y) * w + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    bool Save(const std::string& path) const { return lodepng::encode(path, px, w, h, LCT_RGBA, 8) == 0; }
};

// A distinct opaque colour per sheet cell, so a test can tell frames apart.
inline Rgba CellColour(int k) { return {(unsigned char)(10 + k), (unsigned char)(200 - k), (unsigned char)(3 * k), 255}; }

// A sheet of cols x rows cells of side c, each cell filled with CellColour.
inline Picture ColouredSheet(int cols, int rows, int c) {
    Picture pic(unsigned(cols * c), unsigned(rows * c));
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < cols; ++i)
            for (int y = 0; y < c; ++y)
                for (int x = 0; x < c; ++x) pic.Set(unsigned(i * c + x), unsigned(j * c + y), CellColour(j * cols + i));
    return pic;
}

inline Rgba SlotPixel(int slot, int x, int y) {
    const unsigned char* p = &Image[slot][(size_t(y) * iSize[slot] + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

inline void SetSlotPixel(int slot, int x, int y, Rgba c) {
    unsigned char* p = &Image[slot][(size_t(y) * iSize[slot] + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

// A fresh directory under /tmp, removed when the object goes.
struct TempDir {
    std::string path;
    TempDir() {
        char tmpl[] = "/tmp/quellor-img-XXXXXX";
        const char* made = mkdtemp(tmpl);
        path = made ? made : "/tmp";
    }
    ~TempDir() {
        if (path.rfind("/tmp/quellor-img-", 0) == 0) {
            std::string cmd = "rm -rf '" + path + "'";
            if (std::system(cmd.c_str()) != 0) {
            }
        }
    }
    std::string operator/(const std::string& name) const { return path + "/" + name; }
    void MakeDirs(const std::string& rel) const {
        std::string cur = path;
        size_t start = 0;
        while (start < rel.size()) {
            size_t end = rel.find('/', start);
            if (end == std::string::npos) end = rel.size();
            cur += "/" + rel.substr(start, end - start);
            mkdir(cur.c_str(), 0755);
            start = end + 1;
        }
    }
};
