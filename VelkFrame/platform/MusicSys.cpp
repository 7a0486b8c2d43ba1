// Streamed music: one WAV or Ogg Vorbis file at a time through the reserved
// source 31, on a ring of 4 buffers refilled as they finish. Each service
// handles at most one block, so a tick never decodes more than one block.
#include "Audio.h"

#include "VelkSys.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include <cstdio>

int MusicStreamKind = 0;
int MusicLoop = 0;
int MusicNextBuffer = 0;
int MusicBufferTick = -3;
int MusicBufferQueued[MusicBuffers] = {};
MusicStats MusicBufferStats;
FILE* MusicFile = nullptr;
stb_vorbis* OggFile = nullptr;
long MusicFileBegin = 0;
long MusicFileEnd = 0;
float MusicStreamPitch = 1.0f;
float MusicStreamVolume = 1.0f;
float MusicStreamPan = 0.0f;
float MusicMasterVolume = 1.0f;

namespace {

// stb_vorbis works inside this one arena instead of on the heap. Only one
// stream is open at a time (every start releases the previous one first), so
// a start allocates nothing; a file whose set-up asks for more than any real
// music needs (ours takes under 200 KB) is refused instead of being handed
// the memory; and the decoder's error paths, which do not give back all they
// took from the heap on a damaged file, have nothing to leak.
alignas(16) char OggArena[2 << 20];

// The working block of a refill. It is the same every time, so a refill
// allocates nothing: the music is serviced every tick.
short MusicBlock[MusicOggBlock];
static_assert(sizeof MusicBlock >= MusicWavBlock, "a WAV block must fit the working block");

void Log(const char* text) { ASys.Debuglog(text); }

float Clamp(float v, float lo, float hi) {
    if (!(v >= lo)) return lo;  // also catches NaN
    if (v > hi) return hi;
    return v;
}

ALuint MusicSource() { return ALsource[ALMusicSource]; }

// Stops the music source and takes every buffer back, so each of them can be
// refilled for the next stream.
void EmptyQueue() {
    ALuint src = MusicSource();
    alSourceStop(src);
    ALint processed = 0;
    alGetSourcei(src, AL_BUFFERS_PROCESSED, &processed);
    for (int i = 0; i < processed && i < MusicBuffers; i++) {
        ALuint b = 0;
        alSourceUnqueueBuffers(src, 1, &b);
    }
    // A stopped source may drop its whole queue at once; this catches any
    // buffer the loop above did not see.
    alSourcei(src, AL_BUFFER, 0);
    alSourceStop(src);
    for (int i = 0; i < MusicBuffers; i++) MusicBufferQueued[i] = 0;
    alGetError();
}

void ReleaseStream() {
    if (OggFile) stb_vorbis_close(OggFile);
    OggFile = nullptr;
    if (MusicFile) std::fclose(MusicFile);
    MusicFile = nullptr;
    MusicStreamKind = 0;
}

// The common first steps of any start: the previous stream ends here even if
// the new file then fails to open.
void BeginStart(int loop) {
    EmptyQueue();
    ReleaseStream();
    MusicNextBuffer = 0;
    MusicLoop = loop;
}

void ResetStreamSettings(int kind) {
    MusicStreamPitch = 1.0f;
    MusicStreamVolume = 1.0f;
    MusicStreamPan = 0.0f;
    MusicBufferTick = -3;
    MusicNextBuffer = 0;
    MusicStreamKind = kind;
}

void ApplyStreamSettings() {
    ALuint src = MusicSource();
    alSourcef(src, AL_PITCH, MusicStreamPitch);
    alSourcef(src, AL_GAIN, MusicStreamVolume * MusicMasterVolume);
    alSource3f(src, AL_POSITION, -MusicStreamPan, 0, 0);
}

// Takes back every buffer the source has finished and returns the ring index
// of the buffer to fill next, or -1 while all four are still queued.
int FreeBuffer(ALint processed) {
    ALuint src = MusicSource();
    for (int i = 0; i < processed; i++) {
        ALuint b = 0;
        alSourceUnqueueBuffers(src, 1, &b);
        for (int k = 0; k < MusicBuffers; k++)
            if (MusicBuffer[k] == b) MusicBufferQueued[k] = 0;
    }
    for (int k = 0; k < MusicBuffers; k++) {
        int idx = (MusicNextBuffer + k) % MusicBuffers;
        if (!MusicBufferQueued[idx]) return idx;
    }
    return -1;
}

void QueueBlock(int idx, const void* data, int bytes) {
    alGetError();
    ALuint b = MusicBuffer[idx];
    alBufferData(b, MusicBufferStats.format, data, bytes, MusicBufferStats.rate);
    alSourceQueueBuffers(MusicSource(), 1, &b);
    MusicBufferQueued[idx] = 1;
    MusicNextBuffer = (idx + 1) % MusicBuffers;
    MusicBufferTick++;
    ALenum err = alGetError();
    if (err != AL_NO_ERROR) Log(ASys.fstrSys("Buffer Error %i", err));
}

// The part of a refill both kinds share: returns the buffer to fill, or -1
// when this refill has nothing to do.
int RefillBegin(int kind, ALint& state) {
    if (!AudioEnabled || MusicStreamKind != kind) return -1;
    ALuint src = MusicSource();
    ALint processed = 0;
    state = AL_STOPPED;
    alGetSourcei(src, AL_BUFFERS_PROCESSED, &processed);
    alGetSourcei(src, AL_SOURCE_STATE, &state);
    // A full queue with nothing finished: wait for the next tick.
    return FreeBuffer(processed);
}

void RefillEnd(ALint state) {
    ApplyStreamSettings();
    // The source runs dry after a long stall; its finished buffers were taken
    // back above, so playing again starts at the fresh block, not old ones.
    ALint queued = 0;
    alGetSourcei(MusicSource(), AL_BUFFERS_QUEUED, &queued);
    if (state != AL_PLAYING && queued > 0) alSourcePlay(MusicSource());
}

int ReadWavStreamHeader(FILE* f, const char* path) {
    WavFormat fmt;
    if (!ReadWavHeader(f, fmt)) {
        Log(ASys.fstrSys("Bad Wave Header %s", path));
        return 0;
    }
    if (!fmt.format) {
        Log(ASys.fstrSys("Unsupported Music Format - %s", path));
        return 0;
    }
    std::fseek(f, 0, SEEK_END);
    long fileSize = std::ftell(f);
    std::fseek(f, 12, SEEK_SET);
    // Stream only the samples of the "data" chunk: the header and any chunk
    // after the samples are never played as sound.
    std::string tag;
    int32_t size = 0;
    while (NextWavChunk(f, tag, size)) {
        long at = std::ftell(f);
        if (tag == "data") {
            if (at < 0 || long(size) > fileSize - at) {
                Log(ASys.fstrSys("Bad Wave Data Size %i", size));
                return 0;
            }
            int frameBytes = fmt.channels * fmt.bytesPerSample;
            long usable = long(size) - long(size) % frameBytes;
            if (usable <= 0) break;
            MusicFileBegin = at;
            MusicFileEnd = at + usable;
            MusicBufferStats.format = fmt.format;
            MusicBufferStats.rate = fmt.rate;
            MusicBufferStats.channels = fmt.channels;
            MusicBufferStats.frameBytes = frameBytes;
            return 1;
        }
        if (std::fseek(f, long(size) + (size & 1), SEEK_CUR) != 0) break;
    }
    Log(ASys.fstrSys("No Wave Data %s", path));
    return 0;
}

}  // namespace

