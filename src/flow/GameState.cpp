#include "flow/GameState.h"

#include "app/GameDataBase.h"
#include "core/Console.h"
#include "core/Conversions.h"
#include "core/EngineError.h"
#include "core/FileServices.h"
#include "flow/Album.h"
#include "flow/GameManager.h"
#include "flow/GameSession.h"
#include "flow/GameStats.h"
#include "flow/ProfileSettings.h"
#include "flow/SaveFileAlbum.h"
#include "flow/SingleFreeRide.h"
#include "flow/SponsorsLogic.h"
#include "world/GameScene.h"
#include "world/HUD.h"
#include "world/Location.h"

#include <algorithm>
#include <cstdlib>
#include <random>

TGameState* GameState = nullptr;

namespace {

// The hidden cheat of the player's name, compared in lower case.
constexpr const char* CodeWord = "gullrest";
constexpr int CodeWordCash = 1000000;

int MascotOf(int sponsor)
{
    const TDataEntity* entry = TSponsorsLogic::Entry(sponsor);
    return entry != nullptr && entry->HasAttrib("Mascot") ? entry->GetAttrib("Mascot").AsInt() : 0;
}

const TDataEntity* RootEntity(const std::string& name)
{
    if (GameDataBase == nullptr) return nullptr;
    for (const auto& [file, entity] : GameDataBase->GetRoot())
        if (SameText(entity->Name, name)) return entity.get();
    return nullptr;
}

// A "World" list; nullptr when the data has none.
const TDataAttrib* WorldList(const char* name)
{
    const TDataEntity* world = RootEntity("World");
    return world != nullptr && world->HasAttrib(name) ? &world->GetAttrib(name) : nullptr;
}

int WorldListIndex(const char* list, const std::string& name)
{
    const TDataAttrib* items = WorldList(list);
    if (items == nullptr) return -1;
    for (int i = 0; i < items->GetCount(); ++i)
        if (SameText(items->GetItem(i).Name, name)) return i;
    return -1;
}

int ArgumentInt(const std::vector<std::string>& tokens, size_t index)
{
    return StrToInt(index < tokens.size() ? tokens[index] : std::string());
}

void Reply(const std::string& text)
{
    if (Console != nullptr) Console->WriteLine(text);
}

}  // namespace

// Destinations ----------------------------------------------------------------------------

TDestination::TDestination(const TDestinationRecord& record) : TDestinationRecord(record)
{
    DataEntity = RootEntity(Scene);
    if (const TDataAttrib* maps = WorldList("Maps"))
        for (int i = 0; i < maps->GetCount(); ++i)
            if (SameText(maps->GetItem(i).Name, Scene)) {
                DisplayName = maps->GetItem(i).AsString();
                break;
            }
    Region = RegionOf(Scene);
    MapNumber = MapNumberOf(Scene);
}

std::string TDestination::RegionOf(const std::string& scene)
{
    const char first = scene.empty() ? '\0' : static_cast<char>(std::tolower(static_cast<unsigned char>(scene[0])));
    switch (first) {
    case 'r': return "russia";
    case 'g': return "greece";
    case 'c': return "caribbean";
    default: return "unknown";
    }
}

int TDestination::MapNumberOf(const std::string& scene)
{
    std::string rest = scene;
    const std::string marker = RegionOf(scene) + "_map";
    if (const size_t at = rest.find(marker); at != std::string::npos) rest.erase(at, marker.size());
    if (rest.size() != 1) return 0;
    return StrToIntDef(rest, 0);
}

int TDestination::UnlockIndex() const { return WorldListIndex("UnlockSeq", Scene); }

int TDestination::UnlockRequirement() const
{
    const int index = UnlockIndex();
    return index < 0 ? -1 : WorldList("UnlockSeq")->GetItem(index).AsInt();
}

// Game state ------------------------------------------------------------------------------

