// Pixel buffers and screenshots: the core's calls forward to the platform,
// taking the current colour from the draw state.
#include "Images.h"
#include "Render.h"
#include "VelkCore.h"
#include "VelkSys.h"

void VelkCore::CreateBuffer(int slot, int n) { ASys.Buffer_Create(slot, n); }

void VelkCore::BufferCLS(int slot) { ASys.Buffer_Fill(slot, 0, 0, 0, 0); }

void VelkCore::BufferFill(int slot, int r, int g, int b, int a) { ASys.Buffer_Fill(slot, r, g, b, a); }

// The current colour is the bottom colour with its alpha (SetCol sets both).
void VelkCore::BufferLine(int slot, float x1, float y1, float x2, float y2) {
    const float* s = ASys.DrawSet;
    ASys.Buffer_Line(slot, x1, y1, x2, y2, s[DrawState::BottomR], s[DrawState::BottomG], s[DrawState::BottomB],
                     s[DrawState::BottomA]);
}

void VelkCore::BufferPlot(int slot, float x, float y) {
    const float* s = ASys.DrawSet;
    ASys.Buffer_Plot(slot, x, y, s[DrawState::BottomR], s[DrawState::BottomG], s[DrawState::BottomB],
                     s[DrawState::BottomA]);
}

void VelkCore::BufferTile(int dest, int src, float x, float y, int frame) {
    ASys.Buffer_Tile(dest, src, x, y, frame);
}

void VelkCore::CopyBuffer() { ASys.GrabBuffer(); }

void VelkCore::DrawBuffer() {
    if (ASys.iFrames[kGrabSlot] == -1) {
        Debuglog("Previous Buffer Missing");
        return;
    }
    double* r = ASys.NewRecord();
    if (!r) return;
    // Centred on the virtual screen; the size factors without TargetScale,
    // because the grab slot's scale already maps the grab onto the whole screen.
    r[DrawSlot::Code] = DrawCmd::Image;
    r[DrawSlot::X] = 0;
    r[DrawSlot::Y] = 0;
    r[DrawSlot::W] = ASys.DrawSet[DrawState::SizeX];
    r[DrawSlot::H] = ASys.DrawSet[DrawState::SizeY];
    r[DrawSlot::Image] = kGrabSlot;
    r[DrawSlot::Frame] = 0;
    Getdef(int(r - ASys.Draw));
    ++ASys.DrawTo;
}

void VelkCore::TakeScreenshot() { ASys.Screenshot(); }
