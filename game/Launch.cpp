// Launch, the settings the game starts with, the paced main loop, the asset
// loader and its loading screen.
#include <cmath>
#include <cstring>
#include <string>

#include "MyGame.h"
#include "ScoreProtocol.h"

MyGame ThisGame;

namespace {
// Degree sine with 0 pointing up, as everywhere in the framework.
float DegSin(float deg) { return static_cast<float>(std::sin(deg * 0.0174532925)); }

const int kPaceMs = 16;            // an update and a render are due this often
const int kIdlePaceMs = 150;       // the pace without the input focus
const int kClockJumpMs = 10000;    // a due time this far ahead means the clock went back
// FrameScale is the time since the last update in 60 Hz frames, held
// between these bounds so a stall cannot fling the player.
const double kFrameMs = 1000.0 / 60;  // 16.666666666666668
const float kFrameScaleMinMs = 5;
const float kFrameScaleMaxMs = 128;
}  // namespace

void Heartbeat() { ThisGame.KeepAlive(); }

void MyGame::Launch(const char* path) {
    SetHome(path);
    Begin(kQuellorGameNum, "Tiny Quellor");
    GameVersion = 1;
    ScoreboardCount = 3;
    SetKeyword(kQuellorKeyword);
    Smooth(0);
    // Defaults first; the saved settings, where there are any, replace them.
    std::memset(Settings, 0, sizeof Settings);
    Settings[Setting::SfxVolume] = 7;    // of 10
    Settings[Setting::MusicVolume] = 7;  // of 10
    Settings[Setting::InvertY] = 0;      // stick Y not inverted
    Settings[Setting::Path] = 2;         // "Path B"
    KeyDefaults();
    Load();
    AddDefaultCredits();
    DebugMode = Settings[Setting::DebugLine];
    LoadTo = 1;
    GameMode = Mode::Menu;
    Path = 0;
    MenuState = MenuPage::Buttons;
    Overlay = Screen::None;
    MenuZoom = 1.0f;
    FlushGame();
    NextUpdate = 0;
    NextRender = 0;
    GameLoop();
    ResetScoreboardDisplay();
    HasOnlineScores = 0;
    Save();
}

void MyGame::SetHome(const char* path) {
    // The base directory is everything before the last separator of the
    // program's path, so the game finds Data/558 and writes its files beside
    // the executable wherever it was started from. A path longer than home
    // holds is cut: the assets are then not found, nothing overflows.
    std::string p = path ? path : ".";
    std::strcpy(home, ".");
    size_t cut = p.find_last_of("\\/");
    if (cut != std::string::npos) {
        std::string dir = p.substr(0, cut);
        std::strncpy(home, dir.c_str(), sizeof home - 1);
        home[sizeof home - 1] = 0;
    }
}

void MyGame::GameLoop() {
    GameBreak = 0;
    while (GameBreak == 0) KeepAlive();
    Terminate();
}

void MyGame::KeepAlive() {
    // The player's settings reach the framework on every pass.
    SFXVol = Settings[Setting::SfxVolume] / 10.0f;
    MusicVol = Settings[Setting::MusicVolume] / 10.0f;
    OverscanAmount = Settings[Setting::Overscan] / 50.0f;
    if (Active == 1) {
        if (Mills() >= NextUpdate) {
            NextUpdate = Mills() + kPaceMs;
            Update();
        }
        if (Mills() < NextUpdate - kClockJumpMs) {  // the clock went back
            NextUpdate = Mills() + kPaceMs;
            Update();
        }
        if (Mills() >= NextRender) {
            NextRender = Mills() + kPaceMs;
            Render();
        }
        if (Mills() < NextRender - kClockJumpMs) {
            NextRender = Mills() + kPaceMs;
            Render();
        }
        // Music keeps streaming unless the game is paused.
        if (!Paused) MusicHandler();
        // Nothing is due before the earlier of the two: sleep until then
        // instead of spinning a core. The schedule itself is untouched; a
        // clock that went back is re-armed by the next pass, so one sleep
        // never exceeds the pace.
        int now = Mills();
        int wait = (NextUpdate < NextRender ? NextUpdate : NextRender) - now;
        if (wait > kPaceMs) wait = kPaceMs;
        if (wait > 0) Rest(wait);
        return;
    }
    // Without the focus: poll and redraw every kIdlePaceMs, sleeping in between.
    // The poll is what notices the focus coming back.
    if (Mills() > NextUpdate) {
        NextUpdate += kIdlePaceMs;
        PollInput(Settings[Setting::InvertY]);
    }
    if (Mills() < NextUpdate - kClockJumpMs) {
        NextUpdate = Mills() + kIdlePaceMs;
        PollInput(Settings[Setting::InvertY]);
    }
    if (Mills() > NextRender) {
        NextRender += kIdlePaceMs;
        Render();
    }
    if (Mills() < NextRender - kClockJumpMs) {
        NextRender = Mills() + kIdlePaceMs;
        Render();
    }
    Rest(kIdlePaceMs);
}

