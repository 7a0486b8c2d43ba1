// The OpenAL device, the pool of 32 sources and the 105 sound-effect slots.
//
// Effects are loaded whole at load time so that starting one costs no file
// access and no allocation; they play on sources 0..30 in strict rotation,
// which needs no search for a free source at the price of cutting the oldest
// effect when 32 start within one effect's length.
#include "Audio.h"

#include "VelkSys.h"

#include <cstdlib>
#include <cstring>

ALCdevice* ALdev = nullptr;
ALCcontext* ALctx = nullptr;
int AudioEnabled = 0;
ALuint ALsource[ALSourceCount] = {};
int ALChannel = 0;
int ALsourcebuffer[ALSourceCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                     -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
ALuint ALbuffer[SoundSlots] = {};
int ALbufferActive[SoundSlots] = {};
int32_t SFXData[SoundSlots][10] = {};
ALuint MusicBuffer[MusicBuffers] = {};

namespace {

constexpr int ShortRead = -37171;

void Log(const char* text) { ASys.Debuglog(text); }

template <typename T>
T Clamp(T v, T lo, T hi) {
    // NaN compares false both ways; treat it as the low end so OpenAL never
    // sees it.
    if (!(v >= lo)) return lo;
    if (v > hi) return hi;
    return v;
}

long FileSize(FILE* f) {
    long here = std::ftell(f);
    if (here < 0 || std::fseek(f, 0, SEEK_END) != 0) return -1;
    long size = std::ftell(f);
    std::fseek(f, here, SEEK_SET);
    return size;
}

}  // namespace

// ---- Little-endian readers ----

std::string readTag(FILE* f) {
    char b[4];
    if (std::fread(b, 1, 4, f) != 4) return std::string();
    return std::string(b, 4);
}

int readInt(FILE* f) {
    unsigned char b[4];
    if (std::fread(b, 1, 4, f) != 4) return ShortRead;
    uint32_t v = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return int32_t(v);
}

int readShort(FILE* f) {
    unsigned char b[2];
    if (std::fread(b, 1, 2, f) != 2) return ShortRead;
    return int(b[0]) | int(b[1]) << 8;
}

void skipBytes(int n, FILE* f) {
    if (n > 0) std::fseek(f, n, SEEK_CUR);
}

ALenum WavFormatFor(int channels, int bytesPerSample) {
    if (channels == 1 && bytesPerSample == 1) return AL_FORMAT_MONO8;
    if (channels == 2 && bytesPerSample == 1) return AL_FORMAT_STEREO8;
    if (channels == 1 && bytesPerSample == 2) return AL_FORMAT_MONO16;
    if (channels == 2 && bytesPerSample == 2) return AL_FORMAT_STEREO16;
    return 0;
}

int ReadWavHeader(FILE* f, WavFormat& fmt) {
    fmt = WavFormat();
    if (readTag(f) != "RIFF") return 0;
    if (readInt(f) == ShortRead) return 0;  // the RIFF size is not needed
    if (readTag(f) != "WAVE") return 0;
    if (readTag(f) != "fmt ") return 0;
    int chunk = readInt(f);
    // A format chunk shorter than 16 bytes does not hold the fields below;
    // reading them anyway would take the next chunk's bytes for them.
    if (chunk < 16) return 0;
    if (readShort(f) != 1) return 0;  // PCM only
    int channels = readShort(f);
    int rate = readInt(f);
    int byteRate = readInt(f);
    int align = readShort(f);
    int bits = readShort(f);
    if (channels == ShortRead || rate == ShortRead || byteRate == ShortRead || align == ShortRead ||
        bits == ShortRead)
        return 0;
    fmt.channels = channels;
    fmt.rate = rate;
    fmt.bytesPerSample = bits / 8;
    // No channels or no whole byte per sample: there is nothing to play.
    if (fmt.channels * fmt.bytesPerSample == 0) return 0;
    fmt.format = WavFormatFor(fmt.channels, fmt.bytesPerSample);
    // RIFF pads a chunk of odd size with one byte.
    skipBytes(chunk - 16 + (chunk & 1), f);
    return 1;
}

int NextWavChunk(FILE* f, std::string& tag, int32_t& size) {
    tag = readTag(f);
    if (tag.empty()) return 0;
    size = readInt(f);
    if (size == ShortRead || size < 0) return 0;
    return 1;
}

// ---- Start-up and shut-down ----

void VelkSys::AudioInit() {
    AudioEnabled = 0;
    ALChannel = 0;
    for (int i = 0; i < ALSourceCount; i++) ALsourcebuffer[i] = -1;
    ALdev = alcOpenDevice(nullptr);
    if (!ALdev) {
        Log("Audio Device Error");
        return;
    }
    ALctx = alcCreateContext(ALdev, nullptr);
    if (!ALctx || !alcMakeContextCurrent(ALctx)) {
        Log("Audio Context Issue");
        // Without a context the device is of no use: let it go now so that
        // shut-down has nothing half-open to deal with.
        if (ALctx) alcDestroyContext(ALctx);
        alcCloseDevice(ALdev);
        ALctx = nullptr;
        ALdev = nullptr;
        return;
    }
    Log("OpenAL Audio Engaged!");
    AudioEnabled = 1;
    alGetError();
    for (int i = 0; i < ALSourceCount; i++) alGenSources(1, &ALsource[i]);
    for (int i = 0; i < MusicBuffers; i++) alGenBuffers(1, &MusicBuffer[i]);
    if (alGetError() != AL_NO_ERROR) {
        Log("Error with Audio Buffers");
        AudioEnabled = 0;
    }
    // With "at" along +z and "up" along +y, +x lies to the listener's left:
    // an effect at x = -pan is heard on the right for a positive pan.
    ALfloat orientation[6] = {0, 0, 1, 0, 1, 0};
    alListener3f(AL_POSITION, 0, 0, 1);
    alListener3f(AL_VELOCITY, 0, 0, 0);
    alListenerfv(AL_ORIENTATION, orientation);
}

void VelkSys::AudioClose() {
    Log("Closing OpenAL Audio");
    if (!ALctx) return;
    // The stream's file and decoder go with it.
    StopMusicSys();
    for (int i = 0; i < ALSourceCount; i++) {
        alSourceStop(ALsource[i]);
        alSourcei(ALsource[i], AL_BUFFER, 0);
    }
    alDeleteSources(ALSourceCount, ALsource);
    for (int i = 0; i < SoundSlots; i++) {
        if (ALbufferActive[i] == 1) {
            alDeleteBuffers(1, &ALbuffer[i]);
            ALbufferActive[i] = 0;
        }
    }
    alDeleteBuffers(MusicBuffers, MusicBuffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(ALctx);
    alcCloseDevice(ALdev);
    ALctx = nullptr;
    ALdev = nullptr;
    AudioEnabled = 0;
}

// ---- Effects ----

void VelkSys::GetWAV(int slot, const char* path) {
    if (slot < 0 || slot >= SoundSlots) {
        Log(fstrSys("Sound Slot %i Refused", slot));
        return;
    }
    if (!AudioEnabled) return;
    alGetError();
    for (int i = 0; i < ALSourceCount; i++) {
        if (ALsourcebuffer[i] != slot) continue;
        Log(fstrSys("Freeing Buffer %i", i));
        alSourceStop(ALsource[i]);
        ALsourcebuffer[i] = -1;
        alSourcei(ALsource[i], AL_BUFFER, 0);
        ALenum err = alGetError();
        if (err != AL_NO_ERROR) Log(fstrSys("Source->Buffer Error %i", err));
    }
    if (ALbufferActive[slot] == 1) {
        alDeleteBuffers(1, &ALbuffer[slot]);
        ALbufferActive[slot] = 0;
        ALenum err = alGetError();
        if (err != AL_NO_ERROR) Log(fstrSys("Delete Buffer Error %i", err));
    }
    std::memset(SFXData[slot], 0, sizeof SFXData[slot]);
    alGenBuffers(1, &ALbuffer[slot]);
    ALbufferActive[slot] = 1;
    ALenum err = alGetError();
    if (err != AL_NO_ERROR) Log(fstrSys("Generate Buffer Error %i", err));

    FILE* f = path ? std::fopen(path, "rb") : nullptr;
    if (!f) {
        Log("Error Opening Wave");
        Log(fstrSys("    Cannot open %s", path ? path : "(no path)"));
        return;
    }
    WavFormat fmt;
    if (!ReadWavHeader(f, fmt)) {
        Log(fstrSys("Bad Wave Header %s", path));
        std::fclose(f);
        return;
    }
    long fileSize = FileSize(f);
    int sawData = 0;
    std::string tag;
    int32_t size = 0;
    while (NextWavChunk(f, tag, size)) {
        long at = std::ftell(f);
        if (tag != "data") {
            // Odd-sized chunks carry a pad byte.
            if (std::fseek(f, long(size) + (size & 1), SEEK_CUR) != 0) break;
            continue;
        }
        sawData = 1;
        // A size beyond the end of the file is a damaged or cut-off file:
        // never allocate more than the file can hold.
        if (at < 0 || fileSize < 0 || long(size) > fileSize - at) {
            Log(fstrSys("Bad Wave Data Size %i", size));
            break;
        }
        int frameBytes = fmt.channels * fmt.bytesPerSample;
        // OpenAL takes whole sample frames only.
        int32_t usable = size - size % frameBytes;
        char* data = static_cast<char*>(std::malloc(size > 0 ? size : 1));
        if (data && std::fread(data, 1, size, f) == size_t(size)) {
            SFXData[slot][SFXBytes] = usable;
            SFXData[slot][SFXFrames] = usable / frameBytes;
            SFXData[slot][SFXChannels] = fmt.channels;
            SFXData[slot][SFXBytesPerSample] = fmt.bytesPerSample;
            SFXData[slot][SFXRate] = fmt.rate;
            alBufferData(ALbuffer[slot], fmt.format, data, usable, fmt.rate);
            Log(fstrSys("     Load %i bytes", usable));
            err = alGetError();
            if (err != AL_NO_ERROR) Log(fstrSys("Post Error %i", err));
        }
        std::free(data);
        if (size & 1) skipBytes(1, f);
    }
    if (!sawData) Log(fstrSys("No Wave Data %s", path));
    std::fclose(f);
}

void VelkSys::PlayWAV(int slot, float pitch, float volume, float pan, int loop) {
    if (slot < 0 || slot >= SoundSlots) return;
    if (!AudioEnabled || ALbufferActive[slot] != 1) return;
    ALChannel = (ALChannel + 1) % ALEffectSources;
    ALuint src = ALsource[ALChannel];
    ALsourcebuffer[ALChannel] = slot;
    alSourceStop(src);
    alSourcei(src, AL_BUFFER, ALint(ALbuffer[slot]));
    alSourcef(src, AL_PITCH, Clamp(pitch, 0.25f, 16.0f));
    alSourcef(src, AL_GAIN, Clamp(volume, 0.0f, 1.0f));
    alSource3f(src, AL_POSITION, -Clamp(pan, -1.0f, 1.0f), 0, 0);
    alSourcei(src, AL_LOOPING, loop == 1 ? AL_TRUE : AL_FALSE);
    alSourcePlay(src);
}
