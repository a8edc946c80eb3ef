// The rules that move a career forward: race results with their prizes and
// records, unlocks, the tutorial, arrival and unlock mails, and the loading
// screen's hint, stars, rank and photos. Texts come from the language table
// by symbol or by line number; without a language table (tools, tests of
// the flow) the mails carry the symbols themselves.
#include "flow/GameState.h"

#include "app/GameDataBase.h"
#include "app/Language.h"
#include "core/Conversions.h"
#include "core/EngineError.h"
#include "core/FileServices.h"
#include "flow/Album.h"
#include "flow/GameManager.h"
#include "flow/GameSession.h"
#include "flow/GameStats.h"
#include "flow/SponsorsLogic.h"
#include "gui/Sprite.h"
#include "gui/TextSprite.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace {

// Language lines.
constexpr int LineLoadingTitle = 220;
constexpr int LineArrivalSubject = 594;
constexpr int LineUnlockSubject = 639;
constexpr int LineUnlockBody = 640;
constexpr int LineCareerSender = 641;

// Tutorial numbers.
constexpr int TutorialProfileLoaded = 0;
constexpr int TutorialWelcome = 2;
constexpr int TutorialFirstCash = 3;
constexpr int TutorialUpgradedBoat = 4;
constexpr int TutorialFirstWin = 5;
constexpr int TutorialBelowThird = 6;
constexpr int TutorialFirstFinish = 7;
constexpr int TutorialSecondMap = 13;
constexpr int TutorialRichCash = 14;
constexpr int MaxUnreadForHints = 2;

// The boat whose motor upgrade the tutorial praises, and the map the second
// finished race opens.
constexpr int UpgradeTutorialBoat = 21;
constexpr const char* SecondMap = "russia_map3";
// Stored as single-precision constants in the rules they come from.
constexpr float FirstCash = 150.0f;
constexpr float RichCash = 3000.0f;

constexpr int StarCount = 11;
constexpr int RankCount = 6;
constexpr float ShrunkStarMinimum = 0.1f;
constexpr float LowerRankAlpha = 0.5f;
// The star each rank needs, rank 1 none.
constexpr int RankStar[RankCount + 1] = {0, 0, 3, 5, 7, 9, 10};
constexpr int PhotoSlots = 3;
constexpr int PhotoTries = 3;
constexpr int PhotoPositions = 10;

std::string LineText(int line) { return Language != nullptr ? Language->GetTextByIndex(line) : std::string(); }

std::string SymbolText(const std::string& symbol) { return Language != nullptr ? Language->Translate(symbol) : symbol; }

void ReplaceFirst(std::string& text, const std::string& what, const std::string& with)
{
    if (const size_t at = text.find(what); at != std::string::npos) text.replace(at, what.size(), with);
}

// The lines of a text split at "|".
void ShowLines(TGuiComponent* component, const std::string& text)
{
    if (auto* sprite = dynamic_cast<TTextSprite*>(component)) {
        std::vector<std::string> lines;
        TLanguage::SplitLines(text, lines);
        sprite->SetLines(lines);
    }
}

TEmail CareerMail(const std::string& subject, const std::string& body)
{
    TEmail mail;
    mail.Sender = LineText(LineCareerSender);
    mail.Subject = subject;
    mail.Body = body;
    return mail;
}

const TDataEntity& CurrentRaceEntity(const TGameState& state, int race)
{
    ENGINE_ASSERT(GameDataBase != nullptr, "GameState: no game data");
    return dynamic_cast<const TDataEntity&>(
        GameDataBase->GetEntity(state.CurrentDestination()).GetAttrib("Races").GetItem(race));
}

int PrizeOf(const TDataEntity& race, const char* vector, int place)
{
    int32_t prizes[3] = {0, 0, 0};
    race.GetAttrib(vector).AsIntVector3(prizes[0], prizes[1], prizes[2]);
    return place >= 1 && place <= 3 ? prizes[place - 1] : 0;
}

// Nearest integer, halves to even (the rounding mode is the default one).
int RoundToEven(double value) { return static_cast<int>(std::nearbyint(value)); }

int ThresholdOf(int sponsor)
{
    const TDataEntity* entry = TSponsorsLogic::Entry(sponsor);
    return entry != nullptr ? entry->GetAttrib("PopThreshold").AsInt() : 0;
}

