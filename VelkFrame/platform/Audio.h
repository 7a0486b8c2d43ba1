// Audio globals of the platform layer: the OpenAL device, the 32 sources, the
// 105 sound slots and the state of the one music stream. They sit beside
// ASys rather than inside it so that tests and the audio code can reach them
// without the rest of the platform tables.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <cstdint>
#include <cstdio>
#include <string>

struct stb_vorbis;

// ---- Device, sources and sound slots (AudioSys.cpp) ----
constexpr int ALSourceCount = 32;   // sources 0..30 play effects, 31 plays music
constexpr int ALEffectSources = 31;
constexpr int ALMusicSource = 31;
constexpr int SoundSlots = 105;     // effect slots 0..104
constexpr int MusicBuffers = 4;     // the music stream's ring of buffers

extern ALCdevice* ALdev;
extern ALCcontext* ALctx;
extern int AudioEnabled;            // 1 once device, context, sources and buffers exist
extern ALuint ALsource[ALSourceCount];
extern int ALChannel;               // effect source used last (the first effect plays on 1)
extern int ALsourcebuffer[ALSourceCount];  // slot each effect source last played, -1 none
extern ALuint ALbuffer[SoundSlots];
extern int ALbufferActive[SoundSlots];
// Per slot: bytes, sample frames, channels, bytes per sample, sample rate;
// the last five entries are spare.
enum { SFXBytes = 0, SFXFrames, SFXChannels, SFXBytesPerSample, SFXRate };
extern int32_t SFXData[SoundSlots][10];
extern ALuint MusicBuffer[MusicBuffers];

// Little-endian readers shared by the effect loader and the music stream.
std::string readTag(FILE* f);      // 4 bytes as text, "" on a short read
int readInt(FILE* f);              // signed 32-bit, -37171 on a short read
int readShort(FILE* f);            // unsigned 16-bit, -37171 on a short read
void skipBytes(int n, FILE* f);

// What a WAV's header says about its samples.
struct WavFormat {
    int channels = 0;
    int rate = 0;
    int bytesPerSample = 0;
    ALenum format = 0;   // 0 when OpenAL has no format for it (24-bit, 3 channels...)
};
// Reads "RIFF" size "WAVE" and the "fmt " chunk, leaving the file just past
// it. Returns 1 when the header is whole and describes PCM samples with at
// least one channel and one byte per sample.
int ReadWavHeader(FILE* f, WavFormat& fmt);
// Steps to the next chunk header. Returns 1 with its tag and size, the file
// left at the chunk's first byte; 0 at the end of the file or on a chunk
// size that cannot be real (negative).
int NextWavChunk(FILE* f, std::string& tag, int32_t& size);
// OpenAL format for a channel count and sample width, 0 for none.
ALenum WavFormatFor(int channels, int bytesPerSample);

// ---- Music stream (MusicSys.cpp) ----
constexpr int MusicWavBlock = 16384;   // bytes read per WAV refill
constexpr int MusicOggBlock = 16384;   // 16-bit samples decoded per Ogg refill

struct MusicStats {
    ALenum format = 0;
    int rate = 0;
    int channels = 0;
    int frameBytes = 0;   // bytes of one sample frame (WAV)
};

extern int MusicStreamKind;            // 0 none, 1 WAV, 2 Ogg
extern int MusicLoop;
extern int MusicNextBuffer;            // ring index of the next refill
extern int MusicBufferTick;            // buffers queued since the start, from -3
extern int MusicBufferQueued[MusicBuffers];  // 1 while that buffer is on the source
extern MusicStats MusicBufferStats;
extern FILE* MusicFile;
extern stb_vorbis* OggFile;
extern long MusicFileBegin;            // first byte of the WAV's samples
extern long MusicFileEnd;              // one past the last whole frame of them
extern float MusicStreamPitch;         // 0.25 .. 4
extern float MusicStreamVolume;        // 0 .. 1
extern float MusicStreamPan;           // -1 .. 1
extern float MusicMasterVolume;        // the player's music volume, 0 .. 1
