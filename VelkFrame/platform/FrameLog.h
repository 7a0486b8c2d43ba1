// The frame log: with QUELLOR_FRAME_LOG=PATH in the environment, one CSV line
// per presented frame,
//   frame,interval_ms,update_ms,render_ms,swap_ms,mode
// interval = time since the previous frame was presented (the first frame:
// since the log was opened, at the framework's start); update = the updates
// run since the previous frame; render = the render pass up to its swap
// (walking the list, building vertices, sending textures, issuing draws);
// swap = the swap itself, which on a software rasteriser also does the
// drawing the pass queued. Without the variable no file is opened and no
// clock is read.
#pragma once

// Opens the log named by QUELLOR_FRAME_LOG, if any, and writes the header.
// A file that cannot be opened is reported and the game runs on unlogged.
void FrameLogOpen();
void FrameLogClose();
// Whether frames are being logged.
bool FrameLogActive();
// Milliseconds since the log was opened, from a monotonic clock; 0 when the
// log is off (no clock is read).
double FrameClockMs();
// One line for a presented frame.
void FrameLogLine(double interval, double update, double render, double swap, const char* mode);

// Set by the render pass while the log is active: the clock just before the
// swap and just after it.
extern double FrameSwapStartMs, FrameSwapEndMs;