const TDataAttrib* UnlockSequence()
{
    if (GameDataBase == nullptr) return nullptr;
    for (const auto& [file, entity] : GameDataBase->GetRoot())
        if (SameText(entity->Name, "World"))
            return entity->HasAttrib("UnlockSeq") ? &entity->GetAttrib("UnlockSeq") : nullptr;
    return nullptr;
}

}  // namespace

// Destinations ----------------------------------------------------------------------------

void TDestination::Arrive()
{
    if (!Visited && GameState != nullptr) {
        std::string place = Scene;
        ReplaceFirst(place, "_map", "");
        GameState->AddMail(CareerMail(LineText(LineArrivalSubject), SymbolText("tutorial_arrival_" + place)));
    }
    Visited = true;
}

void TDestination::Unlock()
{
    if (!Unlocked && GameState != nullptr) {
        std::string body = LineText(LineUnlockBody);
        ReplaceFirst(body, "@num", std::to_string(GameState->WonRaceCount()));
        ReplaceFirst(body, "@new", DisplayName);
        GameState->AddMail(CareerMail(LineText(LineUnlockSubject), body));
    }
    Unlocked = true;
}

void TDestination::RecordRace(int race, int place, float time, int score)
{
    TRaceStats& stats = RaceStats(race);
    if (place == 1) ++stats.Place1;
    if (place == 2) ++stats.Place2;
    if (place == 3) ++stats.Place3;
    stats.Score = std::max(stats.Score, score);
    if (stats.Time == 0 || stats.Time > time) stats.Time = time;
}

// Tutorials -------------------------------------------------------------------------------

bool TGameState::TutorialSent(int number) const
{
    return number >= 0 && number < static_cast<int>(Tutorials.size()) && Tutorials[static_cast<size_t>(number)];
}

void TGameState::SendTutorialMail(int number, bool markOnly)
{
    ENGINE_ASSERT(number >= 0 && number < static_cast<int>(Tutorials.size()),
                  "GameState: no tutorial flag " + std::to_string(number));
    Tutorials[static_cast<size_t>(number)] = true;
    if (markOnly) return;
    AddMail(CareerMail(SymbolText(Format("tutorial_msg%.2d_subj", number)),
                       SymbolText(Format("tutorial_msg%.2d_text", number))));
    Modified = true;
}

void TGameState::SendStartTutorials()
{
    SendTutorialMail(TutorialProfileLoaded, true);
    SendTutorialMail(TutorialWelcome, false);
}

void TGameState::CheckMoneyTutorials()
{
    if (!TutorialSent(TutorialFirstCash) && CashAmount >= static_cast<int>(std::lround(FirstCash)))
        SendTutorialMail(TutorialFirstCash, false);
    const TBoatFeatures* boat = CurrentBoat();
    if (!TutorialSent(TutorialUpgradedBoat) && boat != nullptr && boat->Assembly == UpgradeTutorialBoat &&
        boat->MotorUpgrade)
        SendTutorialMail(TutorialUpgradedBoat, false);
    if (!TutorialSent(TutorialRichCash) && CashAmount >= static_cast<int>(std::lround(RichCash)))
        SendTutorialMail(TutorialRichCash, false);
}

void TGameState::CheckRaceTutorials(int place)
{
    if (!TutorialSent(TutorialFirstFinish)) SendTutorialMail(TutorialFirstFinish, false);
    if (!TutorialSent(TutorialFirstWin) && place == 1) SendTutorialMail(TutorialFirstWin, false);
    if (!TutorialSent(TutorialBelowThird) && place > 3) SendTutorialMail(TutorialBelowThird, false);
    if (UnreadMailCount() > MaxUnreadForHints) return;
    for (int number : {8, 9, 10, 11})
        if (!TutorialSent(number)) {
            SendTutorialMail(number, false);
            break;
        }
}

void TGameState::CheckUnlocks()
{
    if (!TutorialSent(TutorialSecondMap)) {
        if (FinishedRaceCount() < 2) return;
        Destination(SecondMap).Unlocked = true;
        SendTutorialMail(TutorialSecondMap, false);
    }
    const int won = WonRaceCount();
    const TDataAttrib* sequence = UnlockSequence();
    if (sequence == nullptr) return;
    for (int i = 0; i < sequence->GetCount(); ++i) {
        const TDataAttrib& item = sequence->GetItem(i);
        TDestination& destination = Destination(item.Name);
        if (!destination.Unlocked && item.AsInt() != 0 && won >= item.AsInt()) destination.Unlock();
    }
}

// Races -----------------------------------------------------------------------------------

