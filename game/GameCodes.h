// Tiny Quellor's numbers by name, in one place: the game's modes and
// screens, the cave map's layout, the image slots the loader fills, the sound
// numbers, the entries of the settings block, the release locks the screens
// keep and the levels at which an action counts as pressed. The values are what the asset files, the save files
// and the key locks hold, and never change.
#pragma once

#include "VelkCodes.h"

// What the loop runs in an update (GameMode).
namespace Mode {
enum : int {
    Menu = 0,     // the title menu
    ToMenu = 1,   // one update back to the menu: boards, save, jingle
    Play = 10,    // a level in play, or the pause menu over it
    NewGame = 11, // one update starting a game: lives, score, first level
};
}  // namespace Mode

// The screen open over the mode (Overlay); while one is open the mode does
// not run.
namespace Screen {
enum : int {
    None = 0,
    Options = 1,
    Credits = 2,
    Redefine = 3,   // redefining the keys and controller buttons
    NameEntry = 4,
};
}  // namespace Screen

// The title menu's two pages (MenuState).
namespace MenuPage {
enum : int {
    Buttons = 0,  // the row of round buttons
    Paths = 1,    // the list of paths beside the scoreboard
};
}  // namespace MenuPage

// The pause menu's buttons, left to right (PauseSel).
namespace PauseItem {
enum : int {
    Quit = 0,
    Resume = 1,
    Options = 2,
};
}  // namespace PauseItem

// How a game ended (EndGame's kind, EndState and EndKind).
namespace Ending {
enum : int {
    Quit = -1,     // quit from the pause menu
    None = 0,      // still running
    GameOver = 1,  // the last life lost
};
}  // namespace Ending

// An action's value runs from 0 (let go) to 1 (fully pressed). A press needs
// more than a release gives back, so a stick resting near the edge of a
// threshold does not chatter between the two.
constexpr float kPressed = 0.5f;   // above this an action is pressed
constexpr float kReleased = 0.3f;  // below this it is let go (and its lock freed)
constexpr float kAtRest = 0.25f;   // below this on every direction: the menus' repeat starts over

// The cave: kMapSize x kMapSize cells of Cell::Count floats (Map[y][x]).
constexpr int kMapSize = 250;
namespace Cell {
enum : int {
    Tile = 0,          // 0 open, anything else rock
    Item = 1,          // an ItemKind, 0 for none
    Pickup = 2,        // 1 a pickup lies here
    FloodDist = 5,     // steps from the start along open cells (0 not reached)
    // Held in cell 0 of each odd row only: its hazards' shared position.
    HazardOffset = 8,  // pixels into the 50-cell span
    HazardSpeed = 9,   // pixels per update, negative flying left
    Count = 10,
};
}  // namespace Cell

constexpr int kGems = 5;  // gems in every level

// ScoreTable, the online scores and names keep kBoardStride entries a
// board, board b from b * kBoardStride: the best five from kBoardBest, the
// last five from kBoardLast (ScoreTable only).
constexpr int kBoardStride = 20;
constexpr int kBoardBest = 0;
constexpr int kBoardLast = 5;

// What lies in a cell's Cell::Item.
namespace ItemKind {
enum : int {
    FirstGem = 1,  // gems 1 to 5
    LastGem = 5,
    Exit = 6,
    OpenExit = 7,  // the exit once taken: drawn, never taken again
};
}  // namespace ItemKind

// The particle pool's records (Particles[i][field]).
namespace Particle {
enum : int {
    Kind = 0,    // a ParticleKind, 0 for a free record
    X = 1,       // world position
    Y = 2,
    VelX = 3,    // pixels per update
    VelY = 4,
    Turn = 5,    // degrees
    Spin = 6,    // degrees per update; a bouncing spark's floor instead
    Alpha = 7,   // fades from 1.5; the record is freed below 0
    Hue = 8,
    Frame = 9,   // the frame of Img::Particles; a score number's points instead
    Fields = 10,
};
}  // namespace Particle

namespace ParticleKind {
enum : int {
    Drift = 1,   // flies straight on
    Fall = 2,    // falls
    Bounce = 3,  // falls and bounces on its floor, rolling
    Points = 99, // a rising score number
};
}  // namespace ParticleKind

