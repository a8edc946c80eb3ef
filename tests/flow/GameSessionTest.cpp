// The session's pause holds its sound sources and lets them go on again,
// while the music plays on.
#include "flow/GameSession.h"

#include "sound/SoundManager.h"
#include "sound/SoundSource.h"

#include <gtest/gtest.h>

TEST(TGameSession, ThePauseHoldsTheSessionsSoundsButNotTheMusic)
{
    TSoundManager sound;
    TSampleSoundSource playing(nullptr), stopped(nullptr);
    playing.Play();
    TStreamSoundSource* music = sound.GetMusicSource();
    music->Play();
    TGameSession session;
    session.SetPause(true);
    EXPECT_EQ(playing.GetPlayState(), ssPaused);
    EXPECT_EQ(stopped.GetPlayState(), ssInitial);
    EXPECT_TRUE(music->IsPlaying());
    session.SetPause(false);
    EXPECT_EQ(playing.GetPlayState(), ssPlaying);
    EXPECT_EQ(stopped.GetPlayState(), ssInitial);
}
