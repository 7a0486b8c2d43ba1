// The render pass against the least a renderer could do for the same
// picture, under Xvfb and Mesa's software rasteriser (llvmpipe) in an
// 800 x 600 window.
//
// Two frames, each recorded by the game's own drawing calls and the game's
// real images:
//   play  - 850 cave tiles at size 1.1 from the 256-square sprite sheet, 40
//           hazards, 30 rectangles and 60 glyphs of the font sheet;
//   title - the title menu exactly as the game records it.
// BM_RenderPass draws the frame through our render pass (RenderGame: walk of
// the command list, vertex building, texture sends, batches, swap).
// BM_IdealPass draws the same triangles with persistent texture objects,
// prebuilt vertex arrays and one draw call per batch, nothing else, and
// swaps the same way. Both end with glFinish so the rasteriser's work is
// inside the timing. Before timing, both pictures are read back and must be
// identical, byte for byte: the baseline is only a baseline if it draws the
// same thing.
//
// Where the time goes: BM_Part/swap (clear, swap, finish of an empty frame:
// the floor of every pass), BM_Part/sends/<frame> (sending each texture of
// the frame once, what a pass that re-sends pixels pays), and the counters
// of BM_RenderPass (batches, texture sends, triangles). BM_RenderVsIdeal
// runs the two passes in turn in one loop and reports their ratio, which the
// closing table of make bench prints for each frame.
#include <benchmark/benchmark.h>

#include <GLFW/glfw3.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Images.h"
#include "MyGame.h"
#include "Render.h"
#include "VelkSys.h"

