// The sound manager on the null backend: voices lent to the loudest sources,
// the delayed start, the listener, gains, suspension and the session pause.
#include "SoundTestSupport.h"

#include "core/EngineError.h"
#include "sound/SoundSource.h"
#include "support/ErrorOf.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class TSoundManagerTest : public ::testing::Test {
protected:
    void Start(const std::vector<std::string>& lines = {}) { Manager = MakeSoundManager(Folder, lines); }

    // A one-second mono sample, held by the fixture.
    ISoundBuffer* OneSecond()
    {
        TWavDescription wav;
        wav.Samples = Sine(440, 1.0, wav.Rate, 1);
        Held = Samples.LoadSample(WriteFile(Folder, "second.wav", WriteWav(wav)));
        return Held.Get();
    }
    std::unique_ptr<TSampleSoundSource> PlayingAt(const TVec3& position, ISoundBuffer* buffer)
    {
        auto source = std::make_unique<TSampleSoundSource>(PlaceNode(Root, position));
        source->SetBuffer(buffer);
        source->SetLooping(true);
        source->Play();
        return source;
    }

    TTempFolder Folder{"sound"};
    TSceneNode Root{"root"};
    std::unique_ptr<TSoundManager> Manager;
    TSoundSampleManager Samples;
    TSoundBufferRef Held;  // before the manager goes
};

}  // namespace

TEST_F(TSoundManagerTest, LendsItsVoicesToTheLoudestSourcesFirst)
{
    Start({"MaxSources=2"});
    ISoundBuffer* buffer = OneSecond();
    auto far = PlayingAt({60, 0, 0}, buffer);
    auto near = PlayingAt({2, 0, 0}, buffer);
    auto middle = PlayingAt({6, 0, 0}, buffer);
    Manager->Update(0.025f);
    EXPECT_EQ(far->GetVoice(), 0u);
    EXPECT_NE(near->GetVoice(), 0u);
    EXPECT_NE(middle->GetVoice(), 0u);
    EXPECT_EQ(Manager->GetVoiceCount(), 2);

    // The far one comes nearest: it takes the quietest voice.
    far->GetNode()->SetLocalPosition({1, 0, 0});
    far->GetNode()->UpdateWorld(true);
    Manager->Update(0.025f);
    EXPECT_NE(far->GetVoice(), 0u);
    EXPECT_NE(near->GetVoice(), 0u);
    EXPECT_EQ(middle->GetVoice(), 0u);
}

TEST_F(TSoundManagerTest, EqualGainsKeepTheVoicesTheyHave)
{
    Start({"MaxSources=2"});
    ISoundBuffer* buffer = OneSecond();
    auto first = PlayingAt({5, 0, 0}, buffer);
    auto second = PlayingAt({0, 5, 0}, buffer);
    auto third = PlayingAt({0, 0, 5}, buffer);
    for (int i = 0; i < 3; ++i) Manager->Update(0.025f);
    EXPECT_NE(first->GetVoice(), 0u);
    EXPECT_NE(second->GetVoice(), 0u);
    EXPECT_EQ(third->GetVoice(), 0u);
}

TEST_F(TSoundManagerTest, TheDeviceLimitsTheVoicesThroughItsMonoSources)
{
    // OpenAL Soft gives at least 256 sources whatever the context asks.
    Start({"ALC_MONO_SOURCES=256", "ALC_STEREO_SOURCES=0"});
    ISoundBuffer* buffer = OneSecond();
    std::vector<std::unique_ptr<TSampleSoundSource>> sources;
    for (int i = 0; i < 260; ++i) sources.push_back(PlayingAt({float(i + 1), 0, 0}, buffer));
    Manager->Update(0.025f);
    EXPECT_EQ(Manager->GetVoiceCount(), 256);
    for (int i = 0; i < 260; ++i) EXPECT_EQ(sources[size_t(i)]->GetVoice() != 0, i < 256) << i;
}

