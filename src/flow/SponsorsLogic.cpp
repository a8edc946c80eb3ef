#include "flow/SponsorsLogic.h"

#include "app/GameDataBase.h"
#include "app/Language.h"
#include "core/Conversions.h"
#include "flow/GameState.h"
#include "flow/GameStats.h"
#include "flow/SaveFileRecords.h"

#include <cmath>
#include <exception>

namespace {

constexpr int LineOfferSubject = 450;

// The multipliers are kept in single precision: rounded to its six digits,
// "1.05" does not print its rounding error ("1.04999995231628x").
std::string Multiplier(float value) { return FormatMultiplier(std::round(double(value) * 1e6) / 1e6); }
constexpr int TutorialTopPopularity = 12;
constexpr int TopSponsor = 10;

const TListAttrib* SponsorList()
{
    if (GameDataBase == nullptr) return nullptr;
    for (const auto& [file, entity] : GameDataBase->GetRoot())
        if (SameText(entity->Name, "Sponsoring"))
            return entity->HasAttrib("Sponsors") ? dynamic_cast<const TListAttrib*>(&entity->GetAttrib("Sponsors"))
                                                 : nullptr;
    return nullptr;
}

std::string Translated(const std::string& symbol) { return Language != nullptr ? Language->Translate(symbol) : symbol; }

void ReplaceFirst(std::string& text, const std::string& what, const std::string& with)
{
    if (const size_t at = text.find(what); at != std::string::npos) text.replace(at, what.size(), with);
}

void ReplaceAll(std::string& text, const std::string& what, const std::string& with)
{
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

void Reply(const std::string& text)
{
    if (Console != nullptr) Console->WriteLine(text);
}

}  // namespace

TSponsorsLogic::TSponsorsLogic(const TXMLSponsors& sponsors)
{
    const TListAttrib* list = SponsorList();
    const size_t count = list != nullptr ? static_cast<size_t>(list->GetCount()) : 0;
    OfferSent.assign(count, false);
    Visited.assign(count, false);
    const std::vector<TSponsorStateRecord> states = ReadSponsorsRecord(sponsors);
    for (size_t i = 0; i < count && i < states.size(); ++i) {
        OfferSent[i] = states[i].OfferSent;
        Visited[i] = states[i].Visited;
    }
    if (Console != nullptr) Console->RegisterListener("SponsorsLogic", this);
}

TSponsorsLogic::~TSponsorsLogic()
{
    if (Console != nullptr) Console->UnregisterListener(this);
}

const TDataEntity* TSponsorsLogic::Entry(int sponsor)
{
    const TListAttrib* list = SponsorList();
    if (list == nullptr || sponsor < 0 || sponsor >= list->GetCount()) return nullptr;
    return dynamic_cast<const TDataEntity*>(&list->GetItem(sponsor));
}

int TSponsorsLogic::TopThreshold()
{
    const TDataEntity* top = Entry(TopSponsor);
    return top != nullptr && top->HasAttrib("PopThreshold") ? top->GetAttrib("PopThreshold").AsInt() : 0;
}

void TSponsorsLogic::SendOffers()
{
    for (int i = 1; i <= SponsorCount() - 2; ++i) {
        if (OfferSent[static_cast<size_t>(i)]) continue;
        const TDataEntity& entry = *Entry(i);
        if (GameState->Popularity() < entry.GetAttrib("PopThreshold").AsInt()) continue;
        TEmail mail;
        mail.Sender = entry.GetAttrib("Name").AsString();
        mail.SenderId = i;
        mail.Subject = Language != nullptr ? Language->GetTextByIndex(LineOfferSubject) : std::string();
        mail.Body = OfferText(i, true);
        GameState->AddMail(std::move(mail));
        OfferSent[static_cast<size_t>(i)] = true;
    }
}

void TSponsorsLogic::Notify(int event, int sponsor)
{
    if (event == 1 && sponsor >= 0 && sponsor < SponsorCount()) Visited[static_cast<size_t>(sponsor)] = true;
    if (event == 2 && sponsor != 0) GameState->Stats().AddSponsorJoined();
    SendOffers();
    const int top = TopThreshold();
    if (!GameState->TutorialSent(TutorialTopPopularity) && SponsorCount() > TopSponsor &&
        GameState->Popularity() >= top)
        GameState->SendTutorialMail(TutorialTopPopularity, false);
    GameState->MarkModified();
}

std::string TSponsorsLogic::OfferText(int sponsor, bool asMail) const
{
    const TDataEntity& entry = *Entry(sponsor);
    std::string text;
    if (asMail) {
        text = Translated("offer_mail_" + entry.Name);
        const std::string area = GameState->Destination(entry.GetAttrib("HQ").AsString()).DisplayName;
        ReplaceAll(text, "@area", area);
    } else {
        text = Translated("offer_dialog_" + entry.Name);
        const int current = GameState->Sponsor();
        ReplaceFirst(text, "@popnow", Multiplier(PopMultiplier(current)));
        ReplaceFirst(text, "@paynow", Multiplier(PayMultiplier(current)));
        ReplaceFirst(text, "@newpop", Multiplier(PopMultiplier(sponsor)));
        ReplaceFirst(text, "@newpay", Multiplier(PayMultiplier(sponsor)));
    }
    ReplaceAll(text, "@player", GameState->PlayerName());
    return text;
}

float TSponsorsLogic::PayMultiplier(int sponsor) const
{
    const TDataEntity* entry = Entry(sponsor);
    return entry != nullptr ? static_cast<float>(entry->GetAttrib("PayMultiplier").AsFloat()) : 1.0f;
}

float TSponsorsLogic::PopMultiplier(int sponsor) const
{
    const TDataEntity* entry = Entry(sponsor);
    return entry != nullptr ? static_cast<float>(entry->GetAttrib("PopMultiplier").AsFloat()) : 1.0f;
}

void TSponsorsLogic::SaveToXml(const TXMLSponsors& sponsors) const
{
    std::vector<TSponsorStateRecord> states(OfferSent.size());
    for (size_t i = 0; i < states.size(); ++i) states[i] = {OfferSent[i], Visited[i]};
    WriteSponsorsRecord(sponsors, states);
}

void TSponsorsLogic::ExecuteCommand(const std::vector<std::string>& tokens)
{
    if (tokens.empty()) return;
    if (tokens[0] == "sponsoroffers") {
        for (int i = 1; i <= SponsorCount() - 2; ++i) {
            Reply("* " + Entry(i)->GetAttrib("Name").AsString());
            try {
                Reply(OfferText(i, true));
                Reply(OfferText(i, false));
            } catch (const std::exception&) {
                Reply("Missing!");
            }
        }
    } else if (tokens[0] == "visit") {
        for (int i = 1; i <= SponsorCount() - 2; ++i) Visited[static_cast<size_t>(i)] = true;
        Reply("- Sponsors visited");
    }
}
