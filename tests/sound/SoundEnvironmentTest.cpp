// The sound environment on the null backend: banks and their pools,
// interface sounds, collision sounds and their pair memory, the wind, gain
// maps and ambient sounds.
#include "sound/SoundEnvironment.h"

#include "SoundTestSupport.h"
#include "core/EngineError.h"
#include "core/FileServices.h"
#include "physics/PhysicsSolver.h"
#include "physics/RigidBody.h"
#include "sound/SoundSource.h"
#include "support/ErrorOf.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct TTestBody final : TRigidBody {
    using TRigidBody::TRigidBody;
    void ApplyForces() override {}
};

class TSoundEnvironmentTest : public testing::Test {
protected:
    void SetUp() override
    {
        Manager = MakeSoundManager(Folder);
        Folder.Write("System.ini", "[General]\n");
        Files = std::make_unique<TFileServices>(Folder.Root);
        Files->AddPath(Folder.Root, false);
        TWavDescription wav;
        wav.Samples = Sine(440, 0.1, wav.Rate, 1);
        WriteFile(Folder, "tick.wav", WriteWav(wav));
        wav.Samples = Sine(220, 1.0, wav.Rate, 2);
        wav.Channels = 2;
        WriteFile(Folder, "WindStereo2.wav", WriteWav(wav));
        Environment.World = &World;
        World.Water = 10;
        World.Size = 400;
        World.MaxHeight = 60;
    }
    void TearDown() override { Environment.Clear(); }

    // A bank of the name with the samples (name, file) on a pool of count.
    TSoundBank& AddBank(const std::string& name, int count, const std::vector<std::string>& samples = {"tick"})
    {
        auto bank = std::make_unique<TSoundBank>(count, &Root);
        for (const std::string& sample : samples) bank->AddSampleFile(sample, "tick.wav");
        TSoundBank& made = *bank;
        Environment.AddSoundBank(name, std::move(bank));
        return made;
    }
    // The pool sources waiting for their travel delay or playing.
    static int Busy(TSoundBank& bank)
    {
        int n = 0;
        for (int i = 0; i < bank.GetPool().GetCount(); ++i)
            n += bank.GetPool().GetSource(i)->IsDelayPending() || bank.GetPool().GetSource(i)->IsPlaying();
        return n;
    }
    // On a top-level node of its own, which owns it.
    TTestBody* Body(const std::string& name)
    {
        BodyNodes.push_back(std::make_unique<TSceneNode>(name));
        return new TTestBody(BodyNodes.back().get());
    }

    TTempFolder Folder{"soundenv"};
    std::unique_ptr<TSoundManager> Manager;
    std::unique_ptr<TFileServices> Files;
    TSoundSampleManager Samples;
    TFixedSoundWorld World;
    TSceneNode Root{"scene"};
    TPhysicsSolver Solver;
    std::vector<std::unique_ptr<TSceneNode>> BodyNodes;
    TSoundEnvironment Environment;  // goes first: its banks before the manager
};

}  // namespace

TEST_F(TSoundEnvironmentTest, BanksAreFoundByNameInAnyCaseAndTheirErrorsSaySo)
{
    TSoundBank& bank = AddBank("Collisions_Wood", 2, {"thump", "knock"});
    EXPECT_TRUE(Environment.HasSoundBank("collisions_wood"));
    EXPECT_EQ(&bank, &Environment.GetSoundBank("COLLISIONS_WOOD"));
    EXPECT_EQ("TSoundEnvironment.GetSoundBank: bank \"boomair\" not found! ",
              ErrorOf([&] { Environment.GetSoundBank("boomair"); }));
    EXPECT_NE("(no error)", ErrorOf([&] { AddBank("collisions_WOOD", 1); }));
    EXPECT_EQ("TSoundGroup.FindSource: \"scrape\" not found.", ErrorOf([&] { bank.GetSource("scrape"); }));
    EXPECT_NE("(no error)", ErrorOf([&] { bank.AddSampleFile("THUMP", "tick.wav"); }));
    EXPECT_EQ("TSampleSoundSourceBank.Create: ACount must be > 0.", ErrorOf([&] { TSoundBank(0, &Root); }));
    // The pool's nodes stand apart: the scene may go first.
    EXPECT_EQ(0, Root.GetChildCount());
}

