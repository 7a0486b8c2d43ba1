// Platform globals of the window, the command list hand-over and the
// renderer. Only the framework includes this header; the game never does.
#pragma once

#include <vector>

#include "VelkCodes.h"

struct GLFWwindow;

// ---- Window and display (Window.cpp) ----
extern GLFWwindow* window;               // the current window; null before the first one
extern int isFullscreen;
extern char GameTitleSys[1024];
extern std::vector<unsigned char> WhiteBlock;  // 8 x 8 RGBA, all 255: texture of plain shapes
extern float ViewScale;                  // 2 / ViewWide of the last render tick
extern int rw2, rh2;                     // centre of the virtual screen; records are relative to it
extern int iBump;                        // 1 bumped tall, 2 bumped wide, else 0
extern char LastWindowError[1024];       // the last text GLFW reported, for the start-up failure message
void error_callback(int code, const char* text);
// The per-tick fit of the virtual screen to the framebuffer measured by the
// last render pass. Writes the virtual width and height the game lays out to.
void FitVirtualScreen(float& width, float& height, int& screenWide, int& screenHigh);

// ---- Draw state and command list (DrawList.cpp) ----
constexpr int kDrawRecords = 500000 / kRecord;    // 16,666 whole records per frame
constexpr int kDrawRRecords = 50000;
extern double DrawR[kDrawRRecords * kRecord];     // render copy of the last finished frame
extern int DrawToRT;
// Copies the draw state (DrawState 0 .. Copied - 1) into the record at base,
// from slot DrawSlot::StateCopy on.
void Getdef(int base);

// ---- Renderer (Render.cpp) ----
extern int TexUse;          // open batch: -1 none, -2 plain shapes, slot, or 200 + slot (blurred)
extern int TriCount;        // commands in the open batch (ovals and fans count per segment)
extern int RenderMode;      // GL_NEAREST, or GL_LINEAR when smoothing is on
extern int Wireframe;       // 1 while F9 is held: outlines, no textures
extern float OverscanScaleX, OverscanScaleY;
extern int TextureUploads;  // pixel uploads of the last render pass
extern int BatchesOpened;   // batches (texture or blend changes) of the last pass
// A new GL context is current: the renderer's texture names must be made anew.
void RenderContextChanged();
