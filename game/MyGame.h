// MyGame: Tiny Quellor itself, built on the framework core. One global
// instance, ThisGame, lives from before main until process exit.
//
// Members are grouped by concern; each group's code lives in the source file
// of the same name in this folder.
#pragma once

#include "GameCodes.h"
#include "VelkCore.h"

class MyGame : public VelkCore {
public:
    // ---- Launch and loop (Launch.cpp) ----
    void Launch(const char* path);
    // home = the program path up to its last "/" or "\\", or "." without one.
    void SetHome(const char* path);
    int LastMouseDown = 0;
    int PrevUpdateTick = 0;
    int UpdateTick = 0;
    float FrameScale = 0;       // this update's elapsed time in 60 Hz frames
    float vscrWide = 800;       // virtual screen size written back by each render
                                // (until the first one, the start-up window's)
    float vscrHigh = 600;
    void GameLoop();
    void KeepAlive();
    void Update();
    // The frame log's text for a game mode: its number ("10"), or "other".
    static const char* ModeName(int mode);
    void Render();
    void Loader();
    void LoadingScreen();

    // ---- Game state (State.cpp) ----
    // The level grid, [row y][column x][slot]: slot 0 tile (0 empty, 1 rock,
    // 2 ledge), 1 item (1-5 gems, 6 exit, 7 exit taken), 2 pickup, 5 flood
    // distance, and in column 0 of each row 8/9 the hazard row's offset and
    // speed. Row 0 and column 0 are never walked on or drawn.
    float Map[kMapSize][kMapSize][Cell::Count];
    // General record table: Obj[r][k]. The named entries below alias it, so
    // clearing Obj clears them all at once.
    float Obj[103][10];
    float& PlayerX = Obj[0][1];
    float& PlayerY = Obj[0][2];
    float& PlayerOffX = Obj[0][3];
    float& PlayerOffY = Obj[0][4];
    float& Facing = Obj[0][5];
    float& AnimFrame = Obj[0][6];
    float& GroundTime = Obj[0][7];
    float& VelY = Obj[1][2];
    float& CeilingTime = Obj[1][7];
    float& PlayerScreenX = Obj[1][8];
    float& PlayerScreenY = Obj[1][9];
    float& BgHue = Obj[2][0];
    float* const ItemGot = Obj[3];  // ItemGot[1..6]
    float& BuildStage = Obj[3][9];
    float& MaxDist = Obj[4][0];
    float& Score = Obj[5][0];
    float& Lives = Obj[5][1];
    float& ShownScore = Obj[5][2];
    float& Level = Obj[5][5];
    float& LevelDone = Obj[5][6];
    float& HurtTime = Obj[5][7];
    float& DeathTime = Obj[5][8];
    float& BonusLifeGiven = Obj[6][6];
    // 256 live records of 10 floats (room for 260); type 0 is a free record.
    float Particles[260][Particle::Fields];
    float CamX = 0, CamY = 0, ScrollX = 0, ScrollY = 0;
    float TileSize = 0;
    float DrawScale = 0;
    // Flow members, driven by Flow.cpp.
    int GameMode = 0;
    int Path = 0;
    int Overlay = 0;
    int Paused = 0;
    int PauseSel = 0;
    int PauseSlide = 0;
    int PauseIdle = 0;
    int MenuSpin = 0;
    int EndState = 0;
    int EndKind = 0;
    float EndTime = 0;
    int PointerPlay = 0;
    // Release locks by fixed input slot or action number: non-zero means the
    // input must be let go before it acts again.
    int KeyLock[100];
    int KeyLockB[100];
    void FlushGame();
    int isSolid(int tile);
    void LockKeys();