TEST_F(TSoundEnvironmentTest, AFullPoolGivesUpItsLeastAudibleSource)
{
    TSoundBank& bank = AddBank("b", 2);
    TSampleSoundSource* a = bank.GetSource("tick");
    a->GetNode()->SetLocalPosition({50, 0, 0});
    a->GetNode()->UpdateWorld(true);
    a->Play();
    TSampleSoundSource* b = bank.GetSource("tick");
    EXPECT_NE(a, b) << "a playing source is not free";
    b->GetNode()->SetLocalPosition({2, 0, 0});
    b->GetNode()->UpdateWorld(true);
    b->Play();
    TSampleSoundSource* taken = bank.GetSource("tick");
    EXPECT_EQ(a, taken);
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_TRUE(b->IsPlaying());
}

TEST_F(TSoundEnvironmentTest, InterfaceSoundsPlayFromTheirBankOrItsFallback)
{
    TSoundBank& first = AddBank("interface", 2, {"click"});
    first.AddSample("beep", nullptr);
    TSoundBank& second = AddBank("interface2", 1, {"beep"});
    Environment.PlayInterfaceSound("click");
    EXPECT_EQ(1, Busy(first));
    Environment.PlayInterfaceSound("beep");
    EXPECT_EQ(1, Busy(second));
    EXPECT_EQ("TSoundGroup.FindSource: \"menu_cash\" not found.",
              ErrorOf([&] { Environment.PlayInterfaceSound("menu_cash"); }));

    Manager->Disabled = true;
    first.GetPool().GetSource(0)->Stop(true);
    Environment.PlayInterfaceSound("click");
    EXPECT_EQ(0, Busy(first));
    Manager->Disabled = false;
}

TEST_F(TSoundEnvironmentTest, APairSoundsOnceWithinTwiceItsSampleLength)
{
    TSoundBank& wood = AddBank("collisions_wood", 4);
    TSoundBank& ground = AddBank("collisions_ground", 4);
    TSoundBank& metal = AddBank("collisions_metal", 4);
    Environment.StartWind(&Root);
    TTestBody *hull = Body("hull"), *buoy = Body("buoy");
    buoy->SetParameter("SoundMaterial", "metal");
    hull->LinearVelocity = {0, 0, -10};
    buoy->LinearVelocity = {0, 0, -3.5f};
    Environment.PlayCollisionSound({5, 5, 20}, {0, 0, 1}, hull, buoy);
    EXPECT_EQ(1, Busy(wood));
    EXPECT_EQ(1, Busy(metal));
    TSampleSoundSource* heard = wood.GetPool().GetSource(0);
    // The sum of the velocities along the direction: 13.5 / 27, rooted.
    EXPECT_NEAR(std::sqrt(0.5f), heard->GetGain(), 1e-5f);
    EXPECT_FLOAT_EQ(1, heard->GetPitch());
    EXPECT_FLOAT_EQ(20, heard->GetNode()->GetWorldPosition().z);

    // Either order is the same pair, for 2 x 0.1 s.
    Environment.PlayCollisionSound({5, 5, 20}, {0, 0, 1}, buoy, hull);
    EXPECT_EQ(1, Busy(wood));
    Environment.Update(0.15f);
    Environment.PlayCollisionSound({5, 5, 20}, {0, 0, 1}, hull, buoy);
    EXPECT_EQ(1, Environment.GetCollisionPairCount());
    EXPECT_EQ(1, Busy(wood));
    Environment.Update(0.1f);
    EXPECT_EQ(0, Environment.GetCollisionPairCount());

    // Below the water's second height (0.9 x 10): half the gain, half the
    // pitch; without a second body the ground's bank.
    Environment.PlayCollisionSound({5, 5, 8.9f}, {0, 0, 1}, hull, nullptr);
    EXPECT_EQ(1, Busy(ground));
    EXPECT_NEAR(0.5f * std::sqrt(10 / 27.0f), ground.GetPool().GetSource(0)->GetGain(), 1e-5f);
    EXPECT_FLOAT_EQ(0.5f, ground.GetPool().GetSource(0)->GetPitch());
}