// Image slots, as the loader fills them.
namespace Img {
enum : int {
    Gfx = 0,         // the game's 32 px sprite sheet: player, tiles, hazards, items, gems
    Icons = 50,      // 64 px menu icons: pause button, arrows, path marks
    Font = 51,       // the pixel font ("entplain")
    Options = 52,    // 32 px option icons and the lives heart
    Menu = 53,       // the title menu's backdrop
    Logo = 54,       // the title logo
    Particles = 55,  // 32 px sparks
    PlatformBg = 56, // the platform backdrop, drawn once by MakePlatBG
    VelkLogo = 60,   // the framework's logo for the loading mosaic
};
}  // namespace Img

constexpr int kWalkFrames = 5;

// Frames of the sprite sheet (Img::Gfx) that play draws.
namespace GfxFrame {
enum : int {
    Walk = 0,        // walking frames 0 to kWalkFrames - 1
    InTheAir = 5,
    Hanging = 6,     // hanging frames: the walking frame + 6
    Tile = 12,       // an open cell's background block
    Hazard = 13,
    Pickup = 15,
    ExitDoor = 16,   // drawn over the exit
    HurtFlash = 17,  // over the player while hurt
    ItemBase = 17,   // item k (1-5 gems, 6 exit, 7 taken exit) is frame 17 + k
    FirstGem = 18,   // the HUD's gem row: gems 1 to 5 are frames 18 to 22
};
}  // namespace GfxFrame

// Frames of the menu icons (Img::Icons).
namespace IconFrame {
enum : int {
    Play = 0,        // the pause button, and resume on the pause menu
    Quit = 1,
    GearOuter = 3,   // the options gear, turned one way ...
    GearInner = 4,   // ... and its hub the other
    Credits = 5,
};
}  // namespace IconFrame

// Frames of the option icons (Img::Options).
namespace OptionIcon {
enum : int {
    Back = 0,
    SfxVolume = 1,
    MusicVolume = 2,
    Screen = 3,      // full screen and overscan
    Debug = 6,
    Controller = 7,
    InvertY = 8,
    Life = 9,        // the heart of the HUD's lives row
    Name = 10,
    Motion = 11,
};
}  // namespace OptionIcon

// Sound numbers (Data/558/audio/NN.wav).
namespace Sfx {
enum : int {
    Pickup = 1,      // any item touched
    Gem = 10,
    Exit = 11,
    GameOver = 12,
    HurtFirst = 13,  // a hit plays one of 13 to 17
    HurtLast = 17,
    ExtraLife = 18,
    Jingle = 95,     // start-up and the return to the menu
    Confirm = 98,
    Cursor = 99,     // the menu focus moved
};
}  // namespace Sfx

// Entries of the Settings block: 0..99 live in "Settings.sav", 100..199 in
// the save file.
namespace Setting {
enum : int {
    SfxVolume = 0,       // 0..10
    MusicVolume = 1,     // 0..10
    InvertY = 10,        // invert the stick's Y
    SwapFaceButtons = 13,// the title menu's face buttons swapped
    Overscan = 20,       // 0..10
    DebugLine = 22,
    ReducedMotion = 23,
    UserIdDate = 24,     // the user ID: date, time and a random part
    UserIdTime = 25,
    UserIdRandom = 26,
    UserIdCheck = 27,    // its check value
    Name = 50,           // 50..55: the player's name
    GamesStarted = 100,
    Path = 101,          // 1 Path A, 2 Path B, 3 Random
    SaveIdDate = 124,    // the user ID the save file belongs to
    SaveIdTime = 125,
    SaveIdRandom = 126,
    SaveIdCheck = 127,
    Count = 200,
    SaveFileFirst = 100, // the first entry kept in the save file rather than "Settings.sav"
};
}  // namespace Setting

// Release locks (KeyLock entries) the screens keep beyond the actions' own:
// an input must be let go before it acts again.
namespace Lock {
enum : int {
    UpDown = InputSlot::Up,        // the menus' vertical moves
    Activate = 2,                  // the options' activation (-1 while dragging)
    LeftRight = InputSlot::Right,  // horizontal moves and value changes
    RepeatDelay = 6,               // updates before a held move repeats
    Select = InputSlot::Button1,   // confirm on the menus
    Back = InputSlot::Button2,
    BackSelect = InputSlot::Button6,  // the options' and credits' close
    Confirm = InputSlot::Confirm,  // Return
    Cancel = InputSlot::Cancel,    // Escape
};
}  // namespace Lock
