#include "flow/GameState.h"

#include "app/GameDataBase.h"
#include "app/Language.h"
#include "core/Console.h"
#include "core/Conversions.h"
#include "core/EngineError.h"
#include "core/FileServices.h"
#include "flow/Album.h"
#include "flow/GameManager.h"
#include "flow/GameStats.h"
#include "flow/ProfileSettings.h"
#include "flow/SaveFileAlbum.h"
#include "gui/Sprite.h"
#include "gui/TextSprite.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

TGameState* GameState = nullptr;

TGameState::TGameState(const TXMLProfiles& profiles, int profileIndex)
{
    ENGINE_ASSERT(GameState == nullptr, "Only one instance of TGameState allowed");
    ENGINE_ASSERT(FileServices != nullptr, "TGameState: no file services");
    const TXMLProfile profile = profiles.Profiles().Item(profileIndex);
    Record = ReadProfileRecord(profile);
    for (const TBoatRecord& boat : Record.Boats)
        Boats.push_back({boat.Assembly, boat.Skin, boat.Name, boat.MotorUpgrade, boat.RudderUpgrade});
    StatsObject = std::make_unique<TGameStats>(profile.Stats(), MusicTrackCount());
    SettingsObject = std::make_unique<TProfileSettings>(profile.Settings(), FileServices->GetSystemSettings());
    const std::string name = Record.PlayerName;
    AlbumObject = std::make_unique<TAlbum>(
        profile.Album(), FileServices->GetUserPath() + "Game\\Album\\",
        [profiles, profileIndex, name] { return UniqueAlbumSignature(profiles, profileIndex, name); },
        [](const std::string& source, const std::string& text) {
            if (Console != nullptr) Console->Log(source, text);
        });
    GameState = this;
}

TGameState::~TGameState()
{
    if (GameState == this) GameState = nullptr;
}

const TBoatFeatures* TGameState::CurrentBoat() const
{
    if (Record.CurrentBoat < 0 || Record.CurrentBoat >= static_cast<int>(Boats.size())) return nullptr;
    return &Boats[static_cast<size_t>(Record.CurrentBoat)];
}

const TDestinationRecord* TGameState::Destination(const std::string& scene) const
{
    for (const TDestinationRecord& destination : Record.Destinations)
        if (destination.Scene == scene) return &destination;
    return nullptr;
}

bool TGameState::IsUnlocked(const std::string& scene) const
{
    const TDestinationRecord* destination = Destination(scene);
    return destination != nullptr && destination->Unlocked;
}

std::unique_ptr<TSingleFreeRideFeatures> TGameState::FreeRideFeatures() const
{
    auto features = std::make_unique<TSingleFreeRideFeatures>();
    features->MapName = Record.CurrentDestination;
    if (const TBoatFeatures* boat = CurrentBoat()) {
        features->BoatAssembly = boat->Assembly;
        features->Skin = boat->Skin;
    }
    return features;
}

void TGameState::StartCareerRace(int race, bool withOpponents)
{
    auto features = std::make_unique<TSingleRaceFeatures>();
    features->MapName = Record.CurrentDestination;
    features->SetRace(race);
    const TBoatFeatures* boat = CurrentBoat();
    if (boat == nullptr && !Boats.empty()) boat = &Boats.front();
    if (boat != nullptr) {
        features->BoatAssembly = boat->Assembly;
        features->Skin = boat->Skin;
    }
    if (withOpponents) features->ChooseOpponents(Record.Character);
    CurrentRaceIndex = race;
    if (GameManager != nullptr) GameManager->StartSingleRace(std::move(features));
}

void TGameState::RecordRaceResult(int place, int /*score*/)
{
    if (place > 0) StatsObject->AddFinishedRace(place);
    Returning = true;
    CurrentRaceIndex = -1;
}

void TGameState::SaveAtHome()
{
    if (GameManager != nullptr) GameManager->SaveProfiles(false);
    Modified = false;
}

