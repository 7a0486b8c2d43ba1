// VelkSys: the platform layer. One global instance, ASys, carries the
// platform tables (command list and draw state, input and bindings, window
// geometry) and does the work against GLFW, OpenGL and OpenAL.
//
// Only the framework core includes this header; the game never does.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "VelkCodes.h"

using std::string;

// One HTTP exchange with everything it works on: its own receive buffer,
// parser state, limits and log lines. Defined in HttpSys.cpp.
struct HttpJob;
struct addrinfo;
// The name lookup of the HTTP client: getaddrinfo, unless a test puts a slow
// or failing one in its place. Each exchange takes the one set when it
// starts.
extern int (*HostLookup)(const char* host, const char* service, const struct addrinfo* hints,
                         struct addrinfo** result);

class VelkSys {
public:
    // ---- Window and display (Window.cpp) ----
    int CanvasWidth = 0;
    int CanvasHeight = 0;
    float ViewWide = 800;
    float TargetScale = 1;
    float Ratio = 0;
    float offx = 0;
    float offy = 0;
    // Returns 0 when not even the first window could be opened.
    int SysInit(const char* title);
    int SetScreen(int w, int h);
    // SetScreen, falling back to a plain 800 x 600 window when the one asked
    // for cannot be made, and ending the program (with the reason) when not
    // even that can: a game without a window can be neither seen nor quit.
    void ReplaceWindow(int w, int h);
    void FlipFull();
    void Force1920() {}
    void HiResRender();
    void Close();

    // ---- Draw state and command list (DrawList.cpp) ----
    double Draw[500000] = {};
    int DrawTo = 0;
    float DrawSet[50] = {};
    int CurBlend = 0;
    int FontImage = 0;
    int PolyCount = 0;
    // Records a full frame list had no room for; logged and reset by the
    // hand-over.
    int DrawDropped = 0;
    // Slot 0 of the next free record, or nullptr (counted) when the list is full.
    double* NewRecord();

    // ---- Renderer (Render.cpp) ----
    int ObjCount = 0;
    void RenderSys(float overscan);
    void RenderBuffer();
    void RenderRect(int base);
    void RenderQuad(int base);
    void RenderOval(int base);
    void RenderFan(int base);
    void RenderTri(int base);
    void RenderImage(int base);
    void RenderQuadImage(int base);
    void RenderImageBlur(int base);

    // ---- Images (ImagesSys.cpp) ----
    // Per-slot numbers of the image table (pixels and frame layout: Images.h).
    // iFrames: number of frames, -1 = not loaded. At start-up slots 0 to 99
    // and the screen-grab slot 102 are not loaded; 100, 101, 103, 104 hold 0.
    int iFrames[105] = {
        -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
        -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
        -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
        -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
        -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
        0,  0,  -1, 0,  0};
    // Display scale: the frame cell's side in pixels / ViewWide at load time.
    float iSizeScaled[105] = {};
    // The cell size the image was loaded with.
    int iFramesSquare[105] = {};
    // Marks the slots as at start-up (the window start-up calls it).
    void ResetImageSlots();
    // Decodes one PNG into a slot: one frame when it is at most `cell` wide,
    // otherwise a sheet of cell x cell frames re-packed with padded borders.
    void GetPNG(int slot, const char* path, unsigned cell);

    // ---- Pixel buffers and screenshots (BuffersSys.cpp) ----
    // Path of the next screenshot, rebuilt by every input poll. Sized for the
    // longest base directory (4 KB) plus the file name, so it never cuts.
    char ScreenshotName[4352] = {};
    // Buffers are slots 0 to 100 of the image table, painted in main memory.
    // Coordinates are buffer pixels from the top left; colours 0 to 255.
    void Buffer_Create(int slot, int n);
    void Buffer_Fill(int slot, int r, int g, int b, int a);
    void Buffer_Line(int slot, float x1, float y1, float x2, float y2, float r, float g, float b, float a);
    void Buffer_Plot(int slot, float x, float y, float r, float g, float b, float a);
    void Buffer_Tile(int dest, int src, float x, float y, int frame);
    // Framebuffer read-backs; each returns 1 when done, 0 when refused
    // (logged): no window, or a framebuffer side outside 1 to 4096.
    int GrabBuffer();      // the picture, upright and centred, into slot 102
    int ScreenToBuffer();  // the picture, upright, into slot 100 (w x h)
    int Screenshot();      // ScreenToBuffer, then saved as ScreenshotName
    int SavePNG(const char* path, int slot, unsigned w, unsigned h);

