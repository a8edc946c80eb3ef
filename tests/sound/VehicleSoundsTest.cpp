// Vehicle sounds on the null backend: the motor mix by engine load and the
// fades of its start and stop samples, the horns, the water sound's guard.
#include "sound/MotorSound.h"

#include "SoundTestSupport.h"
#include "core/EngineError.h"
#include "sound/HornSound.h"
#include "sound/SoundSource.h"
#include "sound/WaterTrailSound.h"
#include "support/ErrorOf.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class TVehicleSoundTest : public testing::Test {
protected:
    void SetUp() override
    {
        Manager = MakeSoundManager(Folder);
        Tone = Load("tone.wav", 1.0);
        Short = Load("short.wav", 0.4);
    }
    void TearDown() override { Root.reset(); }

    TSoundBufferRef Load(const std::string& name, double seconds)
    {
        TWavDescription wav;
        wav.Samples = Sine(220, seconds, wav.Rate, 1);
        return TSoundBufferRef(Samples.LoadSample(WriteFile(Folder, name, WriteWav(wav))));
    }
    // A motor on the root with samples over [0, 0.5] (pitch 1 to 2) and
    // [0.5, 1] (pitch 1 to 3), ranges that only touch.
    TMotorSound* TwoRangeMotor()
    {
        auto* motor = new TMotorSound(Root.get(), nullptr);
        motor->AddMotorSample(Tone.Get(), 0, 0.5f, 1, 2);
        motor->AddMotorSample(Tone.Get(), 0.5f, 1, 1, 3);
        return motor;
    }
    // The loop source of sample i, nullptr when it has none.
    static TSampleSoundSource* LoopOf(const TMotorSound& motor, int i) { return motor.GetSamples()[size_t(i)].Loop; }

    TTempFolder Folder{"vehiclesound"};
    std::unique_ptr<TSoundManager> Manager;
    TSoundSampleManager Samples;
    TSoundBufferRef Tone, Short;
    std::unique_ptr<TSceneNode> Root = std::make_unique<TSceneNode>("boat");
};

}  // namespace

TEST_F(TVehicleSoundTest, TheMixPicksTheSamplesOfTheLoadAndBlendsThem)
{
    struct TCase {
        float Load;
        bool Picked[2];
        float Gain[2], Pitch[2];
    };
    // Without a start sample the fade is 1 from the first positive load; on
    // the shared bound both are picked and the blend stays finite.
    const TCase cases[] = {
        {0.25f, {true, false}, {1, 0}, {1.5f, 0}},
        {0.5f, {true, true}, {1, 0}, {2, 1}},
        {0.75f, {false, true}, {0, 1}, {0, 2}},
        {0.1f, {true, false}, {1, 0}, {1.2f, 0}},
    };
    TMotorSound* motor = TwoRangeMotor();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Load);
        motor->UpdateMix(c.Load);
        EXPECT_TRUE(motor->IsRunning());
        EXPECT_FLOAT_EQ(1, motor->GetFadeFactor());
        for (int i = 0; i < 2; ++i) {
            TSampleSoundSource* loop = LoopOf(*motor, i);
            ASSERT_EQ(c.Picked[i], loop != nullptr) << i;
            if (loop == nullptr) continue;
            EXPECT_TRUE(loop->IsPlaying());
            EXPECT_TRUE(std::isfinite(loop->GetGain()) && std::isfinite(loop->GetPitch()));
            EXPECT_FLOAT_EQ(c.Gain[i], loop->GetGain()) << i;
            EXPECT_FLOAT_EQ(c.Pitch[i], loop->GetPitch()) << i;
        }
    }
    // A load equal to the last changes nothing, even a gain set since.
    LoopOf(*motor, 0)->SetGain(0.3f);
    motor->UpdateMix(0.1f);
    EXPECT_FLOAT_EQ(0.3f, LoopOf(*motor, 0)->GetGain());
    // 0 stops the engine: without a stop sample the loops stop at once.
    TSampleSoundSource* loop = LoopOf(*motor, 0);
    motor->UpdateMix(0);
    EXPECT_FALSE(motor->IsRunning());
    EXPECT_FALSE(loop->IsPlaying());
    EXPECT_EQ(nullptr, LoopOf(*motor, 0));
    // And a positive load starts it again.
    motor->UpdateMix(0.75f);
    EXPECT_TRUE(motor->IsRunning());
    EXPECT_NE(nullptr, LoopOf(*motor, 1));
}

TEST_F(TVehicleSoundTest, AnEmptyRangeGivesItsStartPitchNotNaN)
{
    auto* motor = new TMotorSound(Root.get(), nullptr);
    motor->AddMotorSample(Tone.Get(), 0.3f, 0.3f, 0.8f, 1.6f);
    motor->AddMotorSample(Tone.Get(), 0.3f, 0.3f, 1.1f, 1.4f);
    motor->UpdateMix(0.3f);
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(nullptr, LoopOf(*motor, i));
        EXPECT_FLOAT_EQ(i == 0 ? 0.8f : 1.1f, LoopOf(*motor, i)->GetPitch());
        EXPECT_FLOAT_EQ(i == 0 ? 1.0f : 0.0f, LoopOf(*motor, i)->GetGain());
    }
}