TEST_F(TSoundManagerTest, WithoutVoicesSamplesOnlyAdvanceTheirVirtualPosition)
{
    Start({"MaxSources=0"});
    ISoundBuffer* buffer = OneSecond();
    auto looping = PlayingAt({1, 0, 0}, buffer);
    looping->MaintainOffset = true;
    auto once = PlayingAt({1, 0, 0}, buffer);
    once->SetLooping(false);
    once->MaintainOffset = true;
    auto still = PlayingAt({1, 0, 0}, buffer);
    for (int i = 0; i < 3; ++i) Manager->Update(0.4f);
    EXPECT_EQ(Manager->GetVoiceCount(), 0);
    EXPECT_EQ(looping->GetVoice(), 0u);
    EXPECT_NEAR(looping->GetPosition(), 0.2f, 1e-4f);
    EXPECT_TRUE(looping->IsPlaying());
    EXPECT_FLOAT_EQ(once->GetPosition(), 1.0f);
    EXPECT_EQ(once->GetPlayState(), ssStopped);
    EXPECT_FLOAT_EQ(still->GetPosition(), 0.0f);

    // An interface sound asks for a voice the device does not give.
    EXPECT_EQ(ErrorOf([&] { looping->EnsureVoice(); }), "(no error)");
    EXPECT_EQ(looping->GetVoice(), 0u);
}

TEST_F(TSoundManagerTest, AVoicelessLoopResumesAtItsWrappedPositionWhenItGetsAVoice)
{
    Start({"MaxSources=1"});
    ISoundBuffer* buffer = OneSecond();
    auto loud = PlayingAt({1, 0, 0}, buffer);
    auto quiet = PlayingAt({10, 0, 0}, buffer);
    quiet->MaintainOffset = true;
    quiet->SetPosition(0.5f);
    for (int i = 0; i < 3; ++i) Manager->Update(0.25f);  // 0.5 + 0.75 wraps to 0.25
    ASSERT_EQ(quiet->GetVoice(), 0u);
    loud.reset();
    Manager->Update(0);
    ASSERT_NE(quiet->GetVoice(), 0u);
    EXPECT_NEAR(quiet->GetPosition(), 0.25f, 0.05f);
}

TEST_F(TSoundManagerTest, TheOffsetSurvivesAVoiceChange)
{
    Start({"MaxSources=1"});
    ISoundBuffer* buffer = OneSecond();
    auto sample = PlayingAt({8, 0, 0}, buffer);
    Manager->Update(0.025f);
    ASSERT_NE(sample->GetVoice(), 0u);
    sample->Pause();
    sample->SetPosition(0.6f);
    sample->Play();
    auto louder = PlayingAt({1, 0, 0}, buffer);
    Manager->Update(0.025f);
    ASSERT_EQ(sample->GetVoice(), 0u);
    const float kept = sample->GetPosition();
    EXPECT_GE(kept, 0.6f);
    EXPECT_LT(kept, 0.8f);
    louder.reset();
    Manager->Update(0);
    ASSERT_NE(sample->GetVoice(), 0u);
    EXPECT_NEAR(sample->GetPosition(), kept, 0.05f);
}

TEST_F(TSoundManagerTest, ADestroyedSourceFreesItsVoiceAndSurplusVoicesGo)
{
    Start();
    ISoundBuffer* buffer = OneSecond();
    auto a = PlayingAt({1, 0, 0}, buffer);
    auto b = PlayingAt({2, 0, 0}, buffer);
    auto c = PlayingAt({3, 0, 0}, buffer);
    EXPECT_EQ(Manager->GetVoiceCount(), 3);
    const ALuint voice = b->GetVoice();
    b.reset();
    EXPECT_EQ(Manager->GetVoiceCount(), 2);
    EXPECT_EQ(alIsSource(voice), AL_FALSE);
    for (int i = 0; i < Manager->GetVoiceCount(); ++i) EXPECT_NE(Manager->GetVoiceSource(i), nullptr);
}