TGameState::TGameState(const TXMLProfiles& profiles, int profileIndex)
{
    ENGINE_ASSERT(GameState == nullptr, "Only one instance of TGameState allowed");
    ENGINE_ASSERT(FileServices != nullptr, "TGameState: no file services");
    Random = [engine = std::make_shared<std::mt19937>(std::random_device{}())] {
        return std::uniform_real_distribution<double>(0, 1)(*engine);
    };
    RaceTime = [] { return GameSession != nullptr ? GameSession->RaceClock : 0.0f; };
    GameState = this;
    try {
        const TXMLProfile profile = profiles.Profiles().Item(profileIndex);
        const TProfileRecord record = ReadProfileRecord(profile);
        Name = record.PlayerName;
        CharacterNumber = record.Character;
        CashAmount = record.Money;
        PopularityPoints = record.Popularity;
        for (const TBoatRecord& boat : record.Boats) {
            TBoatFeatures features;
            features.CreateFromRecord(boat);
            Boats.push_back(std::move(features));
        }
        CurrentBoatNumber = record.CurrentBoat < GarageCount() ? record.CurrentBoat : -1;
        // The sponsors logic first: the sponsor's change notifies nothing,
        // but the multipliers and mascots are the game data's.
        SponsorsObject = std::make_unique<TSponsorsLogic>(profile.Sponsors());
        SetSponsor(record.Sponsor);
        for (const TDestinationRecord& destination : record.Destinations) DestinationList.emplace_back(destination);
        const auto current = std::find_if(DestinationList.begin(), DestinationList.end(),
                                          [&](const TDestination& d) { return d.Scene == record.CurrentDestination; });
        if (current == DestinationList.end())
            throw EEngineError(Format("Destination %s not found", record.CurrentDestination.c_str()));
        CurrentDestinationIndex = static_cast<size_t>(current - DestinationList.begin());
        for (const TMailRecord& mail : record.Mails)
            Mails.push_back({mail.Sender, mail.SenderId, mail.Subject, mail.Body, mail.Unread});
        LastHint = record.LastLoadHint;
        HintsShown = record.LoadHintsShown;
        if (const TDataEntity* general = RootEntity("General");
            general != nullptr && general->HasAttrib("LoadingHints"))
            HintCount = general->GetAttrib("LoadingHints").AsInt();
        Tutorials = record.TutorialSent;
        UpdateUnreadFlag();
        StatsObject = std::make_unique<TGameStats>(profile.Stats(), MusicTrackCount());
        SettingsObject = std::make_unique<TProfileSettings>(profile.Settings(), FileServices->GetSystemSettings());
        const std::string name = Name;
        AlbumObject = std::make_unique<TAlbum>(
            profile.Album(), FileServices->GetUserPath() + "Game\\Album\\",
            [profiles, profileIndex, name] { return UniqueAlbumSignature(profiles, profileIndex, name); },
            [](const std::string& source, const std::string& text) {
                if (Console != nullptr) Console->Log(source, text);
            });
        CurrentRaceIndex = -1;
        if (!TutorialSent(0)) SendStartTutorials();
        if (Console != nullptr) Console->RegisterListener("GameState", this);
    } catch (...) {
        GameState = nullptr;
        throw;
    }
}

TGameState::~TGameState()
{
    if (Console != nullptr) Console->UnregisterListener(this);
    // The sponsors logic goes first: it unregisters while the state is whole.
    SponsorsObject.reset();
    if (GameState == this) GameState = nullptr;
}

ISessionHud* TGameState::SessionHud() { return GameSession != nullptr ? GameSession->HUD.get() : nullptr; }

int TGameState::RandomIndex(int count) const
{
    return std::clamp(static_cast<int>(Random() * count), 0, std::max(count - 1, 0));
}

void TGameState::SetPlayerName(const std::string& name)
{
    Name = name;
    if (LowerCase(name) != CodeWord) return;
    CashAmount = CodeWordCash;
    for (TDestination& destination : DestinationList) {
        destination.Unlocked = true;
        destination.Visited = true;
        destination.OwnsResidence = true;
    }
}

float TGameState::PopularityPercent() const
{
    const int threshold = TSponsorsLogic::TopThreshold();
    if (threshold == 0) return 0;
    return static_cast<float>(PopularityPoints) / static_cast<float>(threshold) * 100.0f;
}

void TGameState::AddIncome(int amount)
{
    if (amount < 0) AssertionFailed("GameState: Income less than zero", "GameStates", 1171);
    CashAmount += amount;
    CheckMoneyTutorials();
    if (ISessionHud* hud = SessionHud()) hud->ShowIncome(amount);
    StatsObject->AddEarnings(amount);
    Modified = true;
}

bool TGameState::Pay(int amount)
{
    if (amount < 0) AssertionFailed("GameState: Payment less than zero", "GameStates", 1191);
    bool paid = false;
    if (CashAmount < amount) {
        if (Console != nullptr) Console->Log("GameState", "Payment higher than credit");
    } else {
        CashAmount -= amount;
        if (ISessionHud* hud = SessionHud()) hud->ShowIncome(-amount);
        paid = true;
    }
    CheckMoneyTutorials();
    Modified = true;
    return paid;
}

