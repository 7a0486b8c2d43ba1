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
    float ax0 = j[kPadAxis + 0], ax1 = j[kPadAxis + 1];
    switch (slot) {
        case InputSlot::Up: return button(PadButton::DpadUp) || ax1 < -0.5f;
        case InputSlot::Left: return button(PadButton::DpadLeft) || ax0 < -0.5f;
        case InputSlot::Right: return button(PadButton::DpadRight) || ax0 > 0.5f;
        case InputSlot::Down: return button(PadButton::DpadDown) || ax1 > 0.5f;
        case InputSlot::Button1: case InputSlot::Button2: case InputSlot::Button3:
        case InputSlot::Button4: case InputSlot::Button5: case InputSlot::Button6:
            return button(PadButton::Face1 + slot - InputSlot::Button1);
        case InputSlot::Confirm: return button(PadButton::Start);
        case InputSlot::Cancel: return button(PadButton::Back);
        default: return false;
    }
}

}  // namespace

int VelkCore::PlayKey(int slot) {
    if (slot < 0 || slot >= InputSlot::Count) return 0;
    if (ASys.Keyv[slot] == 1) return 1;
    if (MixJoy == 1 && slot <= InputSlot::Cancel)
        for (int c = 0; c < PadCount; c++)
            if (ASys.JoyUsable(c) && PadHoldsSlot(c, slot)) return 1;
    return 0;
}

float VelkCore::Joy(int action) { return ASys.vKey(action); }

void VelkCore::SetKey(int action, int code) {
    if (action < 0 || action >= Action::Count) return;
    ASys.DefineKey(action, code);
}

int VelkCore::KeyValue(int action, int slot) {
    if (action < 0 || action >= Action::Count || slot < 0 || slot >= kBindingSlots) return 0;
    return ASys.redef[slot][action];
}

void VelkCore::FlushKeys() { ASys.ClearKeys(); }

void VelkCore::LockForGet() { ASys.LockAll(); }

int VelkCore::GetKey() { return ASys.AnyKey(); }

string VelkCore::KeyName(int code) { return ASys.ButtonName(code); }