    // ---- Input polling (InputSys.cpp) ----
    // Fixed input slots, held flags for this tick (the slot table is in InputSys.cpp).
    int Keyv[InputSlot::Count] = {};
    // Pointers x 10 values, at the PointerSlot indices (VelkCodes.h). Only
    // pointer 0 is fed, from the mouse.
    float Touch[10][10] = {};
    // Controllers x 100 values: buttons from 0 (at most 45), axes from
    // kPadAxis (at most 45), then the flags kPadEngaged and kPadPresent.
    float Joy[4][100] = {};
    int UpdateFrames = 0;
    // Hot keys that act on the window. The poll records what it wants and
    // the window code carries it out: FlipFull() when FlipFullWanted becomes
    // set, and isFullscreen = 0 plus SetScreen(PresetWide, PresetHigh) when
    // PresetWide becomes above 0. Each poll rewrites them.
    int FlipFullWanted = 0;
    int PresetWide = 0, PresetHigh = 0;
    // Carries out F11 and the window presets once per press (a held key
    // must not re-create the window on every poll); nothing without a window.
    void WindowHotKeys();
    int FlipLatch = 0, PresetLatch = 0;
    void PollInputB(int invertY);
    void FlushKeys();
    void ClearInputTables();
    void BumpCursorSys();
    int IsBut(int slot);
    float vKey(int action);
    float vKey(int action, int set);
    int JoyUsable(int c);

    // ---- Bindings (Bindings.cpp) ----
    // redef[slot][action]: only slots kFirstBinding to kNewestBinding are
    // used, the newest binding in the last.
    static constexpr int kFirstBinding = 48;
    static constexpr int kNewestBinding = kBindingSlots - 1;
    int redef[kBindingSlots][Action::Count] = {};
    float ActionValue[Action::Count] = {};
    // Indexed by input code: set while an input held at capture start has
    // not yet been released.
    int ignorePress[1000] = {};
    void DefineKey(int action, int code);
    void ClearKeys();
    void LockAll();
    int AnyKey();
    string ButtonName(int code);
    void PollRedef();
    void InitKeyNames();

    // ---- Audio device and effects (AudioSys.cpp) ----
    // The audio halves of SysInit and Close: device, context, the 32 sources,
    // the music buffers and the listener; and their release.
    void AudioInit();
    void AudioClose();
    void GetWAV(int slot, const char* path);
    void PlayWAV(int slot, float pitch, float volume, float pan, int loop);

    // ---- Music streams (MusicSys.cpp) ----
    void PlayMusic_Wav_Sys(const char* path, int loop);
    void PlayMusic_Ogg_Sys(const char* path, int loop);
    void BufferMusic_Wav_Sys();
    void BufferMusic_Ogg_Sys();
    void StopMusicSys();
    void HandleMusicSys();
    // Stream settings; each clamps to its range and is heard at the next service.
    void MusicPitchSys(float pitch);
    void MusicVolumeSys(float volume);
    void MusicPanSys(float pan);
    void MusicMasterSys(float volume);