void TGameState::StartCareerRace(int race, bool withOpponents)
{
    CurrentRaceIndex = race;
    auto features = std::make_unique<TSingleRaceFeatures>();
    features->MapName = CurrentDestination();
    features->SetRace(race);
    const TBoatFeatures* boat = CurrentBoat();
    if (boat == nullptr && !Boats.empty()) boat = &Boats.front();
    if (boat != nullptr) {
        features->BoatAssembly = boat->Assembly;
        features->Skin = boat->Skin;
    }
    if (withOpponents) {
        if (TestOpponentsFlag)
            features->UseTestOpponents();
        else
            features->ChooseOpponents(CharacterNumber);
    }
    if (GameManager != nullptr) GameManager->StartSingleRace(std::move(features));
}

void TGameState::RecordRaceResult(int place, int score)
{
    if (place > 0) {
        AddIncome(RoundToEven(CashPrize(place) * static_cast<double>(PayMultiplier())));
        AddPopularity(RoundToEven(PopularityPrize(place) * static_cast<double>(PopMultiplier())));
        AddPopularity(RoundToEven(ScoreBonus(score) * static_cast<double>(PopMultiplier())));
        CurrentDestinationEntry().RecordRace(CurrentRaceIndex, place, RaceTime(), score);
        CheckUnlocks();
        CheckRaceTutorials(place);
        StatsObject->AddFinishedRace(place);
        Modified = true;
    }
    Returning = true;
    CurrentRaceIndex = -1;
}

int TGameState::CashPrize(int place) const
{
    if (CurrentRaceIndex == -1) AssertionFailed("GameState: Not in race", "GameStates", 1415);
    return PrizeOf(CurrentRaceEntity(*this, CurrentRaceIndex), "CashPrizes", place);
}

int TGameState::PopularityPrize(int place) const
{
    if (CurrentRaceIndex == -1) AssertionFailed("GameState: Not in race", "GameStates", 1428);
    return PrizeOf(CurrentRaceEntity(*this, CurrentRaceIndex), "Popularity", place);
}

int TGameState::WonRaceCount() const
{
    int won = 0;
    for (const TDestination& destination : DestinationList)
        if (destination.Unlocked)
            won += static_cast<int>(std::count_if(destination.Races.begin(), destination.Races.end(),
                                                  [](const TRaceStats& race) { return race.Place1 > 0; }));
    return won;
}

int TGameState::FinishedRaceCount() const
{
    int finished = 0;
    for (const TDestination& destination : DestinationList)
        if (destination.Unlocked)
            finished += static_cast<int>(std::count_if(destination.Races.begin(), destination.Races.end(),
                                                       [](const TRaceStats& race) { return race.Time > 0; }));
    return finished;
}

int TGameState::UnlockedStage() const
{
    int stage = 0;
    if (const TDataAttrib* sequence = UnlockSequence())
        for (int i = 0; i < sequence->GetCount(); ++i)
            if (IsUnlocked(sequence->GetItem(i).Name)) stage = i;
    return stage;
}

// Loading screen --------------------------------------------------------------------------