void TGameState::AddPopularity(int points)
{
    PopularityPoints += points;
    SponsorsObject->Notify(0, SponsorIndex);
    if (ISessionHud* hud = SessionHud()) hud->ShowPopularityChange(points);
    Modified = true;
}

void TGameState::SetSponsor(int sponsor)
{
    auto* freeRide = dynamic_cast<TSingleFreeRide*>(GameSession);
    if (GameSession != nullptr && freeRide == nullptr) return;
    SponsorIndex = sponsor;
    const int mascot = MascotOf(sponsor);
    for (TBoatFeatures& boat : Boats) {
        boat.Mascot = mascot;
        if (boat.StickersFollowSponsor) boat.Stickers = sponsor;
    }
    if (freeRide != nullptr && freeRide->HumanPlayer != nullptr && freeRide->HumanPlayer->Boat != nullptr &&
        UsedBoat() != nullptr)
        freeRide->ReplaceBoat();
    Modified = true;
}

float TGameState::PayMultiplier() const { return SponsorsObject->PayMultiplier(SponsorIndex); }

float TGameState::PopMultiplier() const { return SponsorsObject->PopMultiplier(SponsorIndex); }

const TBoatFeatures* TGameState::GarageBoat(int index) const
{
    return index >= 0 && index < GarageCount() ? &Boats[static_cast<size_t>(index)] : nullptr;
}

TBoatFeatures* TGameState::GarageBoat(int index)
{
    return index >= 0 && index < GarageCount() ? &Boats[static_cast<size_t>(index)] : nullptr;
}

const TBoatFeatures* TGameState::UsedBoat() const
{
    if (CurrentBoatNumber == -1) return nullptr;
    ENGINE_ASSERT(CurrentBoatNumber >= 0 && CurrentBoatNumber < GarageCount(), "GameState: Used boat has wrong index.");
    return &Boats[static_cast<size_t>(CurrentBoatNumber)];
}

const TBoatFeatures* TGameState::CurrentBoat() const { return GarageBoat(CurrentBoatNumber); }

void TGameState::SetCurrentBoat(int index)
{
    CurrentBoatNumber = index;
    Modified = true;
}

int TGameState::GarageIndexOf(int assembly) const
{
    for (int i = 0; i < GarageCount(); ++i)
        if (Boats[static_cast<size_t>(i)].Assembly == assembly) return i;
    return -1;
}

void TGameState::AddToGarage(int assembly)
{
    if (IsInGarage(assembly)) AssertionFailed("GameState: boat already in garage", "GameStates", 1232);
    TBoatFeatures boat;
    boat.Create(assembly, true);
    if (boat.Nitros > 0) boat.NitroSlots = 1;
    if (SponsorIndex > 0) {
        boat.Stickers = SponsorIndex;
        boat.StickersFollowSponsor = true;
        boat.Mascot = MascotOf(SponsorIndex);
    }
    Boats.push_back(std::move(boat));
    Modified = true;
}

void TGameState::RemoveFromGarage(int assembly)
{
    const TBoatFeatures* used = UsedBoat();
    const int usedAssembly = used != nullptr ? used->Assembly : -1;
    const int index = GarageIndexOf(assembly);
    if (index != -1) Boats.erase(Boats.begin() + index);
    CurrentBoatNumber = GarageIndexOf(usedAssembly);
    if (CurrentBoatNumber == -1) CurrentBoatNumber = GarageCount() - 1;
    Modified = true;
}

TDestination& TGameState::Destination(const std::string& scene)
{
    for (TDestination& destination : DestinationList)
        if (destination.Scene == scene) return destination;
    throw EEngineError(Format("Destination %s not found", scene.c_str()));
}

const TDestination& TGameState::Destination(const std::string& scene) const
{
    return const_cast<TGameState*>(this)->Destination(scene);
}

const TDestination* TGameState::FindDestination(const std::string& scene) const
{
    for (const TDestination& destination : DestinationList)
        if (destination.Scene == scene) return &destination;
    return nullptr;
}

bool TGameState::IsUnlocked(const std::string& scene) const
{
    const TDestination* destination = FindDestination(scene);
    return destination != nullptr && destination->Unlocked;
}

int TGameState::UnlockedDestinationCount() const
{
    return static_cast<int>(std::count_if(DestinationList.begin(), DestinationList.end(),
                                          [](const TDestination& d) { return d.Unlocked; }));
}

int TGameState::ResidenceCount() const
{
    return static_cast<int>(std::count_if(DestinationList.begin(), DestinationList.end(),
                                          [](const TDestination& d) { return d.OwnsResidence; }));
}

