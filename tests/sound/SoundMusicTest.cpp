// The music: fades on the main thread's update and on the music thread, and
// the main thread playing, fading and suspending while the thread refills.
#include "SoundTestSupport.h"

#include "../../tools/OggWriter.h"
#include "sound/SoundSource.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

class TMusicTest : public ::testing::Test {
protected:
    std::shared_ptr<ISoundStream> Tune(double seconds)
    {
        return std::make_shared<TOggSoundStream>(WriteOgg(Sine(220, seconds, 22050, 2), 2, 22050), "tune.ogg");
    }
    bool MusicPlaying()
    {
        auto lock = Manager->LockMusic();
        return Manager->GetMusicSource()->IsPlaying();
    }

    TTempFolder Folder{"sound"};
    std::unique_ptr<TSoundManager> Manager = MakeSoundManager(Folder);
};

}  // namespace

TEST_F(TMusicTest, AFadeLowersTheGainThenStopsAndRestoresIt)
{
    Manager->PlayMusic(Tune(4));
    TStreamSoundSource* music = Manager->GetMusicSource();
    music->SetGain(0.8f);
    EXPECT_TRUE(music->IsPlaying());
    Manager->SetMasterGain(0.0f);  // the music ignores it
    float voiceGain = 0;
    alGetSourcef(music->GetVoice(), AL_GAIN, &voiceGain);
    EXPECT_FLOAT_EQ(voiceGain, 0.8f);

    Manager->FadeOutMusic(2);
    for (int i = 0; i < 40; ++i) Manager->Update(0.025f);
    EXPECT_NEAR(music->GetGain(), 0.4f, 0.02f);
    EXPECT_TRUE(music->IsPlaying());
    // 80 steps of 0.025 leave a rounding crumb of the 2 s: one more step.
    for (int i = 0; i < 41; ++i) Manager->Update(0.025f);
    EXPECT_FALSE(music->IsPlaying());
    EXPECT_FLOAT_EQ(music->GetGain(), 0.8f);
    EXPECT_NEAR(music->GetPosition(), 0.0f, 1e-6f);  // rewound
}

TEST_F(TMusicTest, TheThreadFadesTheMusicAndSuspendsAfterwards)
{
    Manager->SetThreadedMusic(true);
    EXPECT_FALSE(Manager->IsMusicThreadRunning());  // no music yet
    Manager->PlayMusic(Tune(3));
    EXPECT_TRUE(Manager->IsMusicThreadRunning());
    // Stopped, the thread waits; the time it waits is no music time, so the
    // fade below still takes its 0.3 s.
    Manager->PlayMusic(nullptr);
    EXPECT_FALSE(Manager->IsMusicThreadRunning());
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Manager->PlayMusic(Tune(3));
    Manager->FadeOutMusic(0.3f);
    const auto start = std::chrono::steady_clock::now();
    while (MusicPlaying() && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_FALSE(MusicPlaying());
    EXPECT_GT(took, 0.2);
    EXPECT_LT(took, 2.0);
    EXPECT_FALSE(Manager->IsMusicThreadRunning());
    Manager->SetThreadedMusic(false);
}

TEST_F(TMusicTest, TheThreadKeepsTheMusicFedWhileTheMainThreadWaits)
{
    // The 1.5 s tune fits the two queued buffers once: 1.6 s later only the
    // thread's refills (the looping stream rewound) keep its voice playing.
    Manager->SetThreadedMusic(true);
    Manager->PlayMusic(Tune(1.5));
    {
        auto lock = Manager->LockMusic();
        Manager->GetMusicSource()->SetLooping(true);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1600));
    auto lock = Manager->LockMusic();
    TStreamSoundSource* music = Manager->GetMusicSource();
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_EQ(music->GetState(), 2);
}

TEST_F(TMusicTest, PlayingFadingAndSuspendingWhileTheThreadRefills)
{
    Manager->SetThreadedMusic(true);
    const std::shared_ptr<ISoundStream> tunes[] = {Tune(0.3), Tune(0.5)};
    for (int round = 0; round < 150; ++round) {
        switch (round % 6) {
        case 0: Manager->PlayMusic(tunes[round % 2]); break;
        case 1: Manager->FadeOutMusic(0.05f); break;
        case 2: Manager->SetSuspended(true); break;
        case 3: Manager->SetSuspended(false); break;
        case 4: Manager->Update(0.025f); break;
        case 5:
            if (round % 4 == 1) Manager->PlayMusic(nullptr);
            if (round % 7 == 0) {
                Manager->SetThreadedMusic(false);
                Manager->SetThreadedMusic(true);
            }
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(round % 3 * 4));
    }
    Manager->PlayMusic(tunes[0]);
    Manager.reset();  // joins the thread with music playing
}
