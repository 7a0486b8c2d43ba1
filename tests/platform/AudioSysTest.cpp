// The audio device and sound effects, checked against what OpenAL Soft's wave
// writer captured of the mixed output (each test runs in its own process, so
// each opens its own device).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "Audio.h"
#include "AudioFixtures.h"
#include "LogRecorder.h"
#include "VelkSys.h"

using namespace audiotest;

namespace {

// Distances in the capture are turned into seconds by dividing by this rate, e.g. 5512 samples /
// 22050 ≈ 0.25 s.
constexpr int OutRate = 22050;  // the capture's rate

// Returns only what was logged while fn ran. The tests pass capture-less lambdas, which convert to
// this plain function pointer.
std::string Logged(void (*fn)()) {
    StartLog();
    fn();
    return TakeLog();
}

// ---- Start-up and shut-down ----

TEST(AudioDevice, NullDriverStartsSourcesBuffersAndListener) {
    // Selects OpenAL Soft's null backend, so a device opens without any sound hardware and no
    // capture is needed.
    setenv("ALSOFT_DRIVERS", "null", 1);
    std::string log = Logged([] { ASys.AudioInit(); });
    EXPECT_NE(log.find("OpenAL Audio Engaged!"), std::string::npos) << log;
    // An assert rather than an expect, because the reads below need the sources and buffers that
    // exist only after a successful start.
    ASSERT_EQ(AudioEnabled, 1);
    // Each source must be valid and differ from every earlier one (a pairwise check). Each must
    // also start with -1 as its slot, the value later tests see on a source that holds no slot's
    // buffer.
    for (int i = 0; i < ALSourceCount; i++) {
        EXPECT_TRUE(alIsSource(ALsource[i])) << i;
        for (int k = 0; k < i; k++) EXPECT_NE(ALsource[i], ALsource[k]);
        EXPECT_EQ(ALsourcebuffer[i], -1);
    }
    for (int i = 0; i < MusicBuffers; i++) EXPECT_TRUE(alIsBuffer(MusicBuffer[i])) << i;
    // The listener must sit at z = 1, with its at-vector (0,0,1) and up-vector (0,1,0).
    ALfloat pos[3], orient[6];
    alGetListenerfv(AL_POSITION, pos);
    alGetListenerfv(AL_ORIENTATION, orient);
    EXPECT_EQ(pos[2], 1.0f);
    const ALfloat want[6] = {0, 0, 1, 0, 1, 0};
    for (int i = 0; i < 6; i++) EXPECT_EQ(orient[i], want[i]) << i;

    // Closing must log, clear AudioEnabled and drop the device pointer, whether or not anything
    // was played.
    log = Logged([] { ASys.AudioClose(); });
    EXPECT_NE(log.find("Closing OpenAL Audio"), std::string::npos);
    EXPECT_EQ(AudioEnabled, 0);
    EXPECT_EQ(ALdev, nullptr);
}

// With no device every call must be harmless and silent.
TEST(AudioDevice, NoDeviceLeavesAudioOffAndEveryCallHarmless) {
    setenv("ALSOFT_DRIVERS", "none", 1);  // no backend of that name: nothing opens
    // The files exist, so any refusal below comes from the missing device and not from a missing
    // file.
    std::string dir = MakeTempDir();
    WriteFile(dir + "/a.wav", Wav(1, OutRate, 16, Tone(2000, 1, 16, OutRate, 440, 0.5)));
    WriteFile(dir + "/m.wav", Wav(1, OutRate, 16, Tone(40000, 1, 16, OutRate, 440, 0.5)));
    std::string log = Logged([] { ASys.AudioInit(); });
    EXPECT_NE(log.find("Audio Device Error"), std::string::npos) << log;
    EXPECT_EQ(AudioEnabled, 0);
    // Loading without a device must leave the slot inactive.
    ASys.GetWAV(1, (dir + "/a.wav").c_str());
    EXPECT_EQ(ALbufferActive[1], 0);
    // Plays, music starts, ticks and stops follow with no device. Passing means none of them
    // crashed.
    ASys.PlayWAV(1, 1, 1, 0, 1);
    ASys.PlayMusic_Wav_Sys((dir + "/m.wav").c_str(), 1);
    // none.ogg is never written, so this also covers a missing music file.
    ASys.PlayMusic_Ogg_Sys((dir + "/none.ogg").c_str(), 1);
    // 0 here means no music stream was started by either call.
    EXPECT_EQ(MusicStreamKind, 0);
    ASys.HandleMusicSys();
    ASys.StopMusicSys();
    log = Logged([] { ASys.AudioClose(); });
    EXPECT_NE(log.find("Closing OpenAL Audio"), std::string::npos);
}

// ---- Effects heard in the capture ----

struct FormatCase {
    const char* name;
    int channels;
    int bits;
    int rate;
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class EffectFormat : public testing::TestWithParam<FormatCase> {};

TEST_P(EffectFormat, PlaysForItsLengthAtItsLevel) {
    const FormatCase& c = GetParam();
    std::string dir = MakeTempDir();
    // UseWaveCapture gives the path of the file that the mixed output is read back from after the
    // device closes.
    std::string capture = UseWaveCapture(dir);
    // Integer division: 22050 / 4 = 5512 frames and 44100 / 4 = 11025 frames, both a quarter of a
    // second at their own rate.
    const int frames = c.rate / 4;  // a quarter of a second
    std::string data = Tone(frames, c.channels, c.bits, c.rate, 440, 0.5);
    WriteFile(dir + "/e.wav", Wav(c.channels, c.rate, c.bits, data));

    ASys.AudioInit();
    ASSERT_EQ(AudioEnabled, 1);
    // The load must record the header's figures in SFXData. For Stereo16 that is 11025 frames × 2
    // channels × 2 bytes = 44100 bytes.
    ASys.GetWAV(7, (dir + "/e.wav").c_str());
    EXPECT_EQ(ALbufferActive[7], 1);
    EXPECT_EQ(SFXData[7][SFXBytes], int(data.size()));
    EXPECT_EQ(SFXData[7][SFXFrames], frames);
    EXPECT_EQ(SFXData[7][SFXChannels], c.channels);
    EXPECT_EQ(SFXData[7][SFXBytesPerSample], c.bits / 8);
    EXPECT_EQ(SFXData[7][SFXRate], c.rate);
    // The pause leaves quiet capture ahead of the effect, which the check for silence before its
    // start reads.
    SleepMs(150);
    ASys.PlayWAV(7, 1.0f, 1.0f, 0.0f, 0);
    // Longer than the 0.25 s effect, so it has ended before the device closes.
    SleepMs(500);
    ASys.AudioClose();

    std::vector<int16_t> s = ReadCapture(capture);
    // 2000 is the level that separates the tone from silence. The first and last samples above it
    // bound the effect.
    long on = FirstLoud(s, 2000);
    long off = LastLoud(s, 2000);
    ASSERT_GE(on, 0) << "nothing was heard";
    // When it starts in the capture depends on how the shared machine
    // schedules the mixer; how long it lasts does not.
    EXPECT_NEAR((off - on) / double(OutRate), 0.25, 0.01);
    // Nothing before the effect, and a sine of half the full scale in it.
    EXPECT_LT(Rms(s, 0, on - 50), 50);
    // A sine at half scale has an RMS of 0.5 × 32767 × 0.707 ≈ 11583. The test asks for 60% of
    // that, about 6950.
    EXPECT_GT(Rms(s, on, off), 0.5 * 32767 * 0.707 * 0.6);
}

// Stereo16 runs at 44100, twice the capture rate, so that case also passes through resampling to
// the output rate.
INSTANTIATE_TEST_SUITE_P(Wav, EffectFormat,
                         testing::Values(FormatCase{"Mono8", 1, 8, 22050}, FormatCase{"Mono16", 1, 16, 22050},
                                         FormatCase{"Stereo8", 2, 8, 22050},
                                         FormatCase{"Stereo16", 2, 16, 44100}),
                         [](const testing::TestParamInfo<FormatCase>& i) { return std::string(i.param.name); });

// A mono 16-bit effect at the output rate comes out sample for sample.
TEST(Effects, SixteenBitMonoIsHeardExactly) {
    std::string dir = MakeTempDir();
    std::string capture = UseWaveCapture(dir);
    // The ramp is compared sample for sample, so any change of gain, rate or position shows as a
    // nonzero difference.
    std::vector<int16_t> ramp = Ramp(4000);
    WriteFile(dir + "/r.wav", Wav(1, OutRate, 16, Pcm16(ramp)));
    ASys.AudioInit();
    ASys.GetWAV(0, (dir + "/r.wav").c_str());
    SleepMs(100);
    ASys.PlayWAV(0, 1, 1, 0, 0);
    SleepMs(400);
    ASys.AudioClose();
    std::vector<int16_t> s = ReadCapture(capture);
    // A low threshold of 100, so the start found is as close to the ramp's first sample as the
    // data allows.
    long on = FirstLoud(s, 100);
    ASSERT_GE(on, 0);
    long start = on;
    int worst = 0;
    // The worst absolute difference over all 4000 samples, with the ramp aligned on the first loud
    // sample.
    for (int i = 0; i < 4000; i++) worst = std::max(worst, std::abs(s[start + i] - ramp[i]));
    EXPECT_EQ(worst, 0);
}

TEST(Effects, PanMovesTheSoundAndIsClamped) {
    std::string dir = MakeTempDir();
    // The capture is read below as two interleaved channels, split by Channel.
    std::string capture = UseWaveCapture(dir, true);
    // OutRate / 5 = 4410 frames, i.e. 0.2 s.
    WriteFile(dir + "/t.wav", Wav(1, OutRate, 16, Tone(OutRate / 5, 1, 16, OutRate, 440, 0.5)));
    ASys.AudioInit();
    ASys.GetWAV(2, (dir + "/t.wav").c_str());
    // 5 lies outside -1…1 and must behave exactly like 1.
    const float pans[3] = {1.0f, -1.0f, 5.0f};
    for (float pan : pans) {
        // 100 ms before and 300 ms after each 0.2 s play keep the three effects apart in the
        // capture.
        SleepMs(100);
        ASys.PlayWAV(2, 1, 1, pan, 0);
        SleepMs(300);
    }
    ASys.AudioClose();
    std::vector<int16_t> s = ReadCapture(capture);
    std::vector<int16_t> left = Channel(s, 2, 0), right = Channel(s, 2, 1);
    std::vector<int16_t> mono(left.size());
    // The louder of the two channels, so the start of each effect is found whichever side it was
    // panned to.
    for (size_t i = 0; i < left.size(); i++) mono[i] = int16_t(std::max(std::abs(left[i]), std::abs(right[i])));
    double ratio[3] = {};
    size_t from = 0;
    for (int k = 0; k < 3; k++) {
        long on = FirstLoud(mono, 1000, from);
        ASSERT_GE(on, 0) << "effect " << k << " not heard";
        // 4410 - 100 = 4310 samples past the start stays inside the 0.2 s effect.
        size_t end = on + OutRate / 5 - 100;
        // The right-to-left RMS ratio. The floor of 1.0 avoids dividing by a silent left channel.
        ratio[k] = Rms(right, on, end) / std::max(1.0, Rms(left, on, end));
        // The search for the next effect starts 2000 samples past this one's end.
        from = on + OutRate / 5 + 2000;
    }
    EXPECT_GT(ratio[0], 2.0) << "pan 1 is on the right";
    EXPECT_LT(ratio[1], 0.5) << "pan -1 is on the left";
    EXPECT_NEAR(ratio[2], ratio[0], 0.01) << "pan 5 is pan 1";
}

// Thirty-two effects in one tick: the 32nd reuses the first one's source and
// cuts it off.
TEST(Effects, ThirtyTwoPlaysRotateBackToTheFirstSource) {
    std::string dir = MakeTempDir();
    std::string capture = UseWaveCapture(dir);
    WriteFile(dir + "/long.wav", Wav(1, OutRate, 16, Tone(OutRate, 1, 16, OutRate, 440, 0.5)));
    // 2000 zero bytes make 1000 silent frames. The filler plays move the source counter round
    // without adding anything to the capture.
    WriteFile(dir + "/quiet.wav", Wav(1, OutRate, 16, std::string(2000, '\0')));
    WriteFile(dir + "/short.wav", Wav(1, OutRate, 16, Tone(OutRate / 5, 1, 16, OutRate, 660, 0.5)));
    ASys.AudioInit();
    ASys.GetWAV(1, (dir + "/long.wav").c_str());
    ASys.GetWAV(2, (dir + "/quiet.wav").c_str());
    ASys.GetWAV(3, (dir + "/short.wav").c_str());
    SleepMs(100);
    ASys.PlayWAV(1, 1, 1, 0, 0);
    // ALChannel holds the index of the source the last play used.
    EXPECT_EQ(ALChannel, 1) << "the first effect plays on source 1";
    // After these 30 plays the counter has come round to 0. The next play lands on source 1 again,
    // where the one-second tone is still sounding.
    for (int i = 0; i < 30; i++) ASys.PlayWAV(2, 1, 1, 0, 0);
    EXPECT_EQ(ALChannel, 0);
    ASys.PlayWAV(3, 1, 1, 0, 0);
    EXPECT_EQ(ALChannel, 1);
    // Source 1 must now hold slot 3, and OpenAL must report slot 3's buffer bound to it.
    EXPECT_EQ(ALsourcebuffer[1], 3);
    ALint buffer = 0;
    alGetSourcei(ALsource[1], AL_BUFFER, &buffer);
    EXPECT_EQ(ALuint(buffer), ALbuffer[3]);
    // Longer than the one-second tone, so a tone that had not been cut would show in the capture.
    SleepMs(1300);
    ASys.AudioClose();
    std::vector<int16_t> s = ReadCapture(capture);
    long on = FirstLoud(s, 1000), off = LastLoud(s, 1000);
    ASSERT_GE(on, 0);
    // Only the short effect is heard: the one-second one was cut at once.
    EXPECT_NEAR((off - on) / double(OutRate), 0.2, 0.02);
}

TEST(Effects, SettingsAreClampedOnTheSource) {
    // Only the source's settings are read back, so the null backend is enough.
    setenv("ALSOFT_DRIVERS", "null", 1);
    std::string dir = MakeTempDir();
    WriteFile(dir + "/t.wav", Wav(1, OutRate, 16, Tone(2000, 1, 16, OutRate, 440, 0.5)));
    ASys.AudioInit();
    ASys.GetWAV(4, (dir + "/t.wav").c_str());
    struct Case {
        float pitch, volume, pan;
        int loop;
        float wantPitch, wantGain, wantX;
        int wantLoop;
    };
    // The rules these cases check: pitch is kept within 0.25…16, gain within 0…1, pan within -1…1
    // and set as x = -pan, and looping is on only for a loop value of 1.
    const Case cases[] = {
        {1.0f, 0.5f, 0.25f, 0, 1.0f, 0.5f, -0.25f, 0},   // in range: as given, x = -pan
        {0.1f, 2.0f, 5.0f, 1, 0.25f, 1.0f, -1.0f, 1},    // low pitch, loud, far right, looping
        {40.0f, -1.0f, -5.0f, 2, 16.0f, 0.0f, 1.0f, 0},  // high pitch, negative volume, far left; only 1 loops
    };
    for (const Case& c : cases) {
        ASys.PlayWAV(4, c.pitch, c.volume, c.pan, c.loop);
        // The source PlayWAV just used, so the settings read back are those of this play.
        ALuint src = ALsource[ALChannel];
        ALfloat pitch = 0, gain = 0, x = 0, y = 0, z = 0;
        ALint looping = -1;
        alGetSourcef(src, AL_PITCH, &pitch);
        alGetSourcef(src, AL_GAIN, &gain);
        alGetSource3f(src, AL_POSITION, &x, &y, &z);
        alGetSourcei(src, AL_LOOPING, &looping);
        // Exact comparisons hold because each expected value is either an input passed through
        // unchanged or a clamp bound.
        EXPECT_EQ(pitch, c.wantPitch);
        EXPECT_EQ(gain, c.wantGain);
        EXPECT_EQ(x, c.wantX);
        EXPECT_EQ(looping, c.wantLoop);
    }
    ASys.AudioClose();
}

TEST(Effects, EmptyOrOutOfRangeSlotsDoNothing) {
    setenv("ALSOFT_DRIVERS", "null", 1);
    std::string dir = MakeTempDir();
    WriteFile(dir + "/t.wav", Wav(1, OutRate, 16, Tone(2000, 1, 16, OutRate, 440, 0.5)));
    ASys.AudioInit();
    // A negative slot, one just past the range, and a large one. Each load must log a refusal
    // naming the slot.
    for (int slot : {-1, 105, 1000000}) {
        StartLog();
        ASys.GetWAV(slot, (dir + "/t.wav").c_str());
        std::string log = TakeLog();
        EXPECT_NE(log.find("Sound Slot " + std::to_string(slot) + " Refused"), std::string::npos) << log;
        // Playing a refused slot must do nothing.
        ASys.PlayWAV(slot, 1, 1, 0, 0);
    }
    // Slot 50 is in range but was never loaded.
    ASys.PlayWAV(50, 1, 1, 0, 0);  // never loaded
    // Still 0 means none of the plays above took a source.
    EXPECT_EQ(ALChannel, 0) << "no source was taken";
    // No slot became active, the refused loads included.
    for (int i = 0; i < SoundSlots; i++) EXPECT_EQ(ALbufferActive[i], 0);
    ASys.AudioClose();
}

// Reloading a slot takes its buffer off every source still holding it.
TEST(Effects, ReloadingAPlayingSlotStopsItFirst) {
    std::string dir = MakeTempDir();
    std::string capture = UseWaveCapture(dir);
    WriteFile(dir + "/long.wav", Wav(1, OutRate, 16, Tone(OutRate, 1, 16, OutRate, 440, 0.5)));
    ASys.AudioInit();
    ASys.GetWAV(9, (dir + "/long.wav").c_str());
    SleepMs(100);
    // A loop of 1 makes it sound until something stops it.
    ASys.PlayWAV(9, 1, 1, 0, 1);  // looping
    // Timed from just after the play, so the heard length can be compared with the real time until
    // the reload.
    const auto played = std::chrono::steady_clock::now();
    SleepMs(200);
    StartLog();
    // Reloading the slot that is still playing.
    ASys.GetWAV(9, (dir + "/long.wav").c_str());
    // How long it really played: on a busy machine the sleep runs long.
    const double heardFor = std::chrono::duration<double>(std::chrono::steady_clock::now() - played).count();
    std::string log = TakeLog();
    // The log must report the buffer being freed and contain no line with "Error". OpenAL refuses
    // to delete a buffer still attached to a source, so the detach must come first.
    EXPECT_NE(log.find("Freeing Buffer 1"), std::string::npos) << log;
    EXPECT_EQ(log.find("Error"), std::string::npos) << log;
    // The source no longer holds the slot and is stopped.
    EXPECT_EQ(ALsourcebuffer[1], -1);
    ALint state = 0;
    alGetSourcei(ALsource[1], AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_STOPPED);
    // 0.3 s in which the loop would still sound if the reload had not stopped it.
    SleepMs(300);
    ASys.AudioClose();
    std::vector<int16_t> s = ReadCapture(capture);
    long on = FirstLoud(s, 1000), off = LastLoud(s, 1000);
    ASSERT_GE(on, 0);
    // The loop ends at the reload; without the stop it would have sounded
    // through the 0.3 s that follow as well.
    EXPECT_NEAR((off - on) / double(OutRate), heardFor, 0.06) << "the loop ended at the reload";
}

// ---- Bad files: a log line, a slot that stays active, and silence ----

struct BadWav {
    const char* name;
    std::string bytes;  // "" with missing: no file at all
    bool missing;
    // Text that must appear in the log when the file is loaded.
    const char* logLine;
};

// 2000 mono 16-bit frames, i.e. 4000 bytes of data.
std::string GoodData() { return Tone(2000, 1, 16, OutRate, 440, 0.5); }
// A PCM (format 1) mono 16-bit format chunk at the output rate, shared by the cases below.
std::string GoodFmt() { return Chunk("fmt ", FmtPayload(1, 1, OutRate, 16)); }

std::vector<BadWav> BadWavs() {
    std::string good = Wav(1, OutRate, 16, GoodData());
    std::string notRiff = good;
    // The first four bytes hold the RIFF tag, and bytes 8 to 11 hold the WAVE form type.
    notRiff.replace(0, 4, "RIFX");
    std::string notWave = good;
    notWave.replace(8, 4, "AVI ");
    // Chunk's third argument is the declared size. Here it claims 1000 bytes more than are
    // present.
    std::string tooBig = Riff(GoodFmt() + Chunk("data", GoodData(), GoodData().size() + 1000));
    std::string huge = Riff(GoodFmt() + Chunk("data", GoodData(), 0x7ffffff0));
    // 0xffffffff is -1 when read as a signed 32-bit size.
    std::string negative = Riff(GoodFmt() + Chunk("data", GoodData(), 0xffffffffu));
    // Notes on the cases: the 30 bytes of TruncatedHeader end inside the format chunk (12 + 8 + 16
    // = 36 bytes reach its end). A 14-byte format chunk is shorter than a PCM one. 4 bits per
    // sample gives 4 / 8 = 0 bytes. The 24-bit and three-channel files parse but must log "Post
    // Error".
    return {
        {"Missing", "", true, "Error Opening Wave"},
        {"Empty", "", false, "Bad Wave Header"},
        {"NotRiff", notRiff, false, "Bad Wave Header"},
        {"NotWave", notWave, false, "Bad Wave Header"},
        {"TruncatedHeader", good.substr(0, 30), false, "Bad Wave Header"},
        {"FloatSamples", Riff(Chunk("fmt ", FmtPayload(3, 1, OutRate, 32)) + Chunk("data", GoodData())), false,
         "Bad Wave Header"},
        {"ShortFmtChunk", Riff(Chunk("fmt ", FmtPayload(1, 1, OutRate, 16).substr(0, 14)) + Chunk("data", GoodData())),
         false, "Bad Wave Header"},
        {"ZeroChannels", Riff(Chunk("fmt ", FmtPayload(1, 0, OutRate, 16)) + Chunk("data", GoodData())), false,
         "Bad Wave Header"},
        {"ZeroBytesPerSample", Riff(Chunk("fmt ", FmtPayload(1, 1, OutRate, 4)) + Chunk("data", GoodData())), false,
         "Bad Wave Header"},
        {"DataBeyondTheFile", tooBig, false, "Bad Wave Data Size"},
        {"HugeData", huge, false, "Bad Wave Data Size"},
        {"NegativeDataSize", negative, false, "No Wave Data"},
        {"NoDataChunk", Riff(GoodFmt() + Chunk("LIST", "abcd")), false, "No Wave Data"},
        {"TwentyFourBit", Wav(1, OutRate, 24, std::string(6000, '\x40')), false, "Post Error"},
        {"ThreeChannels", Wav(3, OutRate, 16, std::string(6000, '\x40')), false, "Post Error"},
    };
}

void PrintTo(const BadWav& c, std::ostream* os) { *os << c.name; }

class BadWavFile : public testing::TestWithParam<BadWav> {};

TEST_P(BadWavFile, IsLoggedAndSilent) {
    const BadWav& c = GetParam();
    std::string dir = MakeTempDir();
    std::string capture = UseWaveCapture(dir);
    std::string path = dir + "/bad.wav";
    // The Missing case writes nothing, so the load meets no file at all.
    if (!c.missing) WriteFile(path, c.bytes);
    ASys.AudioInit();
    StartLog();
    ASys.GetWAV(12, path.c_str());
    std::string log = TakeLog();
    EXPECT_NE(log.find(c.logLine), std::string::npos) << log;
    // The slot stays active even after a failed load.
    EXPECT_EQ(ALbufferActive[12], 1) << "the slot stays active and plays silence";
    // Played looping for 250 ms, and still nothing may be heard.
    ASys.PlayWAV(12, 1, 1, 0, 1);
    SleepMs(250);
    ASys.AudioClose();
    std::vector<int16_t> s = ReadCapture(capture);
    // More than 2000 samples shows the device was mixing, so the silence is not just an empty
    // capture.
    EXPECT_GT(s.size(), 2000u) << "the device ran";
    EXPECT_EQ(FirstLoud(s, 50), -1) << "something was heard";
}

// The case list is built once, when the tests are registered.
INSTANTIATE_TEST_SUITE_P(Wav, BadWavFile, testing::ValuesIn(BadWavs()),
                         [](const testing::TestParamInfo<BadWav>& i) { return std::string(i.param.name); });

// Files that look unusual but are sound: they load and play.
struct OddWav {
    const char* name;
    std::string bytes;
    // The byte count expected both in the log line and in SFXData.
    int loadedBytes;
};

std::vector<OddWav> OddWavs() {
    // 4000 bytes. "abcde" is 5 bytes, so a pad byte follows it, and 4001 bytes of 16-bit data load
    // as 4000.
    std::string data = GoodData();
    return {
        // A chunk of odd size is followed by a pad byte before the next tag.
        {"OddChunkBeforeData", Riff(GoodFmt() + Chunk("LIST", "abcde") + Chunk("data", data)), int(data.size())},
        // A format chunk with the two-byte extension field.
        {"LongFmtChunk", Riff(Chunk("fmt ", FmtPayload(1, 1, OutRate, 16, 2)) + Chunk("data", data)),
         int(data.size())},
        // Sixteen-bit data of odd length: the half sample at the end is dropped.
        {"OddDataSize", Riff(GoodFmt() + Chunk("data", data + "x")), int(data.size())},
    };
}

void PrintTo(const OddWav& c, std::ostream* os) { *os << c.name; }

class OddWavFile : public testing::TestWithParam<OddWav> {};

TEST_P(OddWavFile, LoadsAndIsHeard) {
    const OddWav& c = GetParam();
    std::string dir = MakeTempDir();
    std::string capture = UseWaveCapture(dir);
    WriteFile(dir + "/odd.wav", c.bytes);
    ASys.AudioInit();
    StartLog();
    ASys.GetWAV(12, (dir + "/odd.wav").c_str());
    std::string log = TakeLog();
    // The log line to find: five spaces, then "Load", the count and "bytes".
    EXPECT_NE(log.find("     Load " + std::to_string(c.loadedBytes) + " bytes"), std::string::npos) << log;
    EXPECT_EQ(log.find("Error"), std::string::npos) << log;
    EXPECT_EQ(SFXData[12][SFXBytes], c.loadedBytes);
    ASys.PlayWAV(12, 1, 1, 0, 0);
    SleepMs(300);
    ASys.AudioClose();
    std::vector<int16_t> s = ReadCapture(capture);
    long on = FirstLoud(s, 2000), off = LastLoud(s, 2000);
    ASSERT_GE(on, 0);
    // The effect is 2000 frames at the output rate, so about 2000 samples separate its first and
    // last loud ones, within 40.
    EXPECT_NEAR(off - on, 2000, 40);
}

INSTANTIATE_TEST_SUITE_P(Wav, OddWavFile, testing::ValuesIn(OddWavs()),
                         [](const testing::TestParamInfo<OddWav>& i) { return std::string(i.param.name); });

}  // namespace
