// The demo world's music and samples as the generators wrote them: the
// fundamentals the end-to-end checks listen for, a menu loop that joins
// without a click, the tracks Music.xml names, the horn's loop markers.
#include "SoundTestSupport.h"

#include "sound/SoundBuffer.h"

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
