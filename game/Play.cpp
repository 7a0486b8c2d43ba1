// One update of play: the staged level build, walking, gravity and jumps,
// drawing the visible cells while testing them for touch, the hazard rows,
// walls, floors and ceilings, the player and the gem row. Drawing and
// collision share their loops on purpose: only what is on screen can be
// touched.
#include <cmath>

#include "MyGame.h"

namespace {

const float kSpeed = 0.75f;      // the speed factor of every movement
const float kGravity = 0.0175f;  // per update, not scaled by the frame time
const float kMaxStep = 0.45f;    // cells walked per update at most
const int kJump = Action::Button1;  // jumping, and hanging while held
const float kJumpHeld = 0.4f;       // above this a jump floats higher and hangs on

const float kFallMax = 0.5f;        // cells per update at most, falling
const float kJumpVel = -0.5f;       // a jump's upward speed
const int kGroundGrace = 4;         // updates a jump may still start after leaving a floor
const int kHangUpdates = 2;         // updates a hang lasts unless renewed
const int kExitUpdates = 60;        // from touching the exit to the next level
const int kDeathUpdates = 30;       // from the last hit to the game-over banner
const int kHurtUpdates = 120;       // the hurt flash, hits ignored meanwhile
const int kHazardSpan = 50;         // cells between the hazards of one row
const int kGemPoints = 50;          // times the gem's place in the level: 50, 100 ... 250
const int kExitPoints = 250;
const int kPickupPoints = 5;

}  // namespace

int MyGame::TileAt(int column, int row) {
    // Open cells reach column 249 and the player can stand there: the cell
    // beyond the grid reads as rock instead of being read out of bounds.
    if (column < 0 || column >= kMapSize || row < 0 || row >= kMapSize) return 1;
    return static_cast<int>(Map[row][column][Cell::Tile]);
}

void MyGame::Scroll(float rate) {
    ScrollX -= (ScrollX - CamX) / rate;
    ScrollY -= (ScrollY - CamY) / rate;
    if (std::fabs(ScrollX - CamX) < 0.3f) ScrollX = CamX;
    if (std::fabs(ScrollY - CamY) < 0.3f) ScrollY = CamY;
}

void MyGame::EndGame(int kind) {
    // The first ending of a game wins: a quit during the game-over banner,
    // or a second game over, changes nothing.
    if (EndState != Ending::None) return;
    EndState = kind;
    EndKind = kind;
    EndTime = 0;
}

void MyGame::DoGame() {
    FadeCLS(0, 0, 0, 8);

    // A level being built: one build step per update and nothing else.
    if (BuildStage > 0) {
        PlayBuildStep();
        return;
    }

    CamX = (PlayerX + PlayerOffX) * TileSize - vscrWide / 2;
    CamY = (PlayerY + PlayerOffY) * TileSize - vscrHigh / 2;
    Scroll(12);
    ResetDraw();

    // The cell the player stood in when the update began: drawing and touch
    // are centred on it even after the player moves below.
    const int fx = static_cast<int>(std::floor(PlayerX));
    const int fy = static_cast<int>(std::floor(PlayerY));

    PlayWalk();
    PlayTimers();
    const float jump = Joy(kJump);
    PlayFall(jump);
    PlayVisibleCells(fx, fy);
    PlayHazardRows(fy);
    PlayBonusLife();
    PlayWalls();
    PlayDrawPlayer();
    PlayJumpAndLand(jump);
    PlayGemRow();

    if (jump < kReleased) KeyLock[kJump] = 0;

    DefaultScoreDisplay(1);
}

void MyGame::PlayBuildStep() {
    BuildStage += 1;
    if (BuildStage == 2) {
        GetLevB();
    } else if (BuildStage > 2 && BuildStage < 8) {
        GetLevC();
    } else if (BuildStage == 8) {
        GetLevD();
        BuildStage = 0;
    }
}

int MyGame::GemsCollected() {
    float n = 0;
    for (int k = ItemKind::FirstGem; k <= ItemKind::LastGem; k++) n += ItemGot[k];
    return static_cast<int>(n);
}

// Cells visible either side of the player's cell (a quarter of a screen
// more than the screen holds, so tiles scrolling in are already there).
int MyGame::VisibleHalfSpan() { return static_cast<int>(vscrWide / TileSize + 4) / 2; }

