#include "world/Challenge.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

// A host that records nothing: the base only keeps it.
class TQuietHost final : public IChallengeHost {
public:
    double GetSessionTime() const override { return 0; }
    ISessionHud* GetHud() const override { return nullptr; }
    void AddMoney(int /*amount*/) override {}
    void AddPopularity(int /*points*/) override {}
    int GetStatistic(TStatistic /*statistic*/) const override { return 0; }
    void AddStatistic(TStatistic /*statistic*/, int /*count*/) override {}
    void SetFlying(bool /*flying*/) override {}
    std::string FormatMoney(int amount) const override { return "$" + std::to_string(amount); }
};

// The smallest job: it shows the protected draws.
class TDrawingJob final : public TChallenge {
public:
    using TChallenge::TChallenge;
    int GetKind() const override { return ckSailor; }
    void Start() override {}
    void Update(float /*step*/) override {}
    bool IsAccomplished() const override { return false; }
    void InputEvent(const TInputReader& /*reader*/, uint8_t /*event*/) override {}
    std::string GetTitle() const override { return {}; }
    std::string GetTask() const override { return {}; }
    std::string GetProgress() const override { return {}; }
    void ShowIntro() override {}
    std::string GetResult() const override { return {}; }

    float Draw() const { return Uniform(); }
    int Below(int n) const { return RandomBelow(n); }
};

TEST(TChallenge, DrawsComeFromTheInjectedSourceAndWholeNumbersStayInRange)
{
    TQuietHost host;
    TDrawingJob job(host);
    std::deque<float> draws{0.25f, 0.0f, 0.999f, 1.0f, 0.5f, 0.7f};
    job.SetRandomSource([&draws] {
        const float draw = draws.front();
        draws.pop_front();
        return draw;
    });
    EXPECT_FLOAT_EQ(job.Draw(), 0.25f);
    const std::pair<int, int> cases[] = {{4, 0}, {4, 3}, {4, 3}, {100, 50}};
    for (const auto& [n, expected] : cases) EXPECT_EQ(job.Below(n), expected) << n;
    // No range takes no draw.
    EXPECT_EQ(job.Below(0), 0);
    EXPECT_EQ(draws.size(), 1u);

    // An empty source restores the generator: its draws lie in [0, 1).
    job.SetRandomSource(nullptr);
    for (int i = 0; i < 200; ++i) {
        const float draw = job.Draw();
        ASSERT_GE(draw, 0.0f);
        ASSERT_LT(draw, 1.0f);
    }
}

TEST(TChallenge, ReplaceSwapsEveryKeyAndNeverItsOwnValue)
{
    const struct {
        const char* Text;
        std::vector<std::pair<std::string, std::string>> Values;
        const char* Expected;
    } cases[] = {
        {"Drops: @num", {{"@num", "3"}}, "Drops: 3"},
        {"@num of @num", {{"@num", "12"}}, "12 of 12"},
        {"@num% hit, @pop popularity", {{"@num", "50"}, {"@pop", "40"}}, "50% hit, 40 popularity"},
        {"@sum", {{"@sum", "@sum and @sum"}}, "@sum and @sum"},
        {"nothing to do", {{"@num", "1"}, {"", "x"}}, "nothing to do"},
        {"", {{"@num", "1"}}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(TChallenge::Replace(c.Text, c.Values), c.Expected) << c.Text;
}

TEST(TChallenge, AMissingTextIsEmpty)
{
    // Without a language table, and past the end of one, a text is empty.
    EXPECT_EQ(TChallenge::Text(526), "");
    EXPECT_EQ(TChallenge::Text(-1), "");
}

}  // namespace