TEST_F(TSoundManagerTest, AudibleGainFallsWithDistanceWithinItsClamps)
{
    Start();
    ISoundBuffer* buffer = OneSecond();
    struct TCase {
        float Distance, Gain, Expected;
    };
    const TCase cases[] = {
        {20, 1, 0.5f},    // reference 10, roll-off 1
        {5, 1, 1.0f},     // inside the reference distance
        {5, 3, 1.0f},     // never above 1
        {1000, 1, 0.2f},  // the max distance (50) holds it
        {20, 0.5f, 0.25f},
    };
    for (const TCase& c : cases) {
        auto source = PlayingAt({c.Distance, 0, 0}, buffer);
        source->SetReferenceDistance(10);
        source->SetRollOffFactor(1);
        source->SetMaxDistance(50);
        source->SetGain(c.Gain);
        EXPECT_NEAR(Manager->AudibleGain(source.get(), TVec3{}), c.Expected, 1e-5f) << c.Distance;
    }
    auto listenerRelative = PlayingAt({500, 0, 0}, buffer);
    listenerRelative->SetIs3D(false);
    listenerRelative->SetGain(0.7f);
    EXPECT_FLOAT_EQ(Manager->AudibleGain(listenerRelative.get(), TVec3{}), 0.7f);
    listenerRelative->Stop(true);
    EXPECT_FLOAT_EQ(Manager->AudibleGain(listenerRelative.get(), TVec3{}), -1.0f);
}

TEST_F(TSoundManagerTest, ADistantSourceStartsWhenItsSoundArrives)
{
    Start();
    ISoundBuffer* buffer = OneSecond();
    TSceneNode* listener = PlaceNode(Root, {0, 0, 0});
    Manager->SetListenerNode(listener);
    auto steps = [&](TSampleSoundSource& source) {
        int n = 0;
        while (!source.IsPlaying() && n < 200) {
            Manager->Update(0.025f);
            ++n;
        }
        return n;
    };
    auto still = std::make_unique<TSampleSoundSource>(PlaceNode(Root, {340, 0, 0}));
    still->SetBuffer(buffer);
    still->PlayDelayed();
    EXPECT_TRUE(still->IsDelayPending());
    EXPECT_NEAR(steps(*still), 40, 1);

    // Halfway there the listener jumps to 170 m: the rest of the way is shorter.
    auto approached = std::make_unique<TSampleSoundSource>(PlaceNode(Root, {340, 0, 0}));
    approached->SetBuffer(buffer);
    approached->PlayDelayed();
    for (int i = 0; i < 10; ++i) Manager->Update(0.025f);
    listener->SetLocalPosition({170, 0, 0});
    listener->UpdateWorld(true);
    EXPECT_NEAR(10 + steps(*approached), 20, 1);

    // Without a listener node the source plays at once.
    Manager->SetListenerNode(nullptr);
    EXPECT_EQ(Manager->GetListenerNode(), Manager->GetOwnNode());
}

TEST_F(TSoundManagerTest, TheListenerFollowsItsNodeAndSendsVelocityOnlyForAStep)
{
    Start();
    TSceneNode* camera = PlaceNode(Root, {0, 0, 0});
    Manager->SetListenerNode(camera);
    Manager->UpdateListener(0.5f);
    camera->SetLocalPosition({10, 0, 0});
    camera->UpdateWorld(true);
    Manager->UpdateListener(0);
    TVec3 position{}, velocity{};
    alGetListener3f(AL_POSITION, &position.x, &position.y, &position.z);
    alGetListener3f(AL_VELOCITY, &velocity.x, &velocity.y, &velocity.z);
    EXPECT_FLOAT_EQ(position.x, 10);
    EXPECT_FLOAT_EQ(velocity.x, 0);  // dt 0 moves, sends no velocity
    camera->SetLocalPosition({20, 0, 0});
    camera->UpdateWorld(true);
    Manager->UpdateListener(0.5f);
    alGetListener3f(AL_VELOCITY, &velocity.x, &velocity.y, &velocity.z);
    EXPECT_FLOAT_EQ(velocity.x, 40);  // from 0, the last position of a step
    Manager->ResetListenerMotion();
    camera->SetLocalPosition({1000, 0, 0});
    camera->UpdateWorld(true);
    Manager->UpdateListener(0.5f);
    alGetListener3f(AL_VELOCITY, &velocity.x, &velocity.y, &velocity.z);
    EXPECT_FLOAT_EQ(velocity.x, 40);  // the jump sends none
}

