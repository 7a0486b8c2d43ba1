// The command list being recorded and the render copy handed over to the
// renderer at the end of each update.
#include <cstring>

#include "Render.h"
#include "VelkSys.h"

double DrawR[kDrawRRecords * kRecord];
int DrawToRT = 0;

double* VelkSys::NewRecord() {
    // A frame that records more than the list holds loses its last records,
    // not the memory behind the list.
    if (DrawTo >= kDrawRecords) {
        ++DrawDropped;
        return nullptr;
    }
    return &Draw[DrawTo * kRecord];
}

void Getdef(int base) {
    for (int i = 0; i < DrawState::Copied; ++i) ASys.Draw[base + DrawSlot::StateCopy + i] = ASys.DrawSet[i];
}

void VelkSys::RenderBuffer() {
    DrawToRT = DrawTo;
    std::memcpy(DrawR, Draw, sizeof(double) * kRecord * DrawTo);
}