void MyGame::PlayWalk() {
    const float right = Joy(Action::Right), left = Joy(Action::Left);
    if (LevelDone != 0 || DeathTime != 0) return;
    // After a stall the frame time reaches 7.68 frames, which would move
    // the player more than a cell in one update: past the wall test of
    // the next cell and into the rock. Less than half a cell per update
    // can never cross a wall (the walls hold the offset at 0.05), and
    // it only slows updates more than 50 ms late.
    float step = (right - left) * FrameScale * 0.2f * kSpeed;
    if (step > kMaxStep) step = kMaxStep;
    if (step < -kMaxStep) step = -kMaxStep;
    PlayerOffX += step;
    AnimFrame += (right + left) * FrameScale * 0.4f * kSpeed;
    if (left > kReleased) Facing = -1;
    if (right > kReleased) Facing = 1;
    if (AnimFrame >= kWalkFrames) AnimFrame -= kWalkFrames;
    if (right < kReleased && left < kReleased) AnimFrame = 0;
}

// The exit's countdown to the next level, the hurt flash running out and
// the pause between the last hit and the game-over banner; then the walk's
// offset carried into the next cell past half a cell.
void MyGame::PlayTimers() {
    if (LevelDone > 0) {
        AnimFrame = 0;
        LevelDone += 1;
        if (LevelDone > kExitUpdates) {
            LevelDone = 0;
            GetLev();
        }
    }

    if (HurtTime > 0) {
        HurtTime -= 1;
        if (HurtTime < 1) HurtTime = 0;
    }

    if (DeathTime > 0) {
        DeathTime += 1;
        if (DeathTime > kDeathUpdates && EndState == Ending::None) {
            EndGame(Ending::GameOver);
            PlaySFX(Sfx::GameOver);
        }
    }

    if (PlayerOffX < -0.5f) {
        PlayerOffX += 1;
        PlayerX -= 1;
    }
    if (PlayerOffX > 0.5f) {
        PlayerOffX -= 1;
        PlayerX += 1;
    }
}

void MyGame::PlayFall(float jump) {
    VelY += kSpeed * kGravity;
    if (jump < kJumpHeld) VelY += kSpeed * kGravity;  // a held jump floats higher
    if (VelY > kFallMax) VelY = kFallMax;

    if (LevelDone < 1 && DeathTime < 1) PlayerOffY += VelY * kSpeed;
    if (PlayerOffY < -0.5f) {
        PlayerOffY += 1;
        PlayerY -= 1;
    }
    if (PlayerOffY > 0.5f) {
        PlayerOffY -= 1;
        PlayerY += 1;
    }
}

// The visible cells: background blocks, items and pickups, with touch.
void MyGame::PlayVisibleCells(int fx, int fy) {
    const int h = VisibleHalfSpan();
    ResetDraw();
    SetSize(DrawScale);
    SetSize(DrawScale * 1.1f);  // tiles overlap slightly: no seams
    for (int x = fx - h; x <= fx + h; x++) {
        // Row and column 0 are the cave's rock border, never drawn.
        if (x <= 0 || x >= kMapSize) continue;
        for (int y = fy - h; y <= fy + h; y++) {
            if (y <= 0 || y >= kMapSize) continue;
            const float sx = std::trunc(x * TileSize) - ScrollX;
            const float sy = std::trunc(y * TileSize) - ScrollY;
            if (!(sx > -TileSize && sx < vscrWide + TileSize)) continue;
            if (!(sy > -TileSize && sy < vscrHigh + TileSize)) continue;
            const bool touched =
                std::fabs(sx - PlayerScreenX) < TileSize && std::fabs(sy - PlayerScreenY) < TileSize;
            float* cell = Map[y][x];

            if (cell[Cell::Tile] == 0) {
                InkRot(2.0f * x + 4.0f * y + BgHue, 0.4f, 1.0f);
                DrawImg(Img::Gfx, sx, sy, GfxFrame::Tile);
            }
            if (cell[Cell::Item] > 0) PlayItemCell(cell, sx, sy, touched);
            if (cell[Cell::Pickup] > 0) PlayPickupCell(cell, sx, sy, touched);
        }
    }
}

// A gem, the exit or the taken exit at screen position (sx, sy).
void MyGame::PlayItemCell(float* cell, float sx, float sy, bool touched) {
    const int k = static_cast<int>(cell[Cell::Item]);
    SetCol(255, 255, 255, 1);
    DrawImg(Img::Gfx, sx, sy, GfxFrame::ItemBase + k);
    if (k == ItemKind::Exit || k == ItemKind::OpenExit) DrawImg(Img::Gfx, sx, sy, GfxFrame::ExitDoor);
    if (!touched || k >= ItemKind::OpenExit) return;

    const float wx = sx + ScrollX, wy = sy + ScrollY;
    PlaySFX(Sfx::Pickup);
    // Two rings of 16 sparks (hue, sprite row, kind, angle, speed): the
    // outer one faster.
    for (int i = 0; i < 16; i++) {
        ThrowParticle(wx, wy, 60, 1, ParticleKind::Drift, i * 22.5f, 6);
        ThrowParticle(wx, wy, 30, 1, ParticleKind::Drift, i * 22.5f, 3);
    }
    // Each gem is worth more than the one before it in the level.
    const int n = GemsCollected() + 1;
    if (k >= ItemKind::FirstGem && k <= ItemKind::LastGem) {
        Gimme(n * kGemPoints, wx, wy);
        PlaySFX(Sfx::Gem);
    }
    ItemGot[k] = 1;
    if (k == ItemKind::Exit) {
        Gimme(kExitPoints, wx, wy - 2 * TileSize);
        LevelDone = 1;
        cell[Cell::Item] = ItemKind::OpenExit;  // an open exit cannot be taken twice
        PlaySFX(Sfx::Exit);
    }
    if (cell[Cell::Item] < ItemKind::OpenExit) cell[Cell::Item] = 0;
}