void VelkSys::PlayMusic_Wav_Sys(const char* path, int loop) {
    if (!AudioEnabled) return;
    BeginStart(loop);
    FILE* f = path ? std::fopen(path, "rb") : nullptr;
    if (!f) {
        Log(fstrSys("Error Opening Wave - %s", path ? path : ""));
        return;
    }
    if (!ReadWavStreamHeader(f, path)) {
        std::fclose(f);
        return;
    }
    MusicFile = f;
    std::fseek(MusicFile, MusicFileBegin, SEEK_SET);
    ResetStreamSettings(1);
    alGetError();
    BufferMusic_Wav_Sys();
    alSourcePlay(MusicSource());
    if (alGetError() != AL_NO_ERROR) std::fputs("Error Opening WAV stream :(\n", stderr);
}

void VelkSys::PlayMusic_Ogg_Sys(const char* path, int loop) {
    if (!AudioEnabled) return;
    BeginStart(loop);
    FILE* f = path ? std::fopen(path, "rb") : nullptr;
    int err = 0;
    stb_vorbis_alloc arena = {OggArena, int(sizeof OggArena)};
    stb_vorbis* ogg = f ? stb_vorbis_open_file(f, 0, &err, &arena) : nullptr;
    if (!ogg) {
        Log("Error Opening Ogg");
        if (f) std::fclose(f);
        return;
    }
    stb_vorbis_info info = stb_vorbis_get_info(ogg);
    ALenum format = info.channels == 1 ? AL_FORMAT_MONO16 : info.channels == 2 ? AL_FORMAT_STEREO16 : 0;
    if (!format) {
        Log(fstrSys("Unsupported Music Format - %s", path));
        stb_vorbis_close(ogg);
        std::fclose(f);
        return;
    }
    MusicFile = f;
    OggFile = ogg;
    MusicBufferStats.format = format;
    MusicBufferStats.rate = int(info.sample_rate);
    MusicBufferStats.channels = info.channels;
    MusicBufferStats.frameBytes = 2 * info.channels;
    ResetStreamSettings(2);
    alGetError();
    BufferMusic_Ogg_Sys();
    alSourcePlay(MusicSource());
    if (alGetError() != AL_NO_ERROR) std::fputs("Error Opening OGG stream :(\n", stderr);
}