void TGameState::TravelTo(const std::string& scene)
{
    ENGINE_ASSERT(Destination(scene) != nullptr, "TGameState.TravelTo: no destination " + scene);
    Record.CurrentDestination = scene;
    for (TDestinationRecord& destination : Record.Destinations)
        if (destination.Scene == scene) destination.Visited = true;
}

int TGameState::UnlockedDestinationCount() const
{
    return static_cast<int>(std::count_if(Record.Destinations.begin(), Record.Destinations.end(),
                                          [](const TDestinationRecord& d) { return d.Unlocked; }));
}

int TGameState::ResidenceCount() const
{
    return static_cast<int>(std::count_if(Record.Destinations.begin(), Record.Destinations.end(),
                                          [](const TDestinationRecord& d) { return d.OwnsResidence; }));
}

void TGameState::SaveToProfile(const TXMLProfile& profile, bool settingsOnly) const
{
    if (!settingsOnly) {
        TProfileRecord record = Record;
        record.Boats.clear();
        for (size_t i = 0; i < Boats.size(); ++i) {
            const TBoatFeatures& boat = Boats[i];
            // What the stand-in does not hold is written back as it was read.
            TBoatRecord stored = i < Record.Boats.size() ? Record.Boats[i] : TBoatRecord{};
            stored.Assembly = boat.Assembly;
            stored.Skin = boat.Skin;
            stored.Name = boat.Name;
            stored.MotorUpgrade = boat.MotorUpgrade;
            stored.RudderUpgrade = boat.RudderUpgrade;
            record.Boats.push_back(stored);
        }
        WriteProfileRecord(profile, record);
    }
    StatsObject->SaveToXml(profile.Stats(), settingsOnly);
    SettingsObject->SaveToXml(profile.Settings());
    AlbumObject->SaveToXml(profile.Album());
}

void TGameState::FillLoadingScreen(TGuiComponent& frame) const
{
    if (auto* background = dynamic_cast<TSprite*>(frame.FindComponent("Background")))
        background->SetFilename("loading.jpg");
    if (auto* title = dynamic_cast<TTextSprite*>(frame.FindComponent("Title"))) {
        // A language table without that line keeps the layout's title.
        std::vector<std::string> lines;
        try {
            if (Language != nullptr) Language->GetLinesByIndex(220, lines);
            if (!lines.empty()) title->SetLines(lines);
        } catch (const std::out_of_range&) {
        }
    }
}

float TGameState::PopularityPercent() const
{
    constexpr int ReferenceSponsor = 10;
    if (GameDataBase == nullptr) return 0;
    const TListAttrib& sponsors = GameDataBase->GetSponsors();
    if (sponsors.GetCount() <= ReferenceSponsor) return 0;
    const TDataEntity& sponsor = GameDataBase->GetSponsor(ReferenceSponsor);
    if (!sponsor.HasAttrib("PopThreshold")) return 0;
    const int threshold = sponsor.GetAttrib("PopThreshold").AsInt();
    if (threshold == 0) return 0;
    return static_cast<float>(Record.Popularity) / static_cast<float>(threshold) * 100.0f;
}

std::string FormatMoney(int value, bool currency, bool sign)
{
    // Through long long: the absolute value of the lowest int does not fit.
    std::string digits = std::to_string(std::llabs(static_cast<long long>(value)));
    std::string grouped;
    const size_t first = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    grouped = digits.substr(0, first);
    for (size_t i = first; i < digits.size(); i += 3) grouped += " " + digits.substr(i, 3);
    if (sign) grouped = (value < 0 ? "-" : "+") + grouped;
    return currency ? "$ " + grouped : grouped;
}

std::string FormatGrouped(int value, bool sign) { return FormatMoney(value, false, sign); }

std::string FormatPercent(float value) { return FloatToStrFixed(value, 2) + "%"; }