    // ---- Files (FilesSys.cpp) ----
    // One file open at a time for the whole program, for writing or for
    // reading; the core builds the full path. Lines go through TempstrSys.
    std::FILE* MyOpenFile = nullptr;
    int FileOpen = 0;
    // A file being written goes to a temporary file beside it (WriteTemp) and
    // replaces WritePath only when CloseFile_Sys has all of it on disk, so a
    // stop mid-write never leaves a half-written file in its place.
    // WriteFailed records any write that did not go through.
    int Writing = 0;
    int WriteFailed = 0;
    char WritePath[4352] = {};
    char WriteTemp[4352] = {};
    // Where the player's files go. A game keeps them in its own folder
    // (home) while the player may write there: a build, or an install into
    // a prefix the player owns. A folder the player cannot write (a system-
    // wide install) sends them to $XDG_DATA_HOME/<folder> instead, by
    // default ~/.local/share/<folder>. Returns home when no such place can
    // be named either (no home directory known); writes then fail as they
    // would have.
    string PlayerFilesDir_Sys(const char* home, const char* folder);
    // The directory to create, with its missing parents, before the first
    // player file is written into it; empty when the files go to the game's
    // own folder, which is never created.
    char PlayerDir[4352] = {};
    // Creates PlayerDir (0700, as the XDG base directories ask) when it is
    // missing; 1 when it is there afterwards or nothing had to be made.
    int MakePlayerDir_Sys();
    int WriteFile_Sys(const char* path);
    int ReadFile_Sys(const char* path);
    void WriteInt_Sys(int v);
    void WriteByte_Sys(char c);
    void WriteString_Sys(const char* s);
    int ReadInt_Sys();
    int ReadIntb_Sys();
    int ReadByte_Sys();
    char* ReadString_Sys();
    int FilePos_Sys();
    void FileSeek_Sys(int pos);
    void CloseFile_Sys();

    // ---- Sockets and HTTP (HttpSys.cpp) ----
    char webBuffer[10000] = {};
    string website_HTML;     // filtered text of the current receive chunk
    string URLGrabbed;       // payload of the last exchange
    int URLMarkerState = 0;  // 0 before the start marker, 1 inside, 2 after the end
    // A server that accepts and then stalls must not hold an exchange for
    // long: each receive waits at most URLRecvLimitMs, the whole exchange
    // (name lookup, connection and reply) URLTotalLimitMs,
    // and no more than URLMaxBytes are read from one reply.
    int URLRecvLimitMs = 5000;
    int URLTotalLimitMs = 10000;
    int URLMaxBytes = 1 << 20;
    void URLData(string host, string path);
    void URLDataOld(string host, string path);
    // The receive loop's steps, callable on their own (tests, fuzzing).
    void URLStart();
    void URLChunk(const char* bytes, int count);
    // When set, an exchange hands its finished request to this instead of
    // the network and reads the returned text as the server's reply, in
    // receives of at most the buffer's size. Lets callers of GetURL be
    // tested without sockets; the game never sets it.
    std::function<string(const string& host, const string& request)> URLTransport;
    // The same exchange on a worker thread, so the loop never waits for the
    // network. One at a time: URLDataStart returns 0 while one is in flight.
    // The worker touches nothing of this class: it gets a copy of the
    // limits and of URLTransport, and its log lines are printed by
    // URLDataFinished on the calling thread, in the order they were made.
    // URLDataFinished returns 1 once, when the exchange has ended, with its
    // payload in URLGrabbed. URLDataAbandon drops the one in flight at once
    // (its socket is shut down, the worker ends on its own and frees its
    // state); nothing of it is printed or kept.
    int URLDataStart(string host, string path);
    int URLDataBusy();
    int URLDataFinished();
    void URLDataAbandon();
    // At close: joins every exchange and lookup thread that ends within
    // waitMs (an abandoned exchange ends at once) and leaves the rest.
    void URLWorkersEnd(int waitMs);
    std::shared_ptr<HttpJob> URLJob;
    string SystemUsername();
    string ScoreServerSys();
    int OpenBrowserSys(const char* url);

    // ---- Log (Log.cpp) ----
    char TempstrSys[1024] = {};
    int DebugMessages = 0;
    // printf-style into TempstrSys; output past 1023 characters is cut.
    char* fstrSys(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void Debuglog(const char* text);
};

// Everything the log prints goes through one sink: standard output by
// default, flushed at once so that a log sent to a file or a pipe can be
// followed while the game runs; a test installs its own to record the log.
using LogSink = void (*)(const char* text);
void SetLogSink(LogSink sink);  // nullptr: standard output again
void LogWrite(const char* text);  // the text as it is, newlines included

extern VelkSys ASys;