TEST_F(TSoundManagerTest, MasterGainAndPitchScaleTheVoicesUnlessIgnored)
{
    Start();
    ISoundBuffer* buffer = OneSecond();
    auto plain = PlayingAt({1, 0, 0}, buffer);
    auto music = PlayingAt({1, 0, 0}, buffer);
    music->SetIgnoreMasterGain(true);
    music->SetIgnoreMasterPitch(true);
    plain->SetGain(0.8f);
    music->SetGain(0.8f);
    auto value = [](const TSampleSoundSource& s, ALenum p) {
        float v = 0;
        alGetSourcef(s.GetVoice(), p, &v);
        return v;
    };
    EXPECT_FLOAT_EQ(value(*plain, AL_GAIN), 0.0f);  // master gain starts at 0
    Manager->SetMasterGain(0.5f);
    Manager->SetMasterPitch(0.5f);
    EXPECT_FLOAT_EQ(value(*plain, AL_GAIN), 0.4f);
    EXPECT_FLOAT_EQ(value(*plain, AL_PITCH), 0.5f);
    EXPECT_FLOAT_EQ(value(*music, AL_GAIN), 0.8f);
    EXPECT_FLOAT_EQ(value(*music, AL_PITCH), 1.0f);
}

TEST_F(TSoundManagerTest, SuspensionAndTheSessionPause)
{
    Start();
    ISoundBuffer* buffer = OneSecond();
    auto sample = PlayingAt({1, 0, 0}, buffer);
    auto paused = PlayingAt({1, 0, 0}, buffer);
    paused->Pause();
    Manager->SetSuspended(true);
    EXPECT_EQ(sample->GetState(), 3);
    Manager->Update(0.025f);  // nothing while suspended
    Manager->SetSuspended(false);
    EXPECT_EQ(sample->GetState(), 2);
    EXPECT_EQ(paused->GetState(), 3);

    Manager->PauseSounds();
    EXPECT_EQ(sample->GetPlayState(), ssPaused);
    Manager->ResumeSounds();
    EXPECT_EQ(sample->GetPlayState(), ssPlaying);
    EXPECT_EQ(paused->GetPlayState(), ssPaused);  // not paused by the manager
}

TEST_F(TSoundManagerTest, DisabledSoundOpensTheDeviceButLendsNoVoices)
{
    TSoundLogCapture log;
    Start({"Disabled=1"});
    EXPECT_EQ(log.Count("SoundManager: Opened Device: "), 1);
    EXPECT_EQ(log.Count("SoundManager: === Sound Engine initialized ==="), 1);
    TSampleSoundSource source(PlaceNode(Root, {1, 0, 0}));
    source.Play();
    Manager->Update(0.025f);
    EXPECT_EQ(source.GetVoice(), 0u);
    EXPECT_EQ(Samples.LoadSample("anything.wav"), nullptr);
}

TEST_F(TSoundManagerTest, InitializeListsTheDevicesAndTheContextAttributes)
{
    TSoundLogCapture log;
    Start({"ALC_FREQUENCY=22050"});
    const std::vector<std::string> devices = ListSoundDevices();
    ASSERT_FALSE(devices.empty());
    for (const std::string& device : devices) EXPECT_EQ(log.Count("SoundManager: Device: " + device), 1);
    EXPECT_EQ(log.Count("SoundManager: ALC_FREQUENCY = 22050"), 1);
    EXPECT_EQ(log.Count("SoundManager: ALC_MONO_SOURCES = "), 1);
    EXPECT_EQ(ErrorOf<EEngineError>([] { TSoundManager second; }),
              "TSoundManager.Create: trying create multiple instances of TSoundManager singleton.");
}

TEST(ALErrorText, NamesEachCode)
{
    EXPECT_EQ(ALErrorText(AL_NO_ERROR), "AL_NO_ERROR: No error.");
    EXPECT_EQ(ALErrorText(AL_INVALID_OPERATION), "AL_INVALID_OPERATION: the requested operation is not valid");
    EXPECT_EQ(ALErrorText(0x1234), "Unknown OpenAL error: 1234");
    EXPECT_EQ(ALCErrorText(ALC_INVALID_VALUE), "ALC_INVALID_VALUE");
    EXPECT_EQ(ALCErrorText(0xB001), "Unknown OpenAL context error: b001");
    EXPECT_TRUE(IsALCError(0xA005));
    EXPECT_FALSE(IsALCError(0xA006));
}