void MyGame::Update() {
    FrameUpdateStart();
    // The frame log's name for this update: the loader, a level build (the
    // update that starts one or any that runs a step of it), or the mode.
    const char* mode = LoadTo > 0 ? "loader" : BuildStage > 0 ? "build" : ModeName(GameMode);
    LastMouseDown = mdall();
    PrevUpdateTick = UpdateTick;
    UpdateTick = Mills();
    float e = static_cast<float>(UpdateTick - PrevUpdateTick);
    if (e < kFrameScaleMinMs) e = kFrameScaleMinMs;
    if (e > kFrameScaleMaxMs) e = kFrameScaleMaxMs;
    FrameScale = static_cast<float>(e / kFrameMs);
    // A score reply that has arrived is applied before anything of this
    // update reads the online table.
    PumpOnlineScores();
    PollInput(Settings[Setting::InvertY]);
    ResetDraw();
    if (LoadTo > 0) Loader();
    else LoopTarget();
    BufferGame();
    if (LoadTo == 0 && BuildStage > 0) mode = "build";
    FrameUpdateEnd(mode);
}

const char* MyGame::ModeName(int mode) {
    switch (mode) {
        case Mode::Menu: return "0";
        case Mode::ToMenu: return "1";
        case Mode::Play: return "10";
        case Mode::NewGame: return "11";
        default: return "other";
    }
}

void MyGame::Render() { RenderGame(vscrWide, vscrHigh); }

void MyGame::Loader() {
    // One asset per update behind the loading screen; steps 5 to 42 let the
    // logo wave play. A step whose action is a sound or the backdrop counts
    // as work done, so the loader always runs its 70 updates.
    int did = 1;
    switch (LoadTo) {
        case 1: LoadFont(Img::Font, "entplain"); break;
        case 2: LoadImg(Img::VelkLogo, "VelkLogo", 32); break;
        case 3: LoadSFX(Sfx::Jingle); break;
        case 4: PlaySFX(Sfx::Jingle, 1.0f); break;
        case 43: LoadImgFull(Img::Icons, "icons", 64); break;
        case 44: LoadImgFull(Img::Particles, "particles", 32); break;
        case 45: LoadSFX(Sfx::Pickup); break;
        case 46: LoadImgFull(Img::Options, "options", 32); break;
        case 47: LoadSFX(Sfx::Cursor); break;
        case 48: LoadSFX(Sfx::Confirm); break;
        case 49: LoadImg(Img::Menu, "menu", 504); break;
        case 50: LoadImg(Img::Logo, "logo", 1024); break;
        case 51: CreateBuffer(Img::PlatformBg, 1024); break;
        case 52: MakePlatBG(); break;
        case 60: LoadImgFull(Img::Gfx, "gfx", 32); break;
        default:
            did = (LoadTo >= 61 && LoadTo <= 69) ? 1 : 0;  // 61-69: effects 10 to 18
            if (did) LoadSFX(LoadTo - 51);
            break;
    }
    LoadTo += 1;
    LoadingScreen();
    if (LoadTo > 60 && did == 0) LoadTo = 0;
}

void MyGame::LoadingScreen() {
    int s = LoadTo;
    CLS(40, 0, 80);
    CLSGradient(40, 0, 80, 1, 80, 0, 40, 1);
    ResetDraw();
    if (s > 5) {
        int frame = 0;
        for (int r = 0; r < 25; ++r) {
            for (int c = 0; c < 25; ++c, ++frame) {
                float a = static_cast<float>(s * 6 - (r + c));
                float k = DegSin(a);
                if (k < 0.5f) k = 0;
                if (a > 135) k = 0.5f;
                if (k >= 0.5f) {
                    SetSize(k);
                    DrawImg(Img::VelkLogo, c * 16 + (vscrWide / 2 - 200), r * 16 + (vscrHigh / 2 - 400 * k), frame);
                }
            }
        }
    }
    SetBlend(1);
    ResetDraw();
    Alpha(1.5f - s / 60.0f);
    Text(vscrWide / 2, vscrHigh - 32, "Loading...", 1);
}