    // ---- Level building (Level.cpp) ----
    int LevelSeed = 0;
    // Flood frontiers (cell indices y * 250 + x) of the wave being spread.
    int FloodFront[2][62500];
    // The cave computation of each build step, without any drawing.
    void LevelStart();          // step 1: seed, hazard rows, all rock
    void LevelStart(int seed);  // step 1 with a given seed (cave viewer)
    void LevelStartWith(bool forced, int forcedSeed);
    void LevelDig();            // step 2: the four diggers
    void LevelFlood(int stage); // steps 3..7: one fifth of the flood
    void LevelFurnish();        // step 8: hue, items, pickups, fill
    int PlaceItem(int item, int target, int nReached);
    // The furnishing reseeds the stream, so its position draws depend on
    // the seed alone. Drawing them all in step 8 would take longer than a
    // frame should, so steps 1..7 run the stream ahead privately and keep
    // the results (Rand(0, 250) each) with the stream's state every 64
    // draws; step 8 consumes them and leaves the stream exactly where
    // drawing them live would have left it. What step 8 needs beyond them
    // it draws live, a block at a time.
    //
    // A draw costs 10 to 15 ns, and the hungriest caves need over 400,000
    // (Path A level 11: 407,334, the most of the 600 caves bench/caves.cpp
    // sweeps). 51,200 a step shares them about evenly between the eight
    // steps: seven run ahead 358,400, step 8 draws the rest of such a cave.
    struct StreamState {
        int seed, count, bit, plus, out;
    };
    static constexpr int kAheadPerStep = 51200;  // a multiple of 64
    static constexpr int kAheadMax = 7 * kAheadPerStep;  // steps 1..7
    static constexpr int kLiveBlock = 4096;
    uint8_t LiveDraw[kLiveBlock];
    StreamState LiveMark{};  // the stream before the live block in LiveDraw
    uint8_t AheadDraw[kAheadMax];
    StreamState AheadMark[kAheadMax / 64 + 1];
    StreamState AheadEnd{};  // the stream after the last draw run ahead
    int AheadCount = -1;     // draws run ahead; -1 when none are kept
    int AheadSeed = 0;
    int AheadGameNum = 0;
    float AheadHue = 0;      // the furnishing's first draw, the hue
    int AheadUsed = 0;       // position draws step 8 has taken so far
    bool AheadLive = false;  // step 8 ran past the kept draws
    static StreamState GetStream();
    static void SetStream(const StreamState& s);
    void RunAhead(int draws);
    int FurnishDraw();
    int DrawFit(long maxPairs);
    // One bit per cell (y * 250 + x): the cells the item being placed may take.
    uint64_t FitBits[(62500 + 63) / 64];
    // The build steps as play runs them: each draws the loading screen with
    // its dots, then does its share of the computation above.
    void LoadGame();
    void GetLev();
    void GetLevB();
    void GetLevC();
    void GetLevD();
    void LoadingDots(const char* dots);
    void MakePlatBG();
    void AddPlatBG();

    // ---- Play (Play.cpp) ----
    // One update of play, as the steps below in this order (the order is the
    // draw order and the random stream's order: do not reorder them).
    void DoGame();
    void PlayBuildStep();
    void PlayWalk();
    void PlayTimers();
    void PlayFall(float jump);
    void PlayVisibleCells(int fx, int fy);
    void PlayItemCell(float* cell, float sx, float sy, bool touched);
    void PlayPickupCell(float* cell, float sx, float sy, bool touched);
    void PlayHazardRows(int fy);
    void PlayHit(float wx, float wy);
    void PlayBonusLife();
    void PlayWalls();
    void HoldSideWalls(int row);
    void PlayDrawPlayer();
    void PlayJumpAndLand(float jump);
    void PlayGemRow();
    int GemsCollected();     // gems of this level taken so far, 0..5
    int VisibleHalfSpan();   // cells drawn either side of the player's cell
    void Ingame();
    void EndGame(int kind);
    void Scroll(float rate);
    int TileAt(int column, int row);  // tile, rock outside the grid

    // ---- Particles and score numbers (Particles.cpp) ----
    void ThrowParticle(float x, float y, float hue, int row, int type, float angle, float speed);
    void Gimme(int points, float x, float y);
    void Gimme(int points, float x, float y, float hue);
    void DoParticles();

    // ---- Game flow (Flow.cpp) ----
    void LoopTarget();
    void LoadMenu();
    void PauseMenu();
    void EndBanner();
    void DrawEndBanner(bool still);

    // ---- Save files (SaveFiles.cpp) ----
    // Settings 0..99 live in "Settings.sav", 100..199 in the save file; see
    // SaveFiles.cpp for the entries in use.
    int Settings[Setting::Count];
    // Local scoreboards: 20 values per board b at b * 20 (Scoreboards.cpp).
    // Only the low 32 bits of each are kept on disk.
    int64_t ScoreTable[22000];  // 20 values a board (see Scoreboards.cpp)
    void Save();
    void Load();
    // "Save_558_Tiny_Quellor.sav": the game number and the title made safe
    // for a file name.
    string SaveFileName();
    // The checksum keys a, b and c from the user ID and the game number.
    void ChecksumKeys(int& a, int& b, int& c);
    // One step of a running checksum: add term, round the sum to a float,
    // keep the float remainder by divisor.
    static int ChecksumStep(int running, int term, int divisor);
    int ProgressChecksum();
    int ScoreTerm(int i, int v, int a, int b, int c);
    int UserCheck();      // check value of entries 24..26, kept in entry 27
    int SaveUserCheck();  // check value of entries 124..126, kept in entry 127

    // ---- Menus (Menus.cpp) ----
    int MenuState = 0;  // 0 title row, 1 path list
    int MenuSel = 0;    // title row focus: -2 credits, -1 quit, 0 start, 1 options
    float MenuZoom = 1;
    float ListY = 0;
    void DoMenu();
    void Menu_Background();
    void Menu_Start();
    void Menu_Default(string items, string notes);
    // Menu_Default's start: the game begins on the chosen path.
    void MenuStartGame(int choice);