namespace {

MyGame& G = ThisGame;

// ---- The set-up, once per process ----

bool Ready = false;
std::string SetupError;

void Setup() {
    static bool done = false;
    if (done) return;
    done = true;
    std::string data = QUELLOR_DATA_DIR;  // <build>/Data/558
    std::string home = data.substr(0, data.rfind("/Data/"));
    std::snprintf(G.home, sizeof G.home, "%s", home.c_str());
    G.GameNum = 558;
    if (ASys.SysInit("Tiny Quellor render benchmark") != 1) {
        SetupError = std::string("no window: ") + LastWindowError;
        return;
    }
    G.DebugMode = 0;
    G.Settings[Setting::SfxVolume] = 0;
    G.Settings[Setting::MusicVolume] = 0;
    // The loader exactly as the game runs it: every image, font and buffer.
    G.LoadTo = 1;
    for (int i = 0; i < 200 && G.LoadTo > 0; i++) {
        G.ResetDraw();
        G.Loader();
        G.BufferGame();
        G.Render();
    }
    if (ASys.iFrames[Img::Gfx] < 1 || ASys.iFrames[Img::Font] < 1 || ASys.iFrames[Img::Menu] < 1 ||
        ASys.iFrames[Img::Logo] < 1) {
        SetupError = "the game's images did not load from " + data;
        return;
    }
    Ready = true;
}

// ---- The two frames, recorded into the command list ----

void RecordPlay() {
    G.ResetDraw();
    G.CLS(0, 0, 0);
    // 850 tiles at size 1.1 (they overlap a little, as in play), each with
    // its own hue, on a 32-pixel grid that overhangs the screen like the
    // scrolled cave.
    G.SetSize(1.1f);
    int tiles = 0;
    for (int y = 0; y < 30 && tiles < 850; y++)
        for (int x = 0; x < 29 && tiles < 850; x++, tiles++) {
            G.InkRot(2.0f * x + 4.0f * y + 120, 0.4f, 1.0f);
            G.DrawImg(0, x * 32.0f - 13, y * 32.0f - 7, 12);
        }
    // 40 hazards, half of them flying left (mirrored).
    G.SetCol(255, 255, 255, 1);
    for (int i = 0; i < 40; i++) {
        if (i % 2) G.SetSize(-1, 1);
        else G.SetSize(1);
        G.DrawImg(0, 20.0f + (i * 197) % 780, 16.0f + (i / 2) * 30, 13);
    }
    // 30 rectangles: panels and bars of the overlay.
    G.ResetDraw();
    for (int i = 0; i < 30; i++) {
        G.SetCol(40 + i * 7, 200 - i * 5, 90, 0.6f);
        G.Rect(30.0f + (i % 10) * 74, 520.0f + (i / 10) * 22, 60, 16);
    }
    // 60 glyphs of the font sheet.
    G.ResetDraw();
    G.SetSize(0.75f);
    G.Text(8, 16, "SCORE 0012345  GEMS 3/5", 0);
    G.Text(8, 40, "LEVEL 11  LIVES 3  TIME 01:23", 0);
    G.Text(400, 560, "PAUSE", 1);
    G.BufferGame();
}

void RecordTitle() {
    G.GameMode = Mode::Menu;
    G.Overlay = Screen::None;
    G.MenuState = 0;
    G.Paused = 0;
    // A few updates let the menu's zoom and fades settle as a player sees
    // them; the last one is the frame.
    for (int i = 0; i < 60; i++) {
        G.ResetDraw();
        G.LoopTarget();
        G.BufferGame();
    }
}

bool Record(int frame) {
    if (frame == 0) RecordPlay();
    else RecordTitle();
    return DrawToRT > 0;
}

const char* FrameName(int frame) { return frame == 0 ? "play" : "title"; }

// ---- The ideal renderer ----

struct Vertex {
    float s, t;
    unsigned char rgba[4];
    float x, y;
};

struct Batch {
    int key;    // -2 plain, slot, or 200 + slot
    int blend;  // 0: unchanged; 1, 2, 3: blend function set before it
    int first, count;
};

struct Ideal {
    std::vector<Vertex> verts;
    std::vector<Batch> batches;
    GLuint tex[1 + 2 * ImageSlotCount] = {};
    std::vector<int> keys;
    int filter = GL_NEAREST;
    std::string unsupported;
};

unsigned char Byte(double v) {
    if (!(v > -2147483648.0 && v < 2147483648.0)) return 0;
    return static_cast<unsigned char>(static_cast<int>(v) & 0xFF);
}

int KeyIndex(int key) { return key == -2 ? 0 : key >= 200 ? 1 + ImageSlotCount + key - 200 : 1 + key; }

// Builds the ideal renderer's vertex arrays and batches from the handed-over
// list: the same geometry as the render pass, worked out once.
void BuildIdeal(Ideal& id) {
    id.verts.clear();
    id.batches.clear();
    id.keys.clear();
    id.filter = ASys.DrawSet[DrawState::Smooth] == 1 ? GL_LINEAR : GL_NEAREST;
    int pendingBlend = 0;
    int openKey = -1;
    int inBatch = 0;
    auto open = [&](int key) {
        if (openKey == key && inBatch <= 50000) return;
        id.batches.push_back({key, pendingBlend, static_cast<int>(id.verts.size()), 0});
        pendingBlend = 0;
        openKey = key;
        inBatch = 0;
        bool known = false;
        for (int k : id.keys) known |= k == key;
        if (!known) id.keys.push_back(key);
    };
    auto emit = [&](float s, float t, const unsigned char* c, float x, float y) {
        Vertex v{s, t, {c[0], c[1], c[2], c[3]}, x, y};
        id.verts.push_back(v);
        id.batches.back().count++;
    };
    for (int i = 0; i < DrawToRT; i++) {
        const double* d = DrawR + i * kRecord;
        int code = static_cast<int>(d[DrawSlot::Code]);
        unsigned char B[4] = {Byte(d[DrawSlot::BottomR]), Byte(d[DrawSlot::BottomG]), Byte(d[DrawSlot::BottomB]),
                              Byte(d[DrawSlot::BottomA])};
        unsigned char T[4] = {Byte(d[DrawSlot::TopR]), Byte(d[DrawSlot::TopG]), Byte(d[DrawSlot::TopB]),
                              Byte(d[DrawSlot::TopA])};
        if (code == DrawCmd::Blend) {
            openKey = -1;
            pendingBlend = static_cast<int>(d[DrawSlot::BlendMode]);
            continue;
        }
        if (code == DrawCmd::Quad || code == DrawCmd::Tri) {  // quadrilateral, triangle
            open(-2);
            inBatch++;
            float p[8];
            for (int k = 0; k < 8; k++) p[k] = static_cast<float>(d[DrawSlot::Point + k]);
            if (code == DrawCmd::Tri) {
                emit(0, 0, T, p[0], p[1]);
                emit(1, 0, B, p[2], p[3]);
                emit(1, 1, B, p[4], p[5]);
            } else {
                emit(0, 0, B, p[0], p[1]);
                emit(1, 0, B, p[2], p[3]);
                emit(1, 1, T, p[4], p[5]);
                emit(0, 0, B, p[0], p[1]);
                emit(1, 1, T, p[4], p[5]);
                emit(0, 1, T, p[6], p[7]);
            }
            continue;
        }
        if (code == DrawCmd::Oval || code == DrawCmd::Fan) {  // ellipse, fan
            open(-2);
            inBatch += 36;
            float x = static_cast<float>(d[DrawSlot::X]), y = static_cast<float>(d[DrawSlot::Y]);
            float rx = static_cast<float>(0.5 * d[DrawSlot::W]), ry = static_cast<float>(0.5 * d[DrawSlot::H]);
            float turn = code == DrawCmd::Fan ? static_cast<float>(d[DrawSlot::Rotation]) : 0;
            for (int k = 0; k < 36; k++) {
                float r0 = static_cast<float>((10 * k - turn) * 0.017453);
                float r1 = static_cast<float>((10 * (k + 1) - turn) * 0.017453);
                float x0 = x + rx * static_cast<float>(std::sin(r0)), y0 = y - ry * static_cast<float>(std::cos(r0));
                float x1 = x + rx * static_cast<float>(std::sin(r1)), y1 = y - ry * static_cast<float>(std::cos(r1));
                const unsigned char* rim = code == DrawCmd::Fan ? (k % 2 == 0 ? T : B) : T;
                emit(0, 0, code == DrawCmd::Fan ? rim : B, x, y);
                emit(1, 0, rim, x0, y0);
                emit(1, 1, rim, x1, y1);
            }
            continue;
        }
        if (code != DrawCmd::Rect && code != DrawCmd::Image) {
            id.unsupported = "command code " + std::to_string(code);
            continue;
        }
        int slot = -2;
        float hw = static_cast<float>(0.5 * d[DrawSlot::W]), hh = static_cast<float>(0.5 * d[DrawSlot::H]);
        float st[4] = {0, 0, 1, 1};
        if (code == DrawCmd::Image) {
            slot = static_cast<int>(d[DrawSlot::Image]);
            if (slot < 0 || slot >= ImageSlotCount || ASys.iFrames[slot] < 0) continue;
            hw = static_cast<float>(ASys.iSizeScaled[slot] * d[DrawSlot::W]);
            hh = static_cast<float>(ASys.iSizeScaled[slot] * d[DrawSlot::H]);
            int f = static_cast<int>(d[DrawSlot::Frame]);
            int across = iFramesW[slot] > 0 ? iFramesW[slot] : 1;
            float z = iFramesWz[slot];
            st[0] = z * (f % across);
            st[1] = z * (f / across);
            st[2] = st[0] + z;
            st[3] = st[1] + z;
        }
        open(slot);
        inBatch++;
        float cx[4] = {-hw, hw, hw, -hw}, cy[4] = {-hh, -hh, hh, hh}, px[4], py[4];
        float x = static_cast<float>(d[DrawSlot::X]), y = static_cast<float>(d[DrawSlot::Y]);
        float a = static_cast<float>(d[DrawSlot::Rotation] * 0.017453);
        const bool turned = d[DrawSlot::Rotation] != 0;
        float ca = turned ? std::cos(a) : 1, sa = turned ? std::sin(a) : 0;
        for (int k = 0; k < 4; k++) {
            px[k] = !turned ? x + cx[k] : x + (cx[k] * ca - cy[k] * sa);
            py[k] = !turned ? y + cy[k] : y + (cx[k] * sa + cy[k] * ca);
        }
        if (code == DrawCmd::Rect) {
            emit(0, 0, B, px[0], py[0]);
            emit(1, 0, B, px[1], py[1]);
            emit(1, 1, T, px[2], py[2]);
            emit(0, 0, B, px[0], py[0]);
            emit(1, 1, T, px[2], py[2]);
            emit(0, 1, T, px[3], py[3]);
        } else {
            emit(st[0], st[3], B, px[0], py[0]);
            emit(st[2], st[3], B, px[1], py[1]);
            emit(st[2], st[1], T, px[2], py[2]);
            emit(st[0], st[3], B, px[0], py[0]);
            emit(st[2], st[1], T, px[2], py[2]);
            emit(st[0], st[1], T, px[3], py[3]);
        }
    }
}

// Persistent textures: each one sent once, outside the timing.
void SendIdealTextures(Ideal& id) {
    glDeleteTextures(1 + 2 * ImageSlotCount, id.tex);
    glGenTextures(1 + 2 * ImageSlotCount, id.tex);
    for (int key : id.keys) {
        glBindTexture(GL_TEXTURE_2D, id.tex[KeyIndex(key)]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, id.filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, id.filter);
        const unsigned char* px = key == -2 ? WhiteBlock.data() : key >= 200 ? ImageBlur[key - 200].data() : Image[key].data();
        int side = key == -2 ? 8 : iSize[key >= 200 ? key - 200 : key];
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    }
}

void DrawIdeal(const Ideal& id) {
    glViewport(0, 0, ASys.CanvasWidth, ASys.CanvasHeight);
    glClearColor(ASys.DrawSet[DrawState::ClearShownR] / 255, ASys.DrawSet[DrawState::ClearShownG] / 255,
                 ASys.DrawSet[DrawState::ClearShownB] / 255, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The scale of the virtual screen, rounded exactly as the pass does.
    glScalef(static_cast<float>(2.0 / ASys.ViewWide),
             static_cast<float>(-static_cast<double>(ASys.Ratio) * 2.0 / ASys.ViewWide), 1);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FLOAT, sizeof(Vertex), &id.verts[0].x);
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), &id.verts[0].rgba);
    glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), &id.verts[0].s);
    for (const Batch& b : id.batches) {
        if (b.blend == 1) glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        else if (b.blend == 2) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else if (b.blend == 3) glBlendFunc(GL_SRC_COLOR, GL_ONE);
        glBindTexture(GL_TEXTURE_2D, id.tex[KeyIndex(b.key)]);
        glDrawArrays(GL_TRIANGLES, b.first, b.count);
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

// The picture our pass presents, read from the front buffer after its swap.
std::vector<unsigned char> OurPicture() {
    float w = 0, h = 0;
    ASys.Keyv[InputSlot::ScreenshotKey] = 0;  // no screenshot
    G.RenderGame(w, h);
    std::vector<unsigned char> px(static_cast<size_t>(ASys.CanvasWidth) * ASys.CanvasHeight * 4);
    glReadBuffer(GL_FRONT);
    glReadPixels(0, 0, ASys.CanvasWidth, ASys.CanvasHeight, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glReadBuffer(GL_BACK);
    return px;
}

std::vector<unsigned char> IdealPicture(const Ideal& id) {
    DrawIdeal(id);
    glfwSwapBuffers(window);
    std::vector<unsigned char> px(static_cast<size_t>(ASys.CanvasWidth) * ASys.CanvasHeight * 4);
    glReadBuffer(GL_FRONT);
    glReadPixels(0, 0, ASys.CanvasWidth, ASys.CanvasHeight, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glReadBuffer(GL_BACK);
    return px;
}

// Sets up the frame for both passes and checks that the pictures agree.
// Returns an empty string when the comparison holds.
std::string PrepareFrame(int frame, Ideal& id) {
    Setup();
    if (!Ready) return SetupError;
    if (!Record(frame)) return "the frame recorded nothing";
    BuildIdeal(id);
    if (!id.unsupported.empty()) return "the ideal renderer has no " + id.unsupported;
    SendIdealTextures(id);
    std::vector<unsigned char> ours = OurPicture();
    std::vector<unsigned char> ideal = IdealPicture(id);
    size_t differ = 0;
    for (size_t i = 0; i < ours.size(); i++) differ += ours[i] != ideal[i];
    if (differ) return "the two pictures differ in " + std::to_string(differ) + " bytes";
    return "";
}

// The frame named by the benchmark's argument drawn and checked against the
// ideal renderer; false (and the benchmark skipped with the reason) when it
// cannot be.
bool StartFrame(benchmark::State& state, Ideal& id) {
    const int frame = static_cast<int>(state.range(0));
    std::string err = PrepareFrame(frame, id);
    if (!err.empty()) {
        state.SkipWithError(err.c_str());
        return false;
    }
    state.SetLabel(FrameName(frame));
    return true;
}

// One pass of ours, and one of the ideal renderer, each finished on the GPU.
void OurPass() {
    float w = 0, h = 0;
    G.RenderGame(w, h);
    glFinish();
}

void IdealPass(Ideal& id) {
    DrawIdeal(id);
    glfwSwapBuffers(window);
    glFinish();
}

void DropIdealTextures(Ideal& id) { glDeleteTextures(1 + 2 * ImageSlotCount, id.tex); }

void BM_RenderPass(benchmark::State& state) {
    Ideal id;
    if (!StartFrame(state, id)) return;
    for (auto _ : state) OurPass();
    state.counters["triangles"] = ASys.PolyCount;
    state.counters["batches"] = BatchesOpened;
    state.counters["texture_sends"] = TextureUploads;
}
BENCHMARK(BM_RenderPass)->Arg(0)->Arg(1)->ArgName("frame")->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_IdealPass(benchmark::State& state) {
    Ideal id;
    if (!StartFrame(state, id)) return;
    for (auto _ : state) IdealPass(id);
    state.counters["triangles"] = static_cast<double>(id.verts.size() / 3);
    state.counters["batches"] = static_cast<double>(id.batches.size());
    DropIdealTextures(id);
}
BENCHMARK(BM_IdealPass)->Arg(0)->Arg(1)->ArgName("frame")->Unit(benchmark::kMillisecond)->UseRealTime();

// Both passes in turn within every iteration, each timed on its own: on a
// shared machine whose load drifts, the ratio of the two sums is steadier
// than the ratio of two benchmarks run at different moments.
void BM_RenderVsIdeal(benchmark::State& state) {
    Ideal id;
    if (!StartFrame(state, id)) return;
    using Clock = std::chrono::steady_clock;
    double ours = 0, ideal = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        OurPass();
        auto t1 = Clock::now();
        IdealPass(id);
        auto t2 = Clock::now();
        ours += std::chrono::duration<double, std::milli>(t1 - t0).count();
        ideal += std::chrono::duration<double, std::milli>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = ours / n;
    state.counters["ideal_ms"] = ideal / n;
    state.counters["ratio"] = ideal > 0 ? ours / ideal : 0;
    DropIdealTextures(id);
}
BENCHMARK(BM_RenderVsIdeal)->Arg(0)->Arg(1)->ArgName("frame")->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor of every pass: clear an empty frame, swap, finish.
void BM_PartSwap(benchmark::State& state) {
    Setup();
    if (!Ready) {
        state.SkipWithError(SetupError.c_str());
        return;
    }
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        glfwSwapBuffers(window);
        glFinish();
    }
}
BENCHMARK(BM_PartSwap)->Unit(benchmark::kMillisecond)->UseRealTime();

// Sending every texture of the frame once, as a pass that re-sends pixels
// at its first batch of each texture does.
void BM_PartSends(benchmark::State& state) {
    Ideal id;
    if (!StartFrame(state, id)) return;
    double bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (int key : id.keys) {
            glBindTexture(GL_TEXTURE_2D, id.tex[KeyIndex(key)]);
            const unsigned char* px = key == -2 ? WhiteBlock.data() : key >= 200 ? ImageBlur[key - 200].data() : Image[key].data();
            int side = key == -2 ? 8 : iSize[key >= 200 ? key - 200 : key];
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
            bytes += 4.0 * side * side;
        }
        glFinish();
    }
    state.counters["textures"] = static_cast<double>(id.keys.size());
    state.counters["MB"] = bytes / 1e6;
    DropIdealTextures(id);
}
BENCHMARK(BM_PartSends)->Arg(0)->Arg(1)->ArgName("frame")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
