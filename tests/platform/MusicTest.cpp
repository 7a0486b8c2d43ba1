// Streamed music, checked against what OpenAL Soft's wave writer captured of
// the mixed output: looping against playing once, stopping, starting again
// after a stream ran dry, a failed start, the stream settings of each new
// stream, and the choice of decoder by the file's extension. Timings carry
// slack: the mixer renders ahead and the machine is shared.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Audio.h"
#include "AudioFixtures.h"
#include "LogRecorder.h"
#include "VelkCore.h"
#include "VelkSys.h"

using namespace audiotest;

namespace {

constexpr int OutRate = 22050;

class Music : public testing::Test {
protected:
    void SetUp() override {
        dir = MakeTempDir();
        capture = UseWaveCapture(dir);
        // 0.3 s of a loud 440 Hz tone.
        WriteFile(dir + "/tone.wav", Wav(1, OutRate, 16, Tone(OutRate * 3 / 10, 1, 16, OutRate, 440, 0.5)));
        StartLog();  // the device's log lines
        ASys.AudioInit();
        TakeLog();
        ASys.MusicMasterSys(1);
    }
    // A fresh device for the next case of a table. OpenAL Soft reads its
    // configuration once per process: the capture file stays the same, and
    // opening the device starts it afresh.
    void Reopen() {
        StartLog();
        ASys.AudioClose();
        ASys.AudioInit();
        TakeLog();
        ASys.MusicMasterSys(1);
    }
    void TearDown() override {
        StartLog();
        ASys.AudioClose();  // harmless when Heard() closed it already
        TakeLog();
    }

    // Keeps the stream fed, as the main loop does, for about ms.
    static void Feed(int ms) {
        for (int t = 0; t < ms; t += 10) {
            ASys.HandleMusicSys();
            SleepMs(10);
        }
    }
    // Closes the device and returns what was heard.
    std::vector<int16_t> Heard() {
        StartLog();
        ASys.AudioClose();
        TakeLog();
        return ReadCapture(capture);
    }
    // Loudness of the capture's last ms milliseconds.
    static double TailRms(const std::vector<int16_t>& s, int ms) {
        size_t n = size_t(OutRate) * ms / 1000;
        return s.size() > n ? Rms(s, s.size() - n, s.size()) : 0;
    }

