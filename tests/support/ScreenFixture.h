// Shared set-up for the front-end screen tests (options, key redefinition,
// credits): ThisGame on a plain 800 x 600 screen with the default settings
// and bindings, no game running, no banner or lock holding the keys, and the
// chosen overlay open. With a home of its own when the screen saves files.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "DrawnText.h"
#include "InputFixture.h"
#include "MyGame.h"
#include "Render.h"
#include "ScoreProtocol.h"

class ScreenTest : public InputTest {
protected:
    // Opens `overlay` (1 options, 2 credits, 3 redefinition); with
    // `ownHome`, home becomes a fresh directory removed afterwards.
    void OpenScreen(int overlay, bool ownHome) {
        InputTest::SetUp();
        if (ownHome) {
            char tmpl[] = "/tmp/quellor-screen-XXXXXX";
            ASSERT_NE(mkdtemp(tmpl), nullptr);
            dir = tmpl;
            std::strcpy(ThisGame.home, dir.c_str());
        }
        ThisGame.GameNum = 558;
        ThisGame.SetKeyword(kQuellorKeyword);
        ThisGame.SetTitle("Tiny Quellor");
        std::memset(ThisGame.Settings, 0, sizeof ThisGame.Settings);
        ThisGame.Settings[0] = 7;
        ThisGame.Settings[1] = 7;
        ThisGame.Settings[101] = 2;
        ThisGame.KeyDefaults();
        ThisGame.vscrWide = 800;
        ThisGame.vscrHigh = 600;
        ThisGame.GameMode = 0;
        ThisGame.EndState = 0;  // no end-of-play banner locking the keys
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
        ThisGame.Overlay = 0;
    }

    std::string dir;
};
