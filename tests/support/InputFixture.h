// Shared set-up for input tests: the poll reads a hand-written device feed
// instead of GLFW, against an 800 x 600 window with the virtual screen
// fitted exactly (no overscan).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>

#include "Input.h"
#include "VelkSys.h"

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        FeedFromGLFW = 0;
        Feed = InputFeed{};
        ASys.ClearInputTables();
        ASys.ClearKeys();
        for (int& flag : ASys.ignorePress) flag = 0;
        ASys.CanvasWidth = 800;
        ASys.CanvasHeight = 600;
        ASys.ViewWide = 800;
        ASys.offx = 400;
        ASys.offy = 300;
        OverscanScaleX = OverscanScaleY = 1.0f;
    }

    // Exactly these keys are down.
    static void Hold(std::initializer_list<int> keys) {
        for (auto& k : Feed.key) k = 0;
        for (int k : keys) Feed.key[k] = 1;
    }

    // Plugs a controller in with the given axes and buttons (all others at
    // rest) and the given count of each.
    static void Plug(int c, std::initializer_list<float> axes = {}, std::initializer_list<int> heldButtons = {},
                     int axisCount = 6, int buttonCount = 16) {
        InputPad& p = Feed.pad[c];
        p = InputPad{};
        p.present = 1;
        snprintf(p.name, sizeof p.name, "Pad %d", c);
        p.axisCount = axisCount;
        p.buttonCount = buttonCount;
        int k = 0;
        for (float a : axes) p.axes[k++] = a;
        for (int b : heldButtons) p.buttons[b] = 1;
    }

    // Plugs a controller in at rest and polls once, so it is usable.
    static void PlugEngaged(int c) {
        Plug(c);
        ASys.PollInputB(0);
    }

    static void Poll(int invertY = 0) { ASys.PollInputB(invertY); }

    // Controller 0 presses these buttons for one update and lets go for
    // the next; tick runs one update of the screen under test.
    template <class Tick>
    static void PadPress(std::initializer_list<int> buttons, Tick tick) {
        Plug(0, {}, buttons);
        tick();
        Plug(0);
        tick();
    }
};
