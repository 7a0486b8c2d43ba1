// The game's pixel font: glyph widths and shapes drawn into the font sheet.
#include "Font.h"

#include <algorithm>
#include <map>

// Widths for codes 32 to 126, indexed by code - 32; TextAdvance and DrawText turn each into a pen
// step of (width - 1) / 2 glyph pixels, so 15 gives 7, 5 gives 2 and 25 gives 12, and 'A', six
// columns wide, keeps one empty column before the next character.
const int fontw[95] = {
    15, 5, 12, 19, 15, 22, 15, 5, 10, 10, 15, 15, 5, 15, 5, 15,   // space ! " # $ % & ' ( ) * + , - . /
    16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 5, 5, 15, 15, 15, 15, // 0-9 : ; < = > ?
    25, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 22, 15, 15, // @ A-O
    15, 15, 15, 15, 15, 15, 16, 22, 15, 15, 15, 10, 15, 10, 12, 16, // P-Z [ \ ] ^ _
    5, 15, 15, 15, 15, 15, 15, 15, 15, 5, 10, 15, 5, 25, 15, 15,  // ` a-o
    15, 15, 15, 15, 15, 15, 15, 22, 15, 15, 15, 11, 5, 12, 25,     // p-z { | } ~
};

namespace {

using Rows = std::vector<std::string>;

// Bold strokes: verticals two pixels, horizontals one, so that text stays
// readable down to half size. Narrow characters follow the width table.
const std::map<char, Rows>& Glyphs() {
    // Built once, on the first call. Rows run from the top, 'X' for ink and anything else for
    // none; most characters have seven rows, lower case opening with blank rows so that its
    // bottoms line up with the capitals, while 'g', 'j', 'p', ',' and '|' run to eight or nine
    // rows, below that line. Space has no rows and draws nothing.
    static const std::map<char, Rows> g = {
        {' ', {}},
        {'!', {"X", "X", "X", "X", "X", ".", "X"}},
        {'"', {"X.X", "X.X", "X.X"}},
        {'#', {".XX..XX.", ".XX..XX.", "XXXXXXXX", ".XX..XX.", "XXXXXXXX", ".XX..XX.", ".XX..XX."}},
        {'$', {"..XX..", ".XXXXX", "XX.X..", ".XXXX.", "...XXX", "XXXXX.", "..XX.."}},
        {'%', {"XXX....XX", "X.X...XX.", "XXX..XX..", "....XX...", "..XX..XXX", ".XX...X.X", "XX....XXX"}},
        {'&', {".XXX..", "XX.XX.", ".XXX..", "XXX.XX", "XX.XX.", "XX..XX", ".XXX.X"}},
        {'\'', {"X", "X", "X"}},
        {'(', {".XX", "XX.", "XX.", "XX.", "XX.", "XX.", ".XX"}},
        {')', {"XX.", ".XX", ".XX", ".XX", ".XX", ".XX", "XX."}},
        {'*', {"......", "XX..XX", ".XXXX.", "XXXXXX", ".XXXX.", "XX..XX"}},
        {'+', {"......", "..XX..", "..XX..", "XXXXXX", "..XX..", "..XX.."}},
        {',', {".", ".", ".", ".", ".", "X", "X", "X"}},
        {'-', {".....", ".....", ".....", "XXXXX"}},
        {'.', {".", ".", ".", ".", ".", "X", "X"}},
        {'/', {"....XX", "....XX", "...XX.", "..XX..", ".XX...", "XX....", "XX...."}},
        {'0', {".XXXX.", "XX..XX", "XX.XXX", "XXXXXX", "XXX.XX", "XX..XX", ".XXXX."}},
        {'1', {"..XX..", ".XXX..", "XXXX..", "..XX..", "..XX..", "..XX..", "XXXXXX"}},
        {'2', {".XXXX.", "XX..XX", "....XX", "..XXX.", ".XX...", "XX....", "XXXXXX"}},
        {'3', {".XXXX.", "XX..XX", "....XX", "..XXX.", "....XX", "XX..XX", ".XXXX."}},
        {'4', {"...XXX", "..XXXX", ".XX.XX", "XX..XX", "XXXXXX", "....XX", "....XX"}},
        {'5', {"XXXXXX", "XX....", "XXXXX.", "....XX", "....XX", "XX..XX", ".XXXX."}},
        {'6', {"..XXX.", ".XX...", "XX....", "XXXXX.", "XX..XX", "XX..XX", ".XXXX."}},
        {'7', {"XXXXXX", "....XX", "...XX.", "..XX..", "..XX..", "..XX..", "..XX.."}},
        {'8', {".XXXX.", "XX..XX", "XX..XX", ".XXXX.", "XX..XX", "XX..XX", ".XXXX."}},
        {'9', {".XXXX.", "XX..XX", "XX..XX", ".XXXXX", "....XX", "...XX.", ".XXX.."}},
        {':', {".", "X", "X", ".", ".", "X", "X"}},
        {';', {".", "X", "X", ".", ".", "X", "X", "X"}},
        {'<', {"...XX", "..XX.", ".XX..", "XX...", ".XX..", "..XX.", "...XX"}},
        {'=', {"......", "......", "XXXXXX", "......", "XXXXXX"}},
        {'>', {"XX...", ".XX..", "..XX.", "...XX", "..XX.", ".XX..", "XX..."}},
        {'?', {".XXXX.", "XX..XX", "....XX", "..XXX.", "..XX..", "......", "..XX.."}},
        {'@', {"..XXXXXXX..", ".XX.....XX.", "XX..XXXX.XX", "XX.XX..X.XX", "XX.XX..X.XX",
               "XX..XXXXXX.", ".XX........", "..XXXXXXX.."}},
        {'A', {".XXXX.", "XX..XX", "XX..XX", "XXXXXX", "XX..XX", "XX..XX", "XX..XX"}},
        {'B', {"XXXXX.", "XX..XX", "XX..XX", "XXXXX.", "XX..XX", "XX..XX", "XXXXX."}},
        {'C', {".XXXX.", "XX..XX", "XX....", "XX....", "XX....", "XX..XX", ".XXXX."}},
        {'D', {"XXXX..", "XX.XX.", "XX..XX", "XX..XX", "XX..XX", "XX.XX.", "XXXX.."}},
        {'E', {"XXXXXX", "XX....", "XX....", "XXXXX.", "XX....", "XX....", "XXXXXX"}},
        {'F', {"XXXXXX", "XX....", "XX....", "XXXXX.", "XX....", "XX....", "XX...."}},
        {'G', {".XXXX.", "XX..XX", "XX....", "XX.XXX", "XX..XX", "XX..XX", ".XXXXX"}},
        {'H', {"XX..XX", "XX..XX", "XX..XX", "XXXXXX", "XX..XX", "XX..XX", "XX..XX"}},
        {'I', {"XXXXXX", "..XX..", "..XX..", "..XX..", "..XX..", "..XX..", "XXXXXX"}},
        {'J', {"..XXXX", "....XX", "....XX", "....XX", "XX..XX", "XX..XX", ".XXXX."}},
        {'K', {"XX..XX", "XX.XX.", "XXXX..", "XXX...", "XXXX..", "XX.XX.", "XX..XX"}},
        {'L', {"XX....", "XX....", "XX....", "XX....", "XX....", "XX....", "XXXXXX"}},
        {'M', {"XX.....XX", "XXX...XXX", "XXXX.XXXX", "XX.XXX.XX", "XX..X..XX", "XX.....XX", "XX.....XX"}},
        {'N', {"XX..XX", "XXX.XX", "XXXXXX", "XX.XXX", "XX..XX", "XX..XX", "XX..XX"}},
        {'O', {".XXXX.", "XX..XX", "XX..XX", "XX..XX", "XX..XX", "XX..XX", ".XXXX."}},
        {'P', {"XXXXX.", "XX..XX", "XX..XX", "XXXXX.", "XX....", "XX....", "XX...."}},
        {'Q', {".XXXX.", "XX..XX", "XX..XX", "XX..XX", "XX..XX", "XX.XX.", ".XX.XX"}},
        {'R', {"XXXXX.", "XX..XX", "XX..XX", "XXXXX.", "XX.XX.", "XX..XX", "XX..XX"}},
        {'S', {".XXXX.", "XX..XX", "XX....", ".XXXX.", "....XX", "XX..XX", ".XXXX."}},
        {'T', {"XXXXXX", "..XX..", "..XX..", "..XX..", "..XX..", "..XX..", "..XX.."}},
        {'U', {"XX..XX", "XX..XX", "XX..XX", "XX..XX", "XX..XX", "XX..XX", ".XXXX."}},
        {'V', {"XX..XX", "XX..XX", "XX..XX", "XX..XX", "XX..XX", ".XXXX.", "..XX.."}},
        {'W', {"XX.....XX", "XX.....XX", "XX..X..XX", "XX.XXX.XX", "XXXX.XXXX", "XXX...XXX", "XX.....XX"}},
        {'X', {"XX..XX", "XX..XX", ".XXXX.", "..XX..", ".XXXX.", "XX..XX", "XX..XX"}},
        {'Y', {"XX..XX", "XX..XX", "XX..XX", ".XXXX.", "..XX..", "..XX..", "..XX.."}},
        {'Z', {"XXXXXX", "....XX", "...XX.", "..XX..", ".XX...", "XX....", "XXXXXX"}},
        {'[', {"XXX", "XX.", "XX.", "XX.", "XX.", "XX.", "XXX"}},
        {'\\', {"XX....", "XX....", ".XX...", "..XX..", "...XX.", "....XX", "....XX"}},
        {']', {"XXX", ".XX", ".XX", ".XX", ".XX", ".XX", "XXX"}},
        {'^', {".XX.", "XXXX", "X..X"}},
        {'_', {"......", "......", "......", "......", "......", "......", "......", "XXXXXX"}},
        {'`', {"X", "X"}},
        {'a', {"......", "......", ".XXXX.", "....XX", ".XXXXX", "XX..XX", ".XXXXX"}},
        {'b', {"XX....", "XX....", "XXXXX.", "XX..XX", "XX..XX", "XX..XX", "XXXXX."}},
        {'c', {"......", "......", ".XXXX.", "XX....", "XX....", "XX....", ".XXXX."}},
        {'d', {"....XX", "....XX", ".XXXXX", "XX..XX", "XX..XX", "XX..XX", ".XXXXX"}},
        {'e', {"......", "......", ".XXXX.", "XX..XX", "XXXXXX", "XX....", ".XXXX."}},
        {'f', {"..XXXX", ".XX...", "XXXXX.", ".XX...", ".XX...", ".XX...", ".XX..."}},
        {'g', {"......", "......", ".XXXXX", "XX..XX", "XX..XX", "XX..XX", ".XXXXX", "....XX", ".XXXX."}},
        {'h', {"XX....", "XX....", "XXXXX.", "XX..XX", "XX..XX", "XX..XX", "XX..XX"}},
        {'i', {"X", ".", "X", "X", "X", "X", "X"}},
        {'j', {".XX", "...", ".XX", ".XX", ".XX", ".XX", ".XX", ".XX", "XX."}},
        {'k', {"XX....", "XX....", "XX..XX", "XX.XX.", "XXXX..", "XX.XX.", "XX..XX"}},
        {'l', {"X", "X", "X", "X", "X", "X", "X"}},
        {'m', {"..........", "..........", "XXXXXXXXX.", "XX..XX..XX", "XX..XX..XX", "XX..XX..XX",
               "XX..XX..XX"}},
        {'n', {"......", "......", "XXXXX.", "XX..XX", "XX..XX", "XX..XX", "XX..XX"}},
        {'o', {"......", "......", ".XXXX.", "XX..XX", "XX..XX", "XX..XX", ".XXXX."}},
        {'p', {"......", "......", "XXXXX.", "XX..XX", "XX..XX", "XX..XX", "XXXXX.", "XX....", "XX...."}},
        {'q', {"......", "......", ".XXXXX", "XX..XX", "XX..XX", "XX..XX", ".XXXXX", "....XX", "....XX"}},
        {'r', {"......", "......", "XX.XXX", "XXXX..", "XX....", "XX....", "XX...."}},
        {'s', {"......", "......", ".XXXXX", "XX....", ".XXXX.", "....XX", "XXXXX."}},
        {'t', {".XX...", ".XX...", "XXXXX.", ".XX...", ".XX...", ".XX...", "..XXX."}},
        {'u', {"......", "......", "XX..XX", "XX..XX", "XX..XX", "XX..XX", ".XXXXX"}},
        {'v', {"......", "......", "XX..XX", "XX..XX", "XX..XX", ".XXXX.", "..XX.."}},
        {'w', {".........", ".........", "XX.....XX", "XX..X..XX", "XX.XXX.XX", "XXXX.XXXX", ".XX...XX."}},
        {'x', {"......", "......", "XX..XX", ".XXXX.", "..XX..", ".XXXX.", "XX..XX"}},
        {'y', {"......", "......", "XX..XX", "XX..XX", "XX..XX", "XX..XX", ".XXXXX", "....XX", ".XXXX."}},
        {'z', {"......", "......", "XXXXXX", "...XX.", "..XX..", ".XX...", "XXXXXX"}},
        {'{', {"..XX", ".XX.", ".XX.", "XX..", ".XX.", ".XX.", "..XX"}},
        {'|', {"X", "X", "X", "X", "X", "X", "X", "X", "X"}},
        {'}', {"XX..", ".XX.", ".XX.", "..XX", ".XX.", ".XX.", "XX.."}},
        {'~', {"........", "........", ".XXX....", "XX.XX.XX", "....XXX."}},
    };
    return g;
}

}  // namespace

