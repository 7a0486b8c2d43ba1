// Sound effects as the game sees them: numbered slots loaded from the audio
// directory of the game's data, played with the player's effects volume.
#include "CoreGlobals.h"
#include "VelkCore.h"
#include "VelkSys.h"

#include <cstdio>

namespace {

// "name.wav", "name.Wav" or "name.WAV".
bool HasWavExtension(const string& name) {
    if (name.size() < 4) return false;
    string ext = name.substr(name.size() - 4);
    return ext == ".wav" || ext == ".Wav" || ext == ".WAV";
}

}  // namespace

void (*SoundAsked)(int slot, float pitch) = nullptr;

void VelkCore::LoadSFX(int n) {
    Debuglog(ASys.fstrSys("Load SFX   : %i", n));
    char file[16];
    std::snprintf(file, sizeof file, "%02i.wav", n);
    string path = string(home) + "/Data/" + std::to_string(GameNum) + "/audio/" + file;
    ASys.GetWAV(n, path.c_str());
}

void VelkCore::LoadSFX(int slot, string name) {
    Debuglog(ASys.fstrSys("Load Wave %s to %i", name.c_str(), slot));
    for (char& c : name)
        if (c == '\\') c = '/';
    string path = string(home) + "/Data/" + std::to_string(GameNum) + "/audio/" + name;
    if (!HasWavExtension(name)) path += ".wav";
    ASys.GetWAV(slot, path.c_str());
}

// The plain form varies the pitch a little so a sound repeated often does not
// drone; the variation comes from the time stream, so it never disturbs the
// seeded stream that levels are built from.
void VelkCore::PlaySFX(int slot) { PlaySFX(slot, tRnd(0.8f, 1.2f), 1, 0, 0); }

void VelkCore::PlaySFX(int slot, float pitch) { PlaySFX(slot, pitch, 1, 0, 0); }

void VelkCore::PlaySFX(int slot, float pitch, float vol) { PlaySFX(slot, pitch, vol, 0, 0); }

void VelkCore::PlaySFX(int slot, float pitch, float vol, float pan) { PlaySFX(slot, pitch, vol, pan, 0); }

void VelkCore::PlaySFX(int slot, float pitch, float vol, float pan, int loop) {
    if (SoundAsked) SoundAsked(slot, pitch);
    ASys.PlayWAV(slot, pitch, SFXVol * vol, pan, loop);
}