    std::string dir, capture;
};

TEST_F(Music, ALoopKeepsPlayingAndPlayingOnceEnds) {
    for (int loop : {0, 1}) {
        SCOPED_TRACE(loop ? "loop" : "once");
        Reopen();
        ASys.PlayMusic_Wav_Sys((dir + "/tone.wav").c_str(), loop);
        Feed(1500);
        std::vector<int16_t> s = Heard();
        long first = FirstLoud(s, 2000);
        ASSERT_GE(first, 0) << "nothing heard";
        if (loop) {
            EXPECT_GT(TailRms(s, 300), 3000) << "a loop is still playing after five lengths";
        } else {
            EXPECT_LT(TailRms(s, 300), 50) << "played once, it has ended";
            // Heard for its 0.3 s, not cut short and not repeated.
            long last = LastLoud(s, 2000);
            EXPECT_NEAR(double(last - first) / OutRate, 0.3, 0.02);
        }
    }
}

TEST_F(Music, StopAndAFailedStartBothSilenceThePlayingMusic) {
    struct Case {
        const char* what;
        void (*act)(const std::string& dir);
    } cases[] = {
        {"stop", [](const std::string&) { ASys.StopMusicSys(); }},
        {"missing file", [](const std::string& d) { ASys.PlayMusic_Wav_Sys((d + "/none.wav").c_str(), 1); }},
        {"not a WAV file",
         [](const std::string& d) {
             WriteFile(d + "/bad.wav", "this is not audio");
             ASys.PlayMusic_Wav_Sys((d + "/bad.wav").c_str(), 1);
         }},
        {"not an Ogg file",
         [](const std::string& d) { ASys.PlayMusic_Ogg_Sys((d + "/tone.wav").c_str(), 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reopen();
        ASys.PlayMusic_Wav_Sys((dir + "/tone.wav").c_str(), 1);
        Feed(500);
        c.act(dir);
        Feed(800);
        std::vector<int16_t> s = Heard();
        EXPECT_GE(FirstLoud(s, 2000), 0) << "the music played first";
        EXPECT_LT(TailRms(s, 400), 50) << "and is silent after";
    }
}

TEST_F(Music, AStreamThatRanDryStartsAgain) {
    ASys.PlayMusic_Wav_Sys((dir + "/tone.wav").c_str(), 0);
    Feed(800);  // played out: the queue is empty
    ASys.PlayMusic_Wav_Sys((dir + "/tone.wav").c_str(), 0);
    Feed(800);
    std::vector<int16_t> s = Heard();
    long first = FirstLoud(s, 2000);
    ASSERT_GE(first, 0);
    // A gap of silence after the first 0.3 s, then the tone again.
    long quietAt = first + OutRate * 35 / 100;
    long again = FirstLoud(s, 2000, size_t(quietAt));
    ASSERT_GE(again, 0) << "the second start was not heard";
    EXPECT_GT(again - quietAt, OutRate / 10) << "no silence between the two";
}

TEST_F(Music, EachNewStreamStartsFromPlainSettings) {
    ASys.PlayMusic_Wav_Sys((dir + "/tone.wav").c_str(), 1);
    struct { float pitch, volume, pan; float wantPitch, wantVolume, wantPan; } clamps[] = {
        {10, 3, -7, 4, 1, -1}, {0.01f, -1, 9, 0.25f, 0, 1},
    };
    for (auto& c : clamps) {
        ASys.MusicPitchSys(c.pitch);
        ASys.MusicVolumeSys(c.volume);
        ASys.MusicPanSys(c.pan);
        EXPECT_FLOAT_EQ(MusicStreamPitch, c.wantPitch);
        EXPECT_FLOAT_EQ(MusicStreamVolume, c.wantVolume);
        EXPECT_FLOAT_EQ(MusicStreamPan, c.wantPan);
    }
    ASys.PlayMusic_Wav_Sys((dir + "/tone.wav").c_str(), 1);
    EXPECT_FLOAT_EQ(MusicStreamPitch, 1);
    EXPECT_FLOAT_EQ(MusicStreamVolume, 1);
    EXPECT_FLOAT_EQ(MusicStreamPan, 0);
    // A new stream is heard at full volume, not at the last stream's 0.
    Feed(500);
    std::vector<int16_t> s = Heard();
    EXPECT_GE(FirstLoud(s, 2000), 0);
}

// The game names its music by file; the extension picks the decoder, in any
// of its usual spellings, and anything else leaves the current music alone.
TEST_F(Music, TheExtensionPicksTheDecoder) {
    auto core = std::make_unique<VelkCore>();
    std::string audio = dir + "/Data/558/audio";
    ASSERT_TRUE(Shell("mkdir -p '" + audio + "'"));
    WriteFile(audio + "/tone.wav", ReadFile(dir + "/tone.wav"));
    WriteFile(audio + "/TONE.WAV", ReadFile(dir + "/tone.wav"));
    ASSERT_TRUE(Shell("oggenc -Q -q 3 -o '" + audio + "/tone.ogg' '" + dir + "/tone.wav'"));
    ASSERT_TRUE(Shell("cp '" + audio + "/tone.ogg' '" + audio + "/Tone.Ogg'"));
    std::snprintf(core->home, sizeof core->home, "%s", dir.c_str());
    core->GameNum = 558;
    struct Case {
        const char* name;
        int kind;  // the stream started: 1 WAV, 2 Ogg, 0 none
    } cases[] = {{"tone.wav", 1}, {"TONE.WAV", 1}, {"tone.ogg", 2}, {"Tone.Ogg", 2}, {"tone.mp3", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASys.StopMusicSys();
        core->PlayMusic(c.name, 1);
        EXPECT_EQ(MusicStreamKind, c.kind);
    }
    // An unknown kind leaves what plays playing.
    core->PlayMusic("tone.ogg", 1);
    core->PlayMusic("tone.mp3", 1);
    EXPECT_EQ(MusicStreamKind, 2);
    Feed(400);
    std::vector<int16_t> s = Heard();
    EXPECT_GT(TailRms(s, 200), 1000) << "the Ogg music is heard";
}

// The player's volumes as the core holds them (the game copies its settings
// into SFXVol and MusicVol on every pass) reach the sources OpenAL mixes:
// an effect's gain is the effects volume times the call's own, the music's
// the music volume times the stream's.
TEST_F(Music, ThePlayersVolumesSetTheSourceGains) {
    auto core = std::make_unique<VelkCore>();
    ASys.GetWAV(4, (dir + "/tone.wav").c_str());
    ASys.PlayMusic_Wav_Sys((dir + "/tone.wav").c_str(), 1);
    struct Case {
        float playerVol, callVol, wantEffect;
        float musicVol, streamVol, wantMusic;
    } cases[] = {
        {0.7f, 1.0f, 0.7f, 0.7f, 1.0f, 0.7f},
        {0.3f, 0.5f, 0.15f, 0.4f, 0.5f, 0.2f},
        {0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f},  // muted: silent however loud the call
        {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.playerVol);
        core->SFXVol = c.playerVol;
        core->PlaySFX(4, 1.0f, c.callVol);
        ALfloat gain = -1;
        alGetSourcef(ALsource[ALChannel], AL_GAIN, &gain);
        EXPECT_FLOAT_EQ(gain, c.wantEffect);

        core->MusicVol = c.musicVol;
        core->MusicVolume(c.streamVol);
        core->MusicHandler();  // the main loop's music step applies the volume
        gain = -1;
        alGetSourcef(ALsource[ALMusicSource], AL_GAIN, &gain);
        EXPECT_FLOAT_EQ(gain, c.wantMusic);
    }
}

}  // namespace
