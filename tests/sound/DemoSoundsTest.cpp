// The demo world's music and samples as the generators wrote them: the
// fundamentals the end-to-end checks listen for, a menu loop and sample
// loops that join without a click, the tracks Music.xml names, the horn's
// loop markers, an interface bank with every sound the game plays.
#include "SoundTestSupport.h"

#include "core/FileServices.h"
#include "sound/SoundBuffer.h"
#include "sound/SoundEnvironment.h"
#include "sound/SoundSceneBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

std::vector<uint8_t> DemoFile(const std::string& relative)
{
    std::ifstream in(std::string(SEAWAY_DEMO_DIR) + "/" + relative, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The left channel of the decoded stereo.
std::vector<int16_t> Left(const TOggPcm& pcm)
{
    std::vector<int16_t> left(pcm.Pcm.size() / 4);
    for (size_t i = 0; i < left.size(); ++i) std::memcpy(&left[i], pcm.Pcm.data() + 4 * i, 2);
    return left;
}

}  // namespace

TEST(DemoSounds, TheMusicHasItsFundamentalsAndTheMenuLoopJoinsSmoothly)
{
    struct TCase {
        const char* File;
        double Fundamental, Seconds;
    };
    const TCase cases[] = {
        {"Data/MenuLoop.ogg", 220, 4}, {"Data/Music/Harbour.ogg", 262, 8}, {"Data/Music/OpenSea.ogg", 196, 8}};
    for (const TCase& c : cases) {
        const TOggPcm pcm = DecodeOgg(DemoFile(c.File), c.File);
        EXPECT_EQ(pcm.Channels, 2) << c.File;
        const std::vector<int16_t> left = Left(pcm);
        EXPECT_NEAR(double(left.size()) / pcm.Rate, c.Seconds, 0.01) << c.File;
        EXPECT_EQ(PeakFrequency(left.data() + pcm.Rate, size_t(pcm.Rate), pcm.Rate), c.Fundamental) << c.File;
    }
    // Across the seam the step stays of the size of the steps inside the loop
    // (the lossy coding blurs both); a click would jump by far more.
    const std::vector<int16_t> menu = Left(DecodeOgg(DemoFile("Data/MenuLoop.ogg"), "MenuLoop.ogg"));
    int largest = 0;
    for (size_t i = 1; i < menu.size(); ++i) largest = std::max(largest, std::abs(menu[i] - menu[i - 1]));
    EXPECT_LE(std::abs(menu.front() - menu.back()), 2 * largest);
}

TEST(DemoSounds, MusicXmlNamesTheTracksThatExist)
{
    std::ifstream in(std::string(SEAWAY_DEMO_DIR) + "/Data/Music.xml");
    const std::string xml((std::istreambuf_iterator<char>(in)), {});
    for (const char* file : {"Music\\Harbour.ogg", "Music\\OpenSea.ogg"}) {
        EXPECT_NE(xml.find(std::string("Val=\"") + file + "\""), std::string::npos) << file;
        std::string path = file;
        path[5] = '/';
        EXPECT_FALSE(DemoFile("Data/" + path).empty()) << file;
    }
}

TEST(DemoSounds, TheHornLoopsBetweenItsMarkers)
{
    const std::vector<uint8_t> bytes = DemoFile("generic/Sounds/Horn.wav");
    TWavData wav;
    ASSERT_TRUE(LoadWavStream(bytes.data(), bytes.size(), "Horn.wav", wav));
    TDynamicSoundBuffer horn(std::move(wav), "Horn.wav");
    horn.Loop("startloop", "endloop");
    std::vector<uint8_t> block(100000);
    int size = int(block.size());
    horn.Read(block.data(), size);
    EXPECT_EQ(size, 100000);
    const std::vector<uint8_t> motor = DemoFile("generic/Sounds/Motor.wav");
    ASSERT_TRUE(LoadWavStream(motor.data(), motor.size(), "Motor.wav", wav));
    EXPECT_EQ(wav.Format, AL_FORMAT_MONO8);
}

TEST(DemoSounds, TheInterfaceBankHoldsEverySoundTheGamePlays)
{
    const std::string demo = std::string(SEAWAY_DEMO_DIR) + "/";
    TFileServices files(demo);
    files.SetDefaultPaths();
    TTempFolder folder("demo-sounds");
    auto manager = MakeSoundManager(folder);
    TSoundSampleManager samples;
    TSoundEnvironment environment;
    CreateSoundScene(files.FindFile("interface.sound"), nullptr);
    ASSERT_TRUE(environment.HasSoundBank("interface"));
    TSoundBank& bank = environment.GetSoundBank("interface");
    for (const char* name : {"interface1", "menu_entry", "menu_exit", "menu_cash", "menu_saved", "photo", "race_start1",
                             "race_start2", "race_score", "race_finish_win", "race_finish_fail", "race_nitro",
                             "race_pickup_nitro", "race_pickup_weapon", "income", "popularity"})
        EXPECT_NE(nullptr, bank.FindSource(name)) << name;
    environment.Clear();
}

TEST(DemoSounds, TheLoopsJoinWithoutAClick)
{
    for (const char* file : {"motor_idle.wav", "motor_mid.wav", "motor_high.wav", "boat_trail.wav", "surf.wav",
                             "WindStereo2.wav", "torpedo_loop.wav", "balloon_loop.wav"}) {
        const std::vector<uint8_t> bytes = DemoFile(std::string("generic/Sounds/") + file);
        TWavData wav;
        ASSERT_TRUE(LoadWavStream(bytes.data(), bytes.size(), file, wav)) << file;
        const int channels = wav.Format == AL_FORMAT_STEREO16 ? 2 : 1;
        std::vector<int16_t> first(size_t(wav.DataSize) / 2);
        std::memcpy(first.data(), wav.Pcm.data(), first.size() * 2);
        int largest = 0;
        for (size_t i = size_t(channels); i < first.size(); i += size_t(channels))
            largest = std::max(largest, std::abs(first[i] - first[i - size_t(channels)]));
        EXPECT_LE(std::abs(first.front() - first[first.size() - size_t(channels)]), largest) << file;
    }
}
