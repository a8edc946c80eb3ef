// Stream sources: taking and releasing streams, positions, and the refill of
// an empty looping stream; the sorted list of audible sources.
#include "SoundTestSupport.h"

#include "sound/SoundSource.h"

#include <gtest/gtest.h>

namespace {

// A stream that counts its calls and gives the bytes it is told to.
class TCountingStream final : public ISoundStream {
public:
    explicit TCountingStream(int bytes) : Bytes(bytes) {}
    void Read(uint8_t* destination, int& size) override
    {
        ++Reads;
        size = std::min(size, Bytes - Position);
        std::fill(destination, destination + size, uint8_t(0));
        Position += size;
    }
    void Rewind() override
    {
        ++Rewinds;
        Position = 0;
    }
    void Seek(float seconds) override { Position = std::min(Bytes, int(seconds * 8000) * 2); }
    float GetPosition() override { return float(Position / 2) / 8000; }
    float GetLength() override { return float(Bytes / 2) / 8000; }
    ALenum GetFormat() const override { return AL_FORMAT_MONO16; }
    int GetFrequency() const override { return 8000; }

    int Bytes, Position = 0, Reads = 0, Rewinds = 0;
};

class TStreamSourceTest : public ::testing::Test {
protected:
    TTempFolder Folder{"sound"};
    std::unique_ptr<TSoundManager> Manager = MakeSoundManager(Folder);
};

}  // namespace

TEST_F(TStreamSourceTest, TakesAndReleasesItsStream)
{
    TStreamSoundSource source(nullptr, 4096);
    EXPECT_FLOAT_EQ(source.GetLength(), -1);
    auto stream = std::make_shared<TCountingStream>(16000);
    source.SetStream(stream);
    EXPECT_FLOAT_EQ(source.GetLength(), 1.0f);
    EXPECT_EQ(stream->Rewinds, 1);
    source.Play();
    EXPECT_EQ(stream->Reads, 2);  // both buffers filled before it plays
    source.SetStream(nullptr);
    EXPECT_FLOAT_EQ(source.GetLength(), -1);
    EXPECT_FLOAT_EQ(source.GetPosition(), -1);
    EXPECT_EQ(stream.use_count(), 1);
    EXPECT_EQ(source.GetPlayState(), ssStopped);
}

TEST_F(TStreamSourceTest, SetPositionOutsideTheStreamDoesNothing)
{
    TStreamSoundSource source(nullptr, 4096);
    auto stream = std::make_shared<TCountingStream>(16000);
    source.SetStream(stream);
    source.SetPosition(0.5f);
    EXPECT_FLOAT_EQ(source.GetPosition(), 0.5f);
    source.SetPosition(1.5f);
    source.SetPosition(-0.1f);
    EXPECT_FLOAT_EQ(source.GetPosition(), 0.5f);
}

TEST_F(TStreamSourceTest, AnEmptyLoopingStreamFillsNothingOnce)
{
    TStreamSoundSource source(nullptr, 4096);
    auto stream = std::make_shared<TCountingStream>(0);
    source.SetStream(stream);
    source.SetLooping(true);
    source.Play();
    // Each of the two buffers: one read, one rewind, one more read.
    EXPECT_EQ(stream->Reads, 4);
    EXPECT_EQ(stream->Rewinds, 1 + 2);
    EXPECT_TRUE(source.GetLooping());
    ALint queued = -1;
    alGetSourcei(source.GetVoice(), AL_BUFFERS_QUEUED, &queued);
    EXPECT_EQ(queued, 0);
    source.Refill();
    EXPECT_EQ(source.GetPlayState(), ssStopped);
}

TEST_F(TStreamSourceTest, ALoopingStreamRewindsWhenItRunsOut)
{
    TStreamSoundSource source(nullptr, 1000);
    auto stream = std::make_shared<TCountingStream>(1500);
    source.SetStream(stream);
    source.SetLooping(true);
    source.Play();  // 1000 bytes, then 500
    EXPECT_EQ(stream->Reads, 2);
    ALint queued = 0;
    alGetSourcei(source.GetVoice(), AL_BUFFERS_QUEUED, &queued);
    EXPECT_EQ(queued, 2);
    ALint looping = -1;
    alGetSourcei(source.GetVoice(), AL_LOOPING, &looping);
    EXPECT_EQ(looping, 0);  // streams loop by rewinding, never in OpenAL
}

TEST(TSortedSourceList, KeepsTheLoudestFirstAndNewcomersBeforeEqualGains)
{
    TTempFolder folder("sound");
    auto manager = MakeSoundManager(folder);
    std::vector<std::unique_ptr<TStreamSoundSource>> sources;
    TSortedSourceList list;
    const float gains[] = {0.5f, 0.9f, 0.5f, 0.1f, 0.9f};
    for (float gain : gains) {
        sources.push_back(std::make_unique<TStreamSoundSource>(nullptr, 16));
        sources.back()->SetGain(gain);
        sources.back()->Play();
    }
    // The manager writes the audible gains; without a node it is the gain.
    for (int round = 0; round < 20; ++round) {  // past the growth step of 32
        list.Clear(false);
        manager->Update(0);
        for (auto& s : sources) list.Add(s.get());
    }
    ASSERT_EQ(list.GetCount(), 5);
    const TBasicSoundSource* expected[] = {sources[4].get(), sources[1].get(), sources[2].get(), sources[0].get(),
                                           sources[3].get()};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(list.Items(i), expected[i]) << i;
}