void MyGame::PlayPickupCell(float* cell, float sx, float sy, bool touched) {
    SetCol(255, 255, 255, 1);
    DrawImg(Img::Gfx, sx, sy, GfxFrame::Pickup);
    if (!touched) return;
    const float wx = sx + ScrollX, wy = sy + ScrollY;
    PlaySFX(Sfx::Pickup);
    cell[Cell::Pickup] = 0;
    // Two slow rings of eight sparks, set between each other.
    for (int i = 0; i < 8; i++) {
        ThrowParticle(wx, wy, 110, 1, ParticleKind::Drift, i * 45.0f, 2);
        ThrowParticle(wx, wy, 150, 1, ParticleKind::Drift, i * 45.0f + 22.5f, 1);
    }
    Gimme(kPickupPoints, wx, wy);
}

// Hazard rows: every odd row carries one hazard every kHazardSpan cells, all
// moving together; rows a little beyond the screen keep moving too.
void MyGame::PlayHazardRows(int fy) {
    const int h = VisibleHalfSpan();
    SetSize(DrawScale);
    SetCol(255, 255, 255, 1);
    const float span = kHazardSpan * TileSize;
    for (int y = fy - (h + 8); y < fy + h + 8; y++) {
        if (y < 1 || y >= kMapSize || y % 2 == 0) continue;
        const float sy = y * TileSize - ScrollY;
        float& offset = Map[y][0][Cell::HazardOffset];
        const float speed = Map[y][0][Cell::HazardSpeed];
        offset += speed;
        if (offset < 0) offset += span;
        if (offset > span) offset -= span;
        for (int j = -1; j <= 6; j++) {
            const float sx = j * span + offset - ScrollX;
            if (!(sx > -TileSize && sx < vscrWide + TileSize)) continue;
            if (speed < 0) SetSize(-DrawScale, DrawScale);  // flying left
            else SetSize(DrawScale);
            DrawImg(Img::Gfx, sx, sy, GfxFrame::Hazard);
            if (std::fabs(PlayerScreenX - sx) < TileSize / 2 && std::fabs(PlayerScreenY - sy) < TileSize / 2 &&
                LevelDone < 1 && HurtTime < 1)
                PlayHit(sx + ScrollX, sy + ScrollY);
        }
    }
}

// A hazard hit at world position (wx, wy): a life lost, the hurt flash, or
// the start of the game over when none is left.
void MyGame::PlayHit(float wx, float wy) {
    Lives -= 1;
    if (Lives > -2) {
        PlaySFX(Rand(Sfx::HurtFirst, Sfx::HurtLast));
        // Sparks that fall, and sparks that bounce between them.
        for (int i = 0; i < 8; i++) {
            ThrowParticle(wx, wy, 0, 1, ParticleKind::Fall, i * 45.0f, 2);
            ThrowParticle(wx, wy, 20, 1, ParticleKind::Bounce, i * 45.0f + 22.5f, 2);
        }
    }
    if (Lives > -1) HurtTime = kHurtUpdates;
    if (Lives == -1) DeathTime = 1;
}

// All five gems of a level give one extra life.
void MyGame::PlayBonusLife() {
    if (GemsCollected() == kGems && BonusLifeGiven == 0) {
        BonusLifeGiven = 1;
        Lives += 1;
        PlaySFX(Sfx::ExtraLife);
    }
}

// The walk's offset held 0.05 short of solid cells beside the player in the
// given row.
void MyGame::HoldSideWalls(int row) {
    const int cx = static_cast<int>(PlayerX);
    if (isSolid(TileAt(cx - 1, row)) && PlayerOffX < -0.05f) PlayerOffX = -0.05f;
    if (isSolid(TileAt(cx + 1, row)) && PlayerOffX > 0.05f) PlayerOffX = 0.05f;
}