// A character with no entry, such as a tab or a byte above 126, gets the static empty list, so
// callers draw nothing and the reference stays valid after the call.
const std::vector<std::string>& Glyph(char c) {
    static const Rows none;
    // Both calls return the same static map, so comparing against its end() is consistent.
    auto it = Glyphs().find(c);
    return it == Glyphs().end() ? none : it->second;
}

// Each 'X' becomes an s x s block with the glyph's top-left at (x, y); other characters in a row
// are not drawn, and blocks past the canvas edge are clipped by Set.
void DrawGlyph(Canvas& cv, char c, int x, int y, int s, Rgba col) {
    const Rows& rows = Glyph(c);
    for (size_t j = 0; j < rows.size(); j++)
        for (size_t i = 0; i < rows[j].size(); i++)
            if (rows[j][i] == 'X') cv.FillRect(x + int(i) * s, y + int(j) * s, s, s, col);
}

// Width in unscaled glyph pixels, summed from the same pen steps DrawText takes: "Hi" is 7 + 2 =
// 9, or 18 canvas pixels at s = 2. The two must keep the same skipping rule and step formula, or a
// measured string and its drawing disagree.
int TextAdvance(const std::string& text) {
    int w = 0;
    // Codes outside 32..126 add nothing, which also covers bytes above 127 whether char is signed
    // or unsigned.
    for (char c : text)
        if (c >= 32 && c <= 126) w += (fontw[c - 32] - 1) / 2;
    return w;
}

