// Music as the game sees it: one file at a time from the audio directory,
// kept flowing by MusicHandler once per tick.
#include "VelkCore.h"
#include "VelkSys.h"

namespace {

bool EndsWith(const string& name, const char* a, const char* b, const char* c) {
    if (name.size() < 4) return false;
    string ext = name.substr(name.size() - 4);
    return ext == a || ext == b || ext == c;
}

}  // namespace

void VelkCore::PlayMusic(string name) { PlayMusic(name, 1); }

void VelkCore::PlayMusic(string name, int loop) {
    for (char& c : name)
        if (c == '\\') c = '/';
    string path = string(home) + "/Data/" + std::to_string(GameNum) + "/audio/" + name;
    // The kind of stream follows the extension; anything else is no music
    // file and leaves the current music playing.
    if (EndsWith(name, ".ogg", ".Ogg", ".OGG")) ASys.PlayMusic_Ogg_Sys(path.c_str(), loop);
    else if (EndsWith(name, ".wav", ".Wav", ".WAV")) ASys.PlayMusic_Wav_Sys(path.c_str(), loop);
}

void VelkCore::StopMusic() { ASys.StopMusicSys(); }

void VelkCore::MusicHandler() {
    ASys.MusicMasterSys(MusicVol);
    ASys.HandleMusicSys();
}

void VelkCore::MusicPitch(float pitch) { ASys.MusicPitchSys(pitch); }
void VelkCore::MusicVolume(float volume) { ASys.MusicVolumeSys(volume); }
void VelkCore::MusicPan(float pan) { ASys.MusicPanSys(pan); }