std::unique_ptr<TSingleFreeRideFeatures> TGameState::FreeRideFeatures() const
{
    auto features = std::make_unique<TSingleFreeRideFeatures>();
    features->MapName = CurrentDestination();
    if (const TBoatFeatures* boat = CurrentBoat()) {
        features->BoatAssembly = boat->Assembly;
        features->Skin = boat->Skin;
    }
    return features;
}

void TGameState::TravelTo(const std::string& scene)
{
    const TDestination* destination = FindDestination(scene);
    if (destination == nullptr) throw EEngineError("GameState: Unknow destination: " + scene);
    CurrentDestinationIndex = static_cast<size_t>(destination - DestinationList.data());
    CurrentDestinationEntry().Arrive();
    Returning = false;
    Modified = true;
    if (GameManager != nullptr) GameManager->StartFreeRide(FreeRideFeatures());
}

bool TGameState::BuyResidence()
{
    TLocation* residence = GameScene != nullptr ? GameScene->FindLocationByType(TLocation::ftResidence) : nullptr;
    if (residence == nullptr) throw EEngineError("GameState: No residence in scene to buy");
    const int price = residence->Entity->GetAttrib("Price").AsInt();
    if (!Pay(price)) return false;
    CurrentDestinationEntry().OwnsResidence = true;
    AddPopularity(residence->Entity->GetAttrib("PopGain").AsInt());
    if (TLocation* hotel = GameScene->FindLocationByType(TLocation::ftHotel)) hotel->SetVisible(false);
    return true;
}

void TGameState::SaveAtHome()
{
    if (!CurrentDestinationEntry().OwnsResidence && GameScene != nullptr)
        if (TLocation* hotel = GameScene->FindLocationByType(TLocation::ftHotel))
            Pay(hotel->Entity->GetAttrib("Price").AsInt());
    if (GameManager != nullptr) GameManager->SaveProfiles(false);
    Modified = false;
}

int TGameState::UnreadMailCount() const
{
    return static_cast<int>(std::count_if(Mails.begin(), Mails.end(), [](const TEmail& m) { return m.Unread; }));
}

void TGameState::AddMail(TEmail mail)
{
    Mails.push_back(std::move(mail));
    UnreadFlag = true;
    if (MailCount() > MaxMails) Mails.erase(Mails.begin());
    Modified = true;
}

void TGameState::UpdateUnreadFlag() { UnreadFlag = UnreadMailCount() > 0; }

void TGameState::SaveToProfile(const TXMLProfile& profile, bool settingsOnly) const
{
    if (!settingsOnly) {
        TProfileRecord record;
        record.PlayerName = Name;
        record.Character = CharacterNumber;
        record.Money = CashAmount;
        record.Popularity = PopularityPoints;
        record.Sponsor = SponsorIndex;
        record.CurrentBoat = CurrentBoatNumber;
        for (const TBoatFeatures& boat : Boats) record.Boats.push_back(boat.ToRecord());
        record.CurrentDestination = CurrentDestination();
        for (const TDestination& destination : DestinationList) record.Destinations.push_back(destination);
        for (const TEmail& mail : Mails)
            record.Mails.push_back({mail.Sender, mail.SenderId, mail.Subject, mail.Body, mail.Unread});
        record.LastLoadHint = LastHint;
        record.LoadHintsShown = HintsShown;
        record.TutorialSent = Tutorials;
        WriteProfileRecord(profile, record);
        SponsorsObject->SaveToXml(profile.Sponsors());
    }
    StatsObject->SaveToXml(profile.Stats(), settingsOnly);
    SettingsObject->SaveToXml(profile.Settings());
    AlbumObject->SaveToXml(profile.Album());
}