TEST_F(TSoundEnvironmentTest, ASilencedBodyIsSilentWhateverTheValueAndAMissingBankSaysSo)
{
    TSoundBank& wood = AddBank("collisions_wood", 2);
    AddBank("collisions_ground", 2);
    TTestBody* quiet = Body("quiet");
    quiet->GetNode()->SetParameter("DisableSound", "false");
    Environment.PlayCollisionSound({}, {0, 0, 1}, Body("hull"), quiet);
    Environment.PlayCollisionSound({}, {0, 0, 1}, quiet, nullptr);
    EXPECT_EQ(0, Busy(wood));
    EXPECT_EQ(0, Environment.GetCollisionPairCount());
    TTestBody* rock = Body("rock");
    rock->SetParameter("SoundMaterial", "stone");
    EXPECT_EQ("TSoundEnvironment.GetSoundBank: bank \"collisions_stone\" not found! ", ErrorOf([&] {
                  Environment.PlayCollisionSound({}, {0, 0, 1}, Body("hull"), rock);
              }));
}

TEST_F(TSoundEnvironmentTest, TheWindFollowsTheListenersSpeed)
{
    Environment.Update(1);  // idle before StartWind
    Environment.StartWind(&Root);
    TSampleSoundSource* wind = Environment.GetWindSource();
    ASSERT_NE(nullptr, wind);
    EXPECT_TRUE(wind->IsPlaying());
    EXPECT_FALSE(wind->GetIs3D());
    EXPECT_TRUE(wind->GetLooping());
    EXPECT_FLOAT_EQ(0, wind->GetGain());
    TSceneNode* ear = new TSceneNode(&Root, "ear");
    Manager->SetListenerNode(ear);
    Manager->UpdateListener(0.025f);
    // 40 m/s, beyond the 33 where the wind is full: it approaches 0.2 at
    // the rate dt per step.
    float expected = 0;
    for (int i = 0; i < 400; ++i) {
        ear->SetLocalPosition({40 * 0.025f * float(i + 1), 0, 0});
        ear->UpdateWorld(true);
        Manager->UpdateListener(0.025f);
        Environment.Update(0.025f);
        expected += (0.2f - expected) * 0.025f;
    }
    EXPECT_NEAR(expected, wind->GetGain(), 1e-4f);
    EXPECT_NEAR(0.2f, wind->GetGain(), 0.01f);
    EXPECT_NEAR(1.1f, wind->GetPitch(), 0.005f);
    // At rest it fades towards silence.
    Manager->UpdateListener(0.025f);
    const float before = wind->GetGain();
    Environment.Update(0.025f);
    EXPECT_FLOAT_EQ(before * (1 - 0.025f), wind->GetGain());
    Manager->SetListenerNode(nullptr);
}