    // ---- Options (Options.cpp) ----
    // The list is rebuilt in every update: OptY is the layout position of
    // the next row, OptCount the rows added so far (at the end of the update
    // the number of rows), OptCursor the focused row, counting rows only.
    int OptY = 0;
    int OptScroll = 0;   // scroll offset in pixels
    int OptCursor = 0;
    int OptCount = 0;
    int OptCursorY = 0;  // screen height of the focused row
    int DragY = 0;       // pointer height during a drag of the list
    void Options();
    void OptionsList();
    void AddOptionLabel(string text);
    void AddLinearOption(int entry, int icon, string label, int max);
    // entry -1 makes an action row with no stored value. Returns 1 when the
    // row was activated in this update, otherwise -1.
    int AddToggleOption(int entry, int icon, string label, string text0, string text1);
    // The steps every row shares before its own: auto-scroll, drawing, focus
    // by pointer. x and y come back as the bar's centre as drawn; the
    // result says whether a pointer is down on the bar.
    bool OptionRowBegin(int icon, const string& label, float& x, float& y);
    bool RowVisible(int y);
    // The shared release of the activation lock and the layout advance.
    void OptionRowEnd();
    // Closing the screen by any way: saved, and the keys must be let go.
    // The scores are sent when always is set or the name has changed
    // since the options opened.
    void CloseOptions(bool always = false);

    // ---- Key redefinition (Redefine.cpp) ----
    void KeyDefaults();
    // Selection on the controller picture: row -2 "Save", -1 "Test",
    // 0..4 the rows of controller parts; column within the row.
    int RedefRow = 0;
    int RedefCol = 0;
    int RedefState = 0;    // 0 browsing, 2 waiting for an input to bind
    int RedefLock = 0;     // updates left in which held inputs are re-locked
    int RedefTimeout = 0;  // updates left to wait for an input
    int RedefTest = 0;     // updates left of the test period
    int RedefLatch = 0;    // a navigation input must be let go first
    void RedefineKeys();
    // The entry under the selection: an action index, or -1 "Test", -2 "Save".
    int RedefSelected();
    // Row and column kept on the grid: rows wrap, columns are clamped.
    void RedefClampSelection();
    void DrawController(float cx, float cy, int selected);
    void DrawRedefCountdown(int counter);

    // ---- Player name and scoreboards (Scoreboards.cpp) ----
    int ScoreboardCount = 0;
    // Twelve name codes of the Char64b alphabet, two per settings word.
    int* const PlayerName = Settings + 50;
    // The online top five of each board, at b * 20 + place, filled by the
    // online score exchange.
    int OnlineScore[100] = {};
    char OnlineName[100][16] = {};
    int HasOnlineScores = 0;
    // Name entry: cursor, wheel repeat timer and delay, move and button latches.
    int NameCursor = 0;
    int NameRepeat = 0;
    int NameDelay = 30;
    int NameMoveLatch = 0;
    int NameButtonLatch = 0;
    // Title-menu score panel: tick 0..300, page, slide offset, page latch.
    int BoardTick = 0;
    int BoardPage = 0;
    float BoardSlide = 0;
    int BoardLatch = 0;
    // Which board the menu shows and a game writes: the path choice, 1..3.
    int CurrentBoard();
    int NameCode(int pos);
    void SetNameCode(int pos, int code);
    string ShowName();
    void EnterYourName();
    void HandleDefaultScoreboards();
    void DefaultScoreDisplay(int showLives);
    // The best-five place (0..4) and the online place the score line names
    // as the next to beat for score s.
    int NextLocalBest(float s);
    int NextOnlineBest(float s);
    void DisplayScoreboard();
    void ResetScoreboardDisplay();

    // ---- Online scores (OnlineScores.cpp) ----
    // Sends the scoreboards to the score server (QUELLOR_SCORE_SERVER) and
    // reads the online top five back; nothing is sent without a name. The
    // exchange runs in the background and SendScores returns at once; the
    // reply is applied by PumpOnlineScores at the start of a later update.
    // While one exchange is in flight the newest record waits (replacing
    // any older waiting one: it holds everything the older one had).
    void SendScores(int extra);
    // Start of every update: applies a reply that has arrived, then starts
    // the waiting record when no exchange is in flight.
    void PumpOnlineScores();
    // Starts the waiting record when no exchange is in flight.
    void StartWaitingScores();
    // 1 while an exchange is in flight or a record is waiting.
    int OnlineScoresBusy();
    string WaitingScores;  // scrambled record, when HasWaitingScores
    int HasWaitingScores = 0;
    // The name as it was when the options opened: leaving them with a new
    // name sends the scores, so the online table shows without a restart.
    string NameAtOptionsOpen;
    // The plain record before scrambling: identity, name, game number,
    // version, extra, each board's best and latest, "VELK".
    string ScoreRecord(int extra);
    // Fills the online table from a reply's 22-field blocks, one per board.
    void ReadOnlineScores(const string& payload);

    // ---- Credits (Credits.cpp) ----
    static const int CreditMax = 1024;
    string CreditText[CreditMax];
    int CreditCount = -1;     // index of the last line in use; -1 when empty
    float CreditScroll = 0;   // roll position in pixels, 0 or below
    float CreditPhase = 0;    // phase of the line pattern
    void AddCredits(string line);
    void AddDefaultCredits();
    void Credits();
};

extern MyGame ThisGame;

// One pass of the main loop on ThisGame, for code that must keep the
// window alive while it works.
void Heartbeat();