TEST_F(TVehicleSoundTest, TheStartSampleFadesTheLoopsInToOneHalf)
{
    TMotorSound* motor = TwoRangeMotor();
    motor->SetStartSample(Tone.Get());
    motor->UpdateMix(0.8f);
    TSampleSoundSource* start = motor->GetStartStopSource();
    EXPECT_EQ(Tone.Get(), start->GetBuffer());
    EXPECT_TRUE(start->IsPlaying());
    // Fade 0 while the start sample plays: the load is pulled to the first
    // sample's start, so the idle loop sounds.
    EXPECT_FLOAT_EQ(0, motor->GetFadeFactor());
    ASSERT_NE(nullptr, LoopOf(*motor, 0));
    EXPECT_FLOAT_EQ(1, LoopOf(*motor, 0)->GetPitch());
    Manager->Update(0.025f);  // voices, so that the start sample's state is read
    ASSERT_EQ(ssPlaying, start->GetState());
    const float length = start->GetLength();
    for (const float at : {0.25f, 0.75f, 0.97f}) {
        SCOPED_TRACE(at);
        start->SetPosition(at * length);
        Root->UpdateWorld(true);
        const float fade = std::max(0.0f, at - 0.5f);
        EXPECT_NEAR(fade, motor->GetFadeFactor(), 0.02f);
        EXPECT_NEAR(motor->GetFadeFactor(), motor->GetLoopSource(0)->GetGain(), 1e-6f);
        EXPECT_NEAR(1 - motor->GetFadeFactor(), start->GetGain(), 1e-6f);
    }
    EXPECT_LE(motor->GetFadeFactor(), 0.5f);
}

TEST_F(TVehicleSoundTest, TheStopSampleFadesTheLoopsOut)
{
    TMotorSound* motor = TwoRangeMotor();
    motor->SetStopSample(Tone.Get());
    motor->UpdateMix(0.25f);
    TSampleSoundSource* loop = LoopOf(*motor, 0);
    motor->UpdateMix(0);
    EXPECT_FALSE(motor->IsRunning());
    EXPECT_EQ(Tone.Get(), motor->GetStartStopSource()->GetBuffer());
    EXPECT_TRUE(loop->IsPlaying()) << "the loops fade out with the stop sample";
    Manager->Update(0.025f);
    motor->GetStartStopSource()->SetPosition(0.99f * motor->GetStartStopSource()->GetLength());
    Root->UpdateWorld(true);
    EXPECT_NEAR(0.01f, loop->GetGain(), 0.008f);
    EXPECT_FALSE(loop->GetLooping()) << "below 0.02 the loops end";
}

TEST_F(TVehicleSoundTest, AMotorLeavesItsVehicleWhenFreed)
{
    struct TVehicle final : IMotorized {
        void RegisterMotorSound(TMotorSound* sound) override { Motors.push_back(sound); }
        void UnregisterMotorSound(TMotorSound* sound) override { std::erase(Motors, sound); }
        std::vector<TMotorSound*> Motors;
    } vehicle;
    auto* motor = new TMotorSound(Root.get(), &vehicle);
    ASSERT_EQ(1u, vehicle.Motors.size());
    EXPECT_EQ(4, Root->GetAttachedCount()) << "the motor and its three sources";
    delete motor;
    EXPECT_TRUE(vehicle.Motors.empty());
    EXPECT_EQ(0, Root->GetAttachedCount());
}

TEST_F(TVehicleSoundTest, AMelodicHornLoopsWhileHeldAndPlaysItsTailWhenReleased)
{
    TWavDescription wav;
    wav.Samples = Sine(233, 1.0, wav.Rate, 1);
    wav.Markers = {{1, 4410, "startloop"}, {2, 8820, "endloop"}};
    auto* horn = new THornSound(Root.get(), WriteFile(Folder, "horn.wav", WriteWav(wav)), false);
    TBasicSoundSource* source = horn->GetSource();
    EXPECT_FALSE(source->GetLooping());
    EXPECT_TRUE(source->AutoVelocity);
    EXPECT_FLOAT_EQ(1.5f, source->GetRollOffFactor());
    EXPECT_FLOAT_EQ(10, source->GetReferenceDistance());
    auto* stream = dynamic_cast<TStreamSoundSource*>(source)->GetStream();
    ASSERT_NE(nullptr, stream);
    const int total = 22050 * 2;
    std::vector<uint8_t> block(total * 3);

    horn->SetPlaying(true);
    EXPECT_TRUE(source->IsPlaying());
    int size = int(block.size());
    stream->Read(block.data(), size);
    EXPECT_EQ(int(block.size()), size) << "held, the loop fills every request";

    // Released before the loop starts: it plays through to the end.
    stream->Rewind();
    int head = 2000;
    stream->Read(block.data(), head);
    horn->SetPlaying(false);
    horn->SetPlaying(false);  // unchanged: nothing
    int rest = int(block.size());
    stream->Read(block.data(), rest);
    EXPECT_EQ(total - head, rest);
    int after = 100;
    stream->Read(block.data(), after);
    EXPECT_EQ(0, after);
}

TEST_F(TVehicleSoundTest, ASimpleHornPlaysOncePerPress)
{
    auto* horn = new THornSound(Root.get(), Folder.Path("short.wav"), true);
    auto* source = dynamic_cast<TSampleSoundSource*>(horn->GetSource());
    ASSERT_NE(nullptr, source);
    EXPECT_EQ(Short.Get(), source->GetBuffer());
    EXPECT_EQ(Root.get(), horn->GetParent());
    horn->SetPlaying(true);
    EXPECT_TRUE(source->IsPlaying());
    horn->SetPlaying(false);
    EXPECT_TRUE(source->IsPlaying()) << "released, it plays to its end";
    EXPECT_FALSE(source->GetLooping());
}

TEST_F(TVehicleSoundTest, AWaterSoundNeedsAGameObject)
{
    EXPECT_EQ("TWaterTrailSound.Create: ABoat must be TGameObject. ",
              ErrorOf([&] { TWaterTrailSound(Root.get(), 1, Tone.Get()); }));
}