void TGameState::FillLoadingScreen(TGuiComponent& frame)
{
    if (auto* background = dynamic_cast<TSprite*>(frame.FindComponent("Background")))
        background->SetFilename("loading.jpg");
    if (Language != nullptr) ShowLines(frame.FindComponent("Title"), LineText(LineLoadingTitle));
    FillLoadingPhotos(frame);

    // The hints in order, then at random but never the same twice running;
    // with fewer than two there is nothing to vary and the first is shown.
    if (HintCount > 0) {
        if (HintCount < 2) {
            LastHint = 1;
            HintsShown = true;
        } else if (HintsShown) {
            int pick = LastHint;
            while (pick == LastHint) pick = RandomIndex(HintCount) + 1;
            LastHint = pick;
        } else if (++LastHint >= HintCount) {
            LastHint = HintCount;
            HintsShown = true;
        }
        ShowLines(frame.FindComponent("Hint"), SymbolText(Format("tutorial_loading_%.2d", LastHint)));
    }

    // The popularity stars: the full ones below the sponsor whose threshold
    // is the first at or above the popularity, that one shrunk by the part
    // of its step reached, and the eleventh at the top of the scale.
    std::array<TAbstractSprite*, StarCount + 1> stars{};
    for (int i = 1; i <= StarCount; ++i) {
        stars[static_cast<size_t>(i)] = dynamic_cast<TAbstractSprite*>(frame.FindComponent("Star" + std::to_string(i)));
        if (stars[static_cast<size_t>(i)] != nullptr) stars[static_cast<size_t>(i)]->Visible = false;
    }
    const int sponsorCount = SponsorsObject->SponsorCount();
    int level = sponsorCount;
    float fraction = 1;
    for (int a = 1; a < sponsorCount; ++a) {
        const int threshold = ThresholdOf(a);
        if (threshold < PopularityPoints) continue;
        const int below = ThresholdOf(a - 1);
        level = a;
        fraction = threshold == below
                       ? 1.0f
                       : static_cast<float>(PopularityPoints - below) / static_cast<float>(threshold - below);
        break;
    }
    for (int i = 1; i < StarCount; ++i) {
        TAbstractSprite* star = stars[static_cast<size_t>(i)];
        if (star == nullptr) continue;
        if (i < level) star->Visible = true;
        if (i != level) continue;
        const float width = star->GetSize().x;
        const float size = std::clamp(fraction, ShrunkStarMinimum, 1.0f) * width;
        star->SetPivot({star->GetPivot().x + width * 0.5f, star->GetPivot().y + width * 0.5f});
        star->SetPosition({star->GetPosition().x + width * 0.5f, star->GetPosition().y + width * 0.5f});
        star->SetSize({size, size});
        star->SetPivot({size * 0.5f, size * 0.5f});
        star->Visible = true;
    }
    if (TAbstractSprite* top = stars[StarCount]; top != nullptr && sponsorCount > 10)
        top->Visible = PopularityPoints >= ThresholdOf(10);

    // The rank: the highest whose star shows, in full; the lower ones dimmed.
    int rank = 1;
    for (int r = RankCount; r > 1; --r) {
        const TAbstractSprite* star = stars[static_cast<size_t>(RankStar[r])];
        if (star != nullptr && star->Visible) {
            rank = r;
            break;
        }
    }
    for (int r = RankCount; r >= 1; --r) {
        auto* text = dynamic_cast<TTextSprite*>(frame.FindComponent("Rank" + std::to_string(r)));
        if (text == nullptr) continue;
        text->Visible = r <= rank;
        if (r > rank) continue;
        if (Language != nullptr) ShowLines(text, SymbolText(Format("general_rank%d", r)));
        text->SetAlpha(r == rank ? 1.0f : LowerRankAlpha);
    }
}

void TGameState::FillLoadingPhotos(TGuiComponent& frame)
{
    std::array<TGuiComponent*, PhotoSlots + 1> frames{};
    std::array<TSprite*, PhotoSlots + 1> pictures{};
    for (int i = 1; i <= PhotoSlots; ++i) {
        const std::string name = "Photo" + std::to_string(i);
        frames[static_cast<size_t>(i)] = frame.FindComponent(name);
        pictures[static_cast<size_t>(i)] = dynamic_cast<TSprite*>(frame.FindComponent(name + "_picture"));
        if (TGuiComponent* photo = frames[static_cast<size_t>(i)]) {
            photo->SetIndex(RandomIndex(PhotoPositions));
            photo->Visible = false;
        }
    }
    const int count = AlbumObject->PhotoCount();
    if (count == 0) {
        const int slot = RandomIndex(PhotoSlots) + 1;
        if (TSprite* picture = pictures[static_cast<size_t>(slot)]) {
            picture->SetFilename(Format("loading_character%d.jpg", CharacterNumber));
            picture->Visible = true;
            if (frames[static_cast<size_t>(slot)] != nullptr) frames[static_cast<size_t>(slot)]->Visible = true;
        }
        return;
    }
    std::vector<int> used;
    for (int slot = 1; slot <= std::min(count, PhotoSlots); ++slot) {
        for (int attempt = 0; attempt < PhotoTries; ++attempt) {
            const int index = RandomIndex(count);
            if (std::find(used.begin(), used.end(), index) != used.end()) continue;
            // The player or the launcher may have removed the files: such a
            // photo is passed over rather than ending the load.
            std::string thumbnail;
            try {
                thumbnail = FileServices->FindUserFile(AlbumObject->Photo(index).FileName(true));
            } catch (const std::runtime_error&) {
                continue;
            }
            used.push_back(index);
            if (TSprite* picture = pictures[static_cast<size_t>(slot)]) {
                picture->SetFilename(thumbnail);
                picture->Visible = true;
            }
            if (frames[static_cast<size_t>(slot)] != nullptr) frames[static_cast<size_t>(slot)]->Visible = true;
            break;
        }
    }
}
