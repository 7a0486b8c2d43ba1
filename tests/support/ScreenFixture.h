// Shared set-up for the front-end screen tests (title menu, options, key
// redefinition, credits, name entry, the save files): ThisGame on a plain
// 800 x 600 screen with the default settings and bindings, no game running,
// no banner or lock holding the keys, and the chosen overlay open. With a
// home of its own when the screen saves files. Tick, Press and Tap drive
// the screen one update at a time, as a player would.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "DrawnText.h"
#include "InputFixture.h"
#include "MyGame.h"
#include "Render.h"
#include "ScoreProtocol.h"

class ScreenTest : public InputTest {
protected:
    // Opens `overlay` (a Screen); with `ownHome`, home becomes a fresh
    // directory removed afterwards.
    void OpenScreen(int overlay, bool ownHome) {
        InputTest::SetUp();
        if (ownHome) {
            ASSERT_NO_FATAL_FAILURE(MakeHome());
        }
        Identify();
        ResetSettings(7);
        ThisGame.vscrWide = 800;
        ThisGame.vscrHigh = 600;
        ThisGame.GameMode = Mode::Menu;
        ThisGame.EndState = Ending::None;  // no end-of-play banner locking the keys
        ThisGame.EndTime = 0;
        ThisGame.Paused = 0;
        ThisGame.Overlay = overlay;
        for (int i = 0; i < 100; ++i) ThisGame.KeyLock[i] = ThisGame.KeyLockB[i] = 0;
        Feed.focused = 1;
        ViewScale = 2.0f / 800;
        rw2 = 400;
        rh2 = 300;
    }

    void TearDown() override {
        if (!dir.empty()) std::filesystem::remove_all(dir);
        LeaveQuietly();
        ThisGame.Overlay = Screen::None;
    }

    // Home becomes a fresh directory (dir), for the files a screen saves.
    void MakeHome() {
        char tmpl[] = "/tmp/quellor-screen-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        std::strcpy(ThisGame.home, dir.c_str());
    }

    // The game's number, score keyword and title, which name its files.
    static void Identify() {
        ThisGame.GameNum = 558;
        ThisGame.SetKeyword(kQuellorKeyword);
        ThisGame.SetTitle("Tiny Quellor");
    }

    // The settings block all zero but both volumes (7 as launch sets them,
    // 0 for a silent screen) and Path B, with the default bindings.
    static void ResetSettings(int volume) {
        std::memset(ThisGame.Settings, 0, sizeof ThisGame.Settings);
        ThisGame.Settings[Setting::SfxVolume] = volume;
        ThisGame.Settings[Setting::MusicVolume] = volume;
        ThisGame.Settings[Setting::Path] = 2;
        ThisGame.KeyDefaults();
    }

    // One update with exactly these keys down and mouse button 0 as given,
    // the pointer at (x, y), or at rest where the test leaves it: the game's
    // own poll (hot keys included), then `update`.
    void Tick(std::initializer_list<int> keys = {}, bool mouse = false) { Tick(keys, mouse, restX, restY); }
    void Tick(std::initializer_list<int> keys, bool mouse, double x, double y) {
        Hold(keys);
        Feed.mouse[0] = mouse ? 1 : 0;
        Feed.cursorX = x;
        Feed.cursorY = y;
        ThisGame.PollInput(ThisGame.Settings[Setting::InvertY]);
        ThisGame.LastMouseDown = ThisGame.mdall();
        ASys.DrawTo = 0;
        (ThisGame.*update)();
    }
    // A key pressed once: down for an update, then up for one.
    void Press(int key) {
        Tick({key});
        Tick({});
    }
    // The pointer pressed at (x, y) for an update, then let go there.
    void Tap(double x, double y) {
        Tick({}, true, x, y);
        Tick({}, false, x, y);
    }

    // What an update runs after the poll: the game's whole update (play or
    // menu, then the open overlay), unless a test drives one screen alone.
    void (MyGame::*update)() = &MyGame::LoopTarget;
    // Where the pointer rests in a Tick that does not place it.
    double restX = 0, restY = 0;
    std::string dir;
};