void DrawText(Canvas& cv, const std::string& text, int x, int y, int s, Rgba col) {
    // The pen stays in glyph pixels and is scaled by s only when drawing, so every step is a whole
    // multiple of s.
    int pen = 0;  // in glyph pixels
    for (char c : text) {
        // Skipped exactly as in TextAdvance, without moving the pen.
        if (c < 32 || c > 126) continue;
        DrawGlyph(cv, c, x + pen * s, y, s, col);
        // Steps ignore the glyph's drawn width: 'l', one column, moves 2 and 'm', ten columns,
        // moves 12, so the gap after a glyph is one column or more.
        pen += (fontw[c - 32] - 1) / 2;
    }
}

// Lays the 95 printable codes out row by row, 16 to a row, on a 512 x 192 sheet, leaving the 96th
// cell empty; it draws with a fixed 2 x 2 pixel and its own shading instead of calling DrawGlyph.
Canvas MakeFontSheet() {
    // Cells of 32: ink from column 2 (a glyph pixel is 2 x 2), capitals from
    // row 9 to 22 so that they sit centred on the cell's middle line, where
    // the text drawing puts its y.
    const int cols = 16, rows = 6, cell = 32, left = 2, top = 9;
    Canvas sheet(cols * cell, rows * cell);
    for (int code = 32; code <= 126; code++) {
        int k = code - 32;
        // For 'A', k = 33 puts the cell at (32, 64) and its first ink at (34, 73); the deepest
        // glyphs, nine rows, reach y offset 9 + 18 = 27, and the widest, '@' at eleven columns,
        // reaches x offset 2 + 22 = 24, both inside the 32-pixel cell.
        int cx = (k % cols) * cell, cy = (k / cols) * cell;
        const Rows& g = Glyph(char(code));
        for (size_t j = 0; j < g.size(); j++) {
            // A light top-to-bottom shade: white caps fading to a cool light
            // grey at the baseline, so tinted text keeps a little depth.
            float t = std::min(1.0f, j / 8.0f);
            Rgba col = Mix(RgbaOf(255, 255, 255), RgbaOf(200, 204, 226), t);
            for (size_t i = 0; i < g[j].size(); i++)
                if (g[j][i] == 'X') sheet.FillRect(cx + left + int(i) * 2, cy + top + int(j) * 2, 2, 2, col);
        }
    }
    return sheet;
}