// Walls beside the player's row, and beside the row above or below while the
// player reaches into it; then where the player shows on screen.
void MyGame::PlayWalls() {
    ResetDraw();
    SetSize(DrawScale);
    const int cy = static_cast<int>(PlayerY);
    HoldSideWalls(cy);
    if (PlayerOffY < -0.1f) HoldSideWalls(cy - 1);
    if (PlayerOffY > 0.1f) HoldSideWalls(cy + 1);

    PlayerScreenX = (PlayerX + PlayerOffX) * TileSize - ScrollX;
    PlayerScreenY = (PlayerY + PlayerOffY) * TileSize - ScrollY;
}

// The player's sprite: walking frames 0-4, frame 5 in the air, 6 and up
// hanging; hidden while dead, with the hurt flash over it.
void MyGame::PlayDrawPlayer() {
    int f = static_cast<int>(std::floor(AnimFrame));
    ResetDraw();
    SetSize(Facing * DrawScale * 1.1f, DrawScale * 1.1f);
    if (CeilingTime > 0) f += GfxFrame::Hanging;
    if (CeilingTime < 1 && GroundTime < 1) f = GfxFrame::InTheAir;
    if (DeathTime < 1) {
        DrawImg(Img::Gfx, PlayerScreenX, PlayerScreenY, f);
        if (HurtTime > 0) {
            SetCol(255, 255, 255, Mod(HurtTime, 30) > 14 ? 0.6f : 0.3f);
            DrawImg(Img::Gfx, PlayerScreenX, PlayerScreenY, GfxFrame::HurtFlash);
        }
    }
}

void MyGame::PlayJumpAndLand(float jump) {
    ResetDraw();
    SetSize(DrawScale);
    GroundTime -= 1;
    CeilingTime -= 1;

    // A jump may start for a few updates after the last floor contact.
    if (jump > kReleased && GroundTime > 0 && KeyLock[kJump] == 0) {
        VelY = kJumpVel;
        KeyLock[kJump] = 1;
    }

    const int cx = static_cast<int>(PlayerX), cy = static_cast<int>(PlayerY);
    HoldSideWalls(cy);

    auto land = [&]() {
        PlayerOffY = 0;
        PlayerY = static_cast<float>(cy);
        GroundTime = kGroundGrace;
        VelY = 0;
    };
    if (PlayerOffY > -0.25f && VelY > -0.1f && isSolid(TileAt(cx, cy + 1))) land();
    if (PlayerOffX < -0.25f && VelY > -0.1f && isSolid(TileAt(cx - 1, cy + 1)) && PlayerOffY > -0.25f) land();
    if (PlayerOffX > 0.25f && VelY > -0.1f && isSolid(TileAt(cx + 1, cy + 1)) && PlayerOffY > -0.25f) land();

    // Under a ceiling with the jump held the player hangs there, held by a
    // small upward speed each update; on release the player drops.
    const float hangVel = jump > kJumpHeld ? -0.1f : 0.1f;
    const float hangOff = jump > kJumpHeld ? 0.05f : 0.25f;
    if (PlayerOffY < 0.25f && VelY < 0 && isSolid(TileAt(cx, cy - 1))) {
        PlayerOffY = hangOff;
        PlayerY = static_cast<float>(cy);
        GroundTime = 0;
        VelY = hangVel;
        CeilingTime = kHangUpdates;
    }
}

// The five gems of the level in the bottom right corner, faint until taken.
void MyGame::PlayGemRow() {
    if (ScreenshotMode) return;
    for (int i = 0; i < kGems; i++) {
        SetSize(DrawScale);
        SetCol(255, 255, 255, ItemGot[ItemKind::FirstGem + i] > 0.5f ? 1.0f : 0.25f);
        DrawImg(Img::Gfx, vscrWide - 6 * TileSize + i * TileSize, vscrHigh - TileSize, GfxFrame::FirstGem + i);
    }
}

void MyGame::Ingame() {
    ResetDraw();
    SetSize(1);
    // The pause button works even while invisible (keyboard games).
    SetCol(255, 255, 255, PointerPlay ? 0.4f : 0.0f);
    if (Button(Img::Icons, 32, 32, IconFrame::Play)) {
        Paused = 1;
        LockKeys();
        PauseSel = PauseItem::Resume;
    }
    const float start = Joy(Action::Start);
    if (PlayKey(InputSlot::Confirm) == 0 && start < kReleased) KeyLock[Lock::Confirm] = 0;
    if ((PlayKey(InputSlot::Cancel) || start > kPressed) && KeyLock[Lock::Confirm] == 0) {
        Paused = 1;
        PauseSel = PauseItem::Resume;
        LockKeys();
    }
}
