// Action keys: the fixed-slot queries with the standard controller layout
// mixed in, the 16 redefinable actions and their bindings.
#include "Input.h"
#include "VelkCore.h"
#include "VelkSys.h"

namespace {

// Whether usable controller c holds fixed slot `slot` in the standard
// layout: the d-pad buttons 10..13 or the left stick for the directions,
// buttons 0..5 for buttons 1..6, 7 (start) for confirm and 6 (back) for
// cancel.
bool PadHoldsSlot(int c, int slot) {
    const float* j = ASys.Joy[c];
    auto button = [j](int b) { return j[b] > 0.5f; };
    float ax0 = j[50], ax1 = j[51];
    switch (slot) {
        case 0: return button(10) || ax1 < -0.5f;
        case 3: return button(13) || ax0 < -0.5f;
        case 5: return button(11) || ax0 > 0.5f;
        case 8: return button(12) || ax1 > 0.5f;
        case 10: case 11: case 12: case 13: case 14: case 15: return button(slot - 10);
        case 98: return button(7);
        case 99: return button(6);
        default: return false;
    }
}

}  // namespace

int VelkCore::PlayKey(int slot) {
    if (slot < 0 || slot > 127) return 0;
    if (ASys.Keyv[slot] == 1) return 1;
    if (MixJoy == 1 && slot <= 99)
        for (int c = 0; c < PadCount; c++)
            if (ASys.JoyUsable(c) && PadHoldsSlot(c, slot)) return 1;
    return 0;
}

float VelkCore::Joy(int action) { return ASys.vKey(action); }

void VelkCore::SetKey(int action, int code) {
    if (action < 0 || action > 15) return;
    ASys.DefineKey(action, code);
}

int VelkCore::KeyValue(int action, int slot) {
    if (action < 0 || action > 15 || slot < 0 || slot > 63) return 0;
    return ASys.redef[slot][action];
}

void VelkCore::FlushKeys() { ASys.ClearKeys(); }

void VelkCore::LockForGet() { ASys.LockAll(); }

int VelkCore::GetKey() { return ASys.AnyKey(); }

string VelkCore::KeyName(int code) { return ASys.ButtonName(code); }
