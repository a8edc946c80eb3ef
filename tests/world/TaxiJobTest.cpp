// The taxi job's tip: its steps by the map's profit, its growth by stunts
// with the draws that may end it, the draws that allow it at the start, and
// the texts that follow it. The ride itself is in the free ride's scene test.
#include "world/TaxiJob.h"

#include "world/WaterJobRig.h"

namespace {

class TTaxiJobTest : public TWaterJobRig {
protected:
    // A started job (no map: no profit) at the given profit.
    std::unique_ptr<TTaxiJob> Job(float profit, bool tipAllowed = true)
    {
        auto job = std::make_unique<TTaxiJob>(Host, *AddHuman());
        job->SetRandomSource(Draws());
        job->Start();
        job->TaxiProfit = profit;
        job->TipAllowed = tipAllowed;
        return job;
    }
};

TEST_F(TTaxiJobTest, RoundTipCountsWholeStepsOfTheProfitAndAtLeastOne)
{
    const struct {
        float Profit, Amount;
        int Tip;
    } cases[] = {
        {0.5f, 100, 50},   // one step of 50
        {2.0f, 100, 200},  // steps of 100 (at most): two of them
        {1.0f, 100, 100},  //
        {1.0f, 250, 200},  // only whole steps
        {0.5f, 10, 50},    // below one step: one step
        {0.25f, 100, 25},  //
        {0.0f, 100, 0},    // no profit, no tip (and no division by 0)
        {-1.0f, 100, 0},   //
    };
    for (const auto& c : cases) {
        auto job = Job(c.Profit);
        EXPECT_EQ(job->RoundTip(c.Amount), c.Tip) << c.Profit << " " << c.Amount;
    }
}

TEST_F(TTaxiJobTest, EveryStuntAddsOneStepOfTheProfit)
{
    for (const auto& [profit, step] : {std::pair{0.5f, 50}, std::pair{2.0f, 200}}) {
        auto job = Job(profit);
        job->AddTip();
        job->AddTip();
        EXPECT_EQ(job->Tip, 2 * step) << profit;
    }
}

TEST_F(TTaxiJobTest, AtProfitOneTheTipGrowsToFiveHundredAndNeverBeyond)
{
    // Every doubt passes (the mean of two draws of 1).
    auto job = Job(1.0f);
    job->SetRandomSource([] { return 0.9999f; });
    for (int stunt = 0; stunt < 12; ++stunt) job->AddTip();
    EXPECT_EQ(job->Tip, 500);
    EXPECT_FALSE(job->TipAllowed);
}

TEST_F(TTaxiJobTest, BetweenOneAndFiveHundredEachStuntMayEndTheTip)
{
    // From 100 on the tip stays allowed while the mean of two draws reaches
    // (tip - 100) / 400: 0 at 100, 0.25 at 200, 0.5 at 300, 0.75 at 400.
    const struct {
        float First, Second;
        int Stunts;
        int Tip;
        bool Allowed;
    } cases[] = {
        {0.0f, 0.0f, 1, 100, true},    // at 100 nothing is in doubt
        {0.2f, 0.3f, 2, 200, true},    // 0.25 reaches 0.25
        {0.2f, 0.28f, 2, 200, false},  // 0.24 falls short
        {0.5f, 0.5f, 3, 300, true},    //
        {0.6f, 0.38f, 3, 300, false},  // 0.49 below 0.5
    };
    for (const auto& c : cases) {
        auto job = Job(1.0f);
        job->SetRandomSource([&c, second = false]() mutable {
            second = !second;
            return second ? c.First : c.Second;
        });
        for (int i = 0; i < c.Stunts; ++i) job->AddTip();
        EXPECT_EQ(job->Tip, c.Tip) << c.First << " " << c.Second;
        EXPECT_EQ(job->TipAllowed, c.Allowed) << c.First << " " << c.Second;
        // Once ended, stunts add nothing.
        if (!c.Allowed) {
            job->AddTip();
            EXPECT_EQ(job->Tip, c.Tip);
        }
    }
}

TEST_F(TTaxiJobTest, TheStartTakesTheMapsProfitAndAllowsTheTipWhenTwoDrawsAverageAboveAThird)
{
    const struct {
        float First, Second;
        bool Allowed;
    } cases[] = {{0.3f, 0.3f, false}, {0.4f, 0.3f, true}, {0.0f, 0.61f, true}, {0.1f, 0.2f, false}};
    for (const auto& c : cases) {
        TTaxiJob job(Host, *AddHuman());
        Queue = {c.First, c.Second};
        job.SetRandomSource(Draws());
        job.Start();
        EXPECT_FLOAT_EQ(job.TaxiProfit, 0.5f);
        EXPECT_EQ(job.TipAllowed, c.Allowed) << c.First << " " << c.Second;
        EXPECT_TRUE(Queue.empty());
        EXPECT_EQ(job.Tip, 0);
        EXPECT_EQ(job.PickUp, -1);
        EXPECT_EQ(job.Destination, -1);
    }
    // A map without a profit never tips, whatever the draws.
    Scene->MapName = "Nowhere";
    TTaxiJob job(Host, *AddHuman());
    job.SetRandomSource([] { return 0.9f; });
    job.Start();
    EXPECT_FLOAT_EQ(job.TaxiProfit, 0.0f);
    EXPECT_FALSE(job.TipAllowed);
}

TEST_F(TTaxiJobTest, WithoutAProfitStuntsNeverTipEvenWhenAllowed)
{
    for (const float profit : {0.0f, -0.5f}) {
        auto job = Job(profit);
        for (int i = 0; i < 3; ++i) job->AddTip();
        EXPECT_EQ(job->Tip, 0) << profit;
    }
}

TEST_F(TTaxiJobTest, TheTextsFollowTheTip)
{
    auto job = Job(0.5f);
    EXPECT_EQ(job->GetKind(), TChallenge::ckTaxi);
    EXPECT_EQ(job->GetTitle(), "TAXI");
    EXPECT_EQ(job->GetTask(), "Take your passenger there; jumps raise the tip");
    EXPECT_EQ(job->GetProgress(), "Tip: $0");
    job->AddTip();
    EXPECT_EQ(job->GetProgress(), "Tip: $50");
    job->TipAllowed = false;
    EXPECT_EQ(job->GetTask(), "Take your passenger to the marked place");
    EXPECT_EQ(job->GetProgress(), "Tip: $50") << "a tip earned stays shown";
    job->Tip = 0;
    EXPECT_EQ(job->GetProgress(), "");
    EXPECT_EQ(job->GetResult(), "");
    job->ShowIntro();
    EXPECT_EQ(Hud.KeyboardHint.substr(0, 31), "Take your passenger to the mark");
    EXPECT_FLOAT_EQ(Hud.KeyboardHintSeconds, 10);
}

}  // namespace