TEST(TGainMap, ReadsTheChannelOfEachLayoutOverTheTerrainSquare)
{
    TSoundEnvironment environment;
    TFixedSoundWorld world;
    world.Size = 200;
    environment.World = &world;
    // 2 x 2 pixels; bytes in memory order, the bottom row first.
    const auto image = [](int channels, std::vector<std::vector<uint8_t>> pixels) {
        auto data = std::make_unique<TImageFileData>();
        data->Format = channels;
        data->Width = data->Height = 2;
        for (const auto& p : pixels) data->Pixels.insert(data->Pixels.end(), p.begin(), p.end());
        return data;
    };
    const TGainMap grey(image(1, {{0}, {51}, {102}, {255}}), "grey.tga");
    const TGainMap rgb(image(3, {{1, 2, 255}, {0, 0, 0}, {0, 0, 0}, {10, 20, 30}}), "rgb.tga");
    const TGainMap rgba(image(4, {{1, 2, 3, 4}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 255}}), "rgba.tga");
    struct TCase {
        const TGainMap* Map;
        int Channel;
        float X, Y;
        bool Found;
        float Gain;
    };
    const TCase cases[] = {
        {&grey, 0, 50, 50, true, 0},
        {&grey, 0, 150, 50, true, 0.2f},
        {&grey, 0, 50, 150, true, 0.4f},
        {&grey, 0, 200, 200, true, 1},
        {&grey, 0, 0, 50, false, 0},
        {&grey, 0, 201, 50, false, 0},
        {&rgb, 0, 50, 50, true, 1},
        {&rgb, 2, 50, 50, true, 1 / 255.0f},
        {&rgb, 1, 150, 150, true, 20 / 255.0f},
        {&rgba, 0, 50, 50, true, 3 / 255.0f},
        {&rgba, 3, 50, 50, true, 4 / 255.0f},
        {&rgba, 3, 150, 150, true, 1},
    };
    for (const TCase& c : cases) {
        float gain = -1;
        EXPECT_EQ(c.Found, c.Map->GetGain(c.Channel, gain, c.X, c.Y))
            << c.Map->GetFileName() << " " << c.Channel << " at " << c.X << ", " << c.Y;
        if (c.Found) EXPECT_FLOAT_EQ(c.Gain, gain) << c.Map->GetFileName() << " at " << c.X << ", " << c.Y;
    }
    float gain = 0;
    EXPECT_NE("(no error)", ErrorOf([&] { grey.GetGain(1, gain, 50, 50); }));
}

TEST_F(TSoundEnvironmentTest, AmbientSoundsFadeWithTheListenersHeightAndShareTheirMap)
{
    const std::string map = WriteGainMap(Folder, "surf.tga", 2, 2, 1,
                                         [](int x, int) { return std::vector<uint8_t>{uint8_t(x == 0 ? 255 : 0)}; });
    TSceneNode* holder = PlaceNode(Root, {});
    TSampleSoundSource surf(holder), bell(holder);
    surf.Play();
    TAmbientSound& ambient = Environment.AddAmbientSound(&surf, map, 0);
    EXPECT_FALSE(surf.GetIs3D());
    EXPECT_FLOAT_EQ(30, ambient.MaxGainHeight) << "half the terrain's maximum height";
    EXPECT_EQ(ambient.GetGainMap(), Environment.AddAmbientSound(&bell, map, 0).GetGainMap());
    EXPECT_NE(std::string::npos, ErrorOf([&] { Environment.AddAmbientSound(&bell, map, 3); }).find("surf.tga"));

    ambient.SetMaxZDistance(20);
    ambient.MaxGainHeight = 2;
    ambient.Gain = 0.5f;
    // 12 m above the water (10): 10 m from the loudest height of 20.
    ambient.Update({100, 100, 22}, 0);
    EXPECT_FLOAT_EQ(0.5f * 0.5f, surf.GetGain());
    ambient.HeightFromGround = true;
    ambient.Update({100, 100, 22}, 20);
    EXPECT_FLOAT_EQ(0.5f, surf.GetGain());
    // Off the bright half of the map, then off the map: the second keeps it.
    ambient.Update({300, 100, 22}, 20);
    EXPECT_FLOAT_EQ(0, surf.GetGain());
    surf.SetGain(0.7f);
    ambient.Update({500, 100, 22}, 20);
    EXPECT_FLOAT_EQ(0.7f, surf.GetGain());
    // The wind takes its share from the next update on.
    ambient.WindFactor = 0.4f;
    ambient.Update({100, 100, 22}, 20);
    EXPECT_FLOAT_EQ(0.5f * 0.4f, surf.GetGain());
    Environment.Clear();
}
