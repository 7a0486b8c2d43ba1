// The settings file and the save file through MyGame::Load. The input is
// both files one after the other: its first 4496 bytes (or all of it, when
// shorter) are "Settings.sav", the rest, if any, the save file. With no rest
// there is no save file at all.
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#include "FuzzFile.h"
#include "MyGame.h"
#include "ScoreProtocol.h"
#include "VelkSys.h"

extern MyGame ThisGame;

namespace {

const size_t kSettingsSize = 4496;
std::string dir;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Load sends the scores of a named player: the exchange gets no answer
    // here, without any socket. Nothing reads the reply; while the first
    // exchange is in flight later records only wait, so none pile up.
    setenv("QUELLOR_SCORE_SERVER", "127.0.0.1:9", 1);
    ASys.URLTransport = [](const std::string&, const std::string&) { return std::string(); };
    dir = FuzzPath("home");
    mkdir(dir.c_str(), 0700);
    std::strcpy(ThisGame.home, dir.c_str());
    ThisGame.GameNum = 558;
    ThisGame.SetKeyword(kQuellorKeyword);
    ThisGame.SetTitle("Tiny Quellor");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Launch's defaults before every load.
    std::memset(ThisGame.Settings, 0, sizeof ThisGame.Settings);
    for (int64_t& v : ThisGame.ScoreTable) v = 0;
    ThisGame.Settings[Setting::SfxVolume] = 7;
    ThisGame.Settings[Setting::MusicVolume] = 7;
    ThisGame.Settings[Setting::Path] = 2;
    ThisGame.KeyDefaults();

    const size_t settings = size < kSettingsSize ? size : kSettingsSize;
    const std::string save = dir + "/" + ThisGame.SaveFileName();
    if (!PutFile(dir + "/Settings.sav", data, settings)) return 0;
    if (size > settings) {
        if (!PutFile(save, data + settings, size - settings)) return 0;
    } else {
        std::remove(save.c_str());
    }
    ThisGame.Load();

    // What the rest of the game relies on, whatever the files held.
    const int* s = ThisGame.Settings;
    for (int entry : {Setting::SfxVolume, Setting::MusicVolume, Setting::Overscan})
        if (s[entry] < 0 || s[entry] > 10) __builtin_trap();
    if (s[Setting::Path] < 1 || s[Setting::Path] > 3 || s[Setting::GamesStarted] < 0) __builtin_trap();
    if (s[Setting::UserIdDate] == 0 && s[Setting::UserIdTime] == 0 && s[Setting::UserIdRandom] == 0) __builtin_trap();
    return 0;
}