void VelkSys::BufferMusic_Wav_Sys() {
    ALint state = AL_STOPPED;
    int idx = RefillBegin(1, state);
    if (idx < 0) return;
    long at = std::ftell(MusicFile);
    long left = MusicFileEnd - at;
    size_t want = left < MusicWavBlock ? size_t(left > 0 ? left : 0) : size_t(MusicWavBlock);
    size_t got = want ? std::fread(MusicBlock, 1, want, MusicFile) : 0;
    // The last block of the samples is usually shorter than a full one; it is
    // played too, cut to whole frames.
    int bytes = int(got) - int(got) % MusicBufferStats.frameBytes;
    if (bytes > 0) QueueBlock(idx, MusicBlock, bytes);
    if (got < want || at + long(got) >= MusicFileEnd) {
        if (MusicLoop == 1) std::fseek(MusicFile, MusicFileBegin, SEEK_SET);
        else MusicStreamKind = 0;  // what is queued still plays out
    }
    RefillEnd(state);
}

void VelkSys::BufferMusic_Ogg_Sys() {
    ALint state = AL_STOPPED;
    int idx = RefillBegin(2, state);
    if (idx < 0) return;
    int channels = MusicBufferStats.channels;
    int frames = stb_vorbis_get_samples_short_interleaved(OggFile, channels, MusicBlock, MusicOggBlock);
    if (frames <= 0) {
        // End of the stream (or a part it cannot decode): start over, or end.
        if (MusicLoop == 1) {
            stb_vorbis_seek_start(OggFile);
            frames = stb_vorbis_get_samples_short_interleaved(OggFile, channels, MusicBlock, MusicOggBlock);
            // A stream with nothing to decode from its start would loop on
            // nothing for ever.
            if (frames <= 0) MusicStreamKind = 0;
        } else {
            MusicStreamKind = 0;
        }
    }
    if (frames > 0) QueueBlock(idx, MusicBlock, frames * channels * 2);
    RefillEnd(state);
}

void VelkSys::StopMusicSys() {
    MusicNextBuffer = 0;
    ReleaseStream();
    if (!AudioEnabled) return;
    EmptyQueue();
}

void VelkSys::HandleMusicSys() {
    if (!AudioEnabled) return;
    if (MusicStreamKind == 1) BufferMusic_Wav_Sys();
    else if (MusicStreamKind == 2) BufferMusic_Ogg_Sys();
    // Also after a stream that plays once has read its last block, so the
    // volume setting still reaches the part that is playing out.
    ApplyStreamSettings();
}

void VelkSys::MusicPitchSys(float pitch) { MusicStreamPitch = Clamp(pitch, 0.25f, 4.0f); }
void VelkSys::MusicVolumeSys(float volume) { MusicStreamVolume = Clamp(volume, 0.0f, 1.0f); }
void VelkSys::MusicPanSys(float pan) { MusicStreamPan = Clamp(pan, -1.0f, 1.0f); }
void VelkSys::MusicMasterSys(float volume) { MusicMasterVolume = Clamp(volume, 0.0f, 1.0f); }