void TGameState::ExecuteCommand(const std::vector<std::string>& tokens)
{
    if (tokens.empty()) return;
    const std::string& command = tokens[0];
    const std::string first = tokens.size() > 1 ? tokens[1] : std::string();
    if (command == "setplayername") {
        Name = first;
        Reply("- Player name set");
    } else if (command == "setcharacter") {
        CharacterNumber = ArgumentInt(tokens, 1);
        Reply("- Character set");
    } else if (command == "addtogarage") {
        TBoatFeatures boat;
        boat.Create(ArgumentInt(tokens, 1), true);
        Boats.push_back(std::move(boat));
        Reply("- Garage expanded");
    } else if (command == "setskin") {
        TBoatFeatures* boat = GarageBoat(ArgumentInt(tokens, 1));
        if (boat == nullptr) {
            Reply("- Boat index is not in range");
        } else {
            boat->Skin = ArgumentInt(tokens, 2);
            Reply("- Skin set");
        }
    } else if (command == "setsponsor") {
        SetSponsor(ArgumentInt(tokens, 1));
        Reply("- Sponsor set");
    } else if (command == "setpp") {
        PopularityPoints = ArgumentInt(tokens, 1);
        Reply("- Popularity points set");
    } else if (command == "addpp") {
        AddPopularity(ArgumentInt(tokens, 1));
        Reply("- Popularity points add");
    } else if (command == "setcash") {
        CashAmount = ArgumentInt(tokens, 1);
        Reply("- Cash set");
    } else if (command == "addcash") {
        AddIncome(ArgumentInt(tokens, 1));
        Reply("- Cash added");
    } else if (command == "setmap") {
        const TDestination* destination = FindDestination(first);
        if (destination == nullptr) throw EEngineError("Unknown map " + first);
        CurrentDestinationIndex = static_cast<size_t>(destination - DestinationList.data());
        Reply("- Current map changed");
    } else if (command == "nomail") {
        Mails.clear();
        UpdateUnreadFlag();
        Reply("- Mailbox is empty");
    } else if (command == "testmail") {
        TEmail mail;
        mail.Sender = "test";
        mail.Subject = "test 123";
        for (int i = ArgumentInt(tokens, 1); i > 0; --i) mail.Body += "lorem ipsum ";
        AddMail(std::move(mail));
        Reply("- Test mail sent");
    } else if (command == "unlock") {
        for (TDestination& destination : DestinationList) destination.Unlock();
        Reply("- All destinations unlocked");
    } else if (command == "testracers") {
        TestOpponentsFlag = !TestOpponentsFlag;
        Reply("- Test opponents toggled");
    } else if (command == "estates") {
        for (TDestination& destination : DestinationList)
            if (destination.Unlocked) destination.OwnsResidence = true;
        Reply("- You own all");
    }
}

// Boat features ---------------------------------------------------------------------------

void TBoatFeatures::Create(int assembly, bool fromCatalogue)
{
    Assembly = assembly;
    StickersFollowSponsor = fromCatalogue;
    Skin = 1;
    if (!fromCatalogue) return;
    ENGINE_ASSERT(GameDataBase != nullptr, "TBoatFeatures.Create: no game data");
    const TDataEntity& entry = GameDataBase->FindBoatByAssembly(assembly);
    Entity = &entry;
    const auto integer = [&](const char* name) { return entry.HasAttrib(name) ? entry.GetAttrib(name).AsInt() : 0; };
    Name = entry.HasAttrib("Name") ? entry.GetAttrib("Name").AsString() : std::string();
    ExtraSeats = integer("Seats") - 1;
    Nitros = integer("Nitros");
    SkinCount = integer("Skins");
    // The catalogue writes whole ratings as Int and others as Float.
    Rating = 0;
    if (entry.HasAttrib("Rating")) {
        const TDataAttrib& rating = entry.GetAttrib("Rating");
        Rating = dynamic_cast<const TIntAttrib*>(&rating) != nullptr ? static_cast<float>(rating.AsInt())
                                                                     : static_cast<float>(rating.AsFloat());
    }
}

void TBoatFeatures::CreateFromRecord(const TBoatRecord& record)
{
    Create(record.Assembly, true);
    if (!record.Name.empty()) Name = record.Name;
    Skin = record.Skin;
    Mascot = record.Mascot;
    Horn = record.Horn;
    Stickers = record.Stickers;
    NitroSlots = record.NitroSlots;
    MotorUpgrade = record.MotorUpgrade;
    RudderUpgrade = record.RudderUpgrade;
}

TBoatRecord TBoatFeatures::ToRecord() const
{
    TBoatRecord record;
    record.Assembly = Assembly;
    record.Name = Name;
    record.Skin = Skin;
    record.Mascot = Mascot;
    record.Horn = Horn;
    record.Stickers = Stickers;
    record.NitroSlots = NitroSlots;
    record.MotorUpgrade = MotorUpgrade;
    record.RudderUpgrade = RudderUpgrade;
    return record;
}

std::string TBoatFeatures::SkinPictureName(int skin) const
{
    if (skin < 1 || skin > SkinCount)
        throw EEngineError(Format("BoatFeatures: Nonexsting skin %d of boat %d", skin, Assembly));
    return Format("boat%d_skin%d.jpg", Assembly, skin);
}

// Number formats --------------------------------------------------------------------------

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

std::string FormatMultiplier(double value) { return FloatToStr(value) + "x"; }
