#include "ui/DrydockMenu.h"

#include "app/GameDataBase.h"
#include "core/EngineError.h"
#include "engine/Engine.h"
#include "flow/GameState.h"
#include "flow/SessionFeatures.h"
#include "flow/SingleFreeRide.h"
#include "gui/TextSprite.h"
#include "render/GraphicObject.h"
#include "render/StencilShadows.h"
#include "render/TextureManager.h"
#include "sound/HornSound.h"
#include "sound/SoundManager.h"
#include "sound/SoundSource.h"
#include "ui/WindowTexts.h"
#include "world/Boat.h"
#include "world/GameScene.h"

#include <algorithm>
#include <cstdio>

using namespace WindowTexts;

namespace {

constexpr int32_t CodeLeft = 3;
constexpr int32_t CodeRight = 4;
constexpr int TextNotBought = 235;
constexpr int TextBought = 238;
constexpr float HornGain = 0.5f;

int IntOf(const TDataEntity* entity, const char* name)
{
    return entity != nullptr && entity->HasAttrib(name) ? entity->GetAttrib(name).AsInt() : 0;
}

std::string StringOf(const TDataEntity& entity, const char* name)
{
    return entity.HasAttrib(name) ? entity.GetAttrib(name).AsString() : std::string();
}

int HornTotal() { return GameDataBase != nullptr ? GameDataBase->GetHorns().GetCount() : 0; }

bool SoundOn() { return SoundManager != nullptr && !SoundManager->Disabled; }

}  // namespace

TDrydockMenu::TDrydockMenu(IInputEventListener* owner) : TLocationMenu("Drydock", true)
{
    Listener = owner;
    if (SoundManager != nullptr) SoundManager->SetThreadedMusic(true);
    for (const char* name : {"Money", "MotorUpgPrice", "RudderUpgPrice", "NitroUpgPrice", "HornPrice", "SkinPrice"})
        AddControl(name, ControlLabel);
    for (const auto& [button, caption] :
         {std::pair{"BuyMotorUpg", "MotorUpgState"}, std::pair{"BuyRudderUpg", "RudderUpgState"},
          std::pair{"BuyNitroUpg", "NitroUpgState"}}) {
        auto* control = dynamic_cast<TButtonControl*>(AddControl(button, ControlButton));
        control->Caption = TextOf(*this, caption);
    }
    for (const auto& [scroll, value, action] :
         {std::tuple{"HornList", "HornName", "BuyHorn"}, std::tuple{"SkinList", "SkinNumber", "BuySkin"}}) {
        auto* list = dynamic_cast<TScrollControl*>(AddControl(scroll, ControlScroll));
        list->ValueText = TextOf(*this, value);
        list->ActionButton.reset(dynamic_cast<TButtonControl*>(MakeControl(action, ControlButton).release()));
        list->SetEnabled(true);
    }
    TextOf(*this, "Hint");
    auto* exit = dynamic_cast<TButtonControl*>(AddControl("Exit", ControlButton));
    exit->Caption = TextOf(*this, "ExitCaption");
    exit->SetEnabled(true);

    TSceneNode* drydock = GameScene != nullptr ? GameScene->FindChild("drydock", true) : nullptr;
    if (drydock == nullptr) AssertionFailed("Missing drydock node", __FILE__, __LINE__);
    const TBoatFeatures* boat = Boat();
    if (boat != nullptr) {
        SelectedSkin = boat->Skin;
        MotorPrice = IntOf(boat->Entity, "MotorUpgPrice");
        RudderPrice = IntOf(boat->Entity, "RudderUpgPrice");
        NitroPrice = IntOf(boat->Entity, "NitroUpgPrice");
        PaintingPrice = IntOf(boat->Entity, "PaintingPrice");
        if (Engine != nullptr && Engine->TextureManager != nullptr)
            for (int skin = 1; skin <= boat->SkinCount; ++skin)
                SkinTextures.push_back(Engine->TextureManager->FindOrLoadTexture(boat->SkinPictureName(skin)));
    }
    const TBoat* human = SingleFreeRide != nullptr ? SingleFreeRide->HumanBoat() : nullptr;
    if (human != nullptr && human->GetGraphic() != nullptr) {
        DisplayNode = new TSceneNode(drydock, "BoatInDrydock");  // freed here, see the destructor
        DisplayBoat = TGraphicObjectAbstract::CreateCopy(DisplayNode, true, *human->GetGraphic());
        DisplayBoat->SetVisible(true);
        DisplayNode->UpdateWorld(true);
        CreateObjectShadowVolumes(*DisplayBoat);
        ShowSkin(SelectedSkin);
    }
    for (int i = 0; i < HornTotal(); ++i) {
        const TDataEntity& horn = GameDataBase->GetHorn(i);
        auto* sound = new THornSound(drydock, StringOf(horn, "Sample"), IntOf(&horn, "Melodic") == 0);
        sound->GetSource()->SetIs3D(false);
        sound->GetSource()->SetGain(HornGain);
        Horns.push_back(sound);
    }
}

TDrydockMenu::~TDrydockMenu()
{
    for (THornSound* horn : Horns) delete horn;
    delete DisplayNode;
}

TBoatFeatures* TDrydockMenu::Boat() const
{
    if (GameState == nullptr || GameState->UsedBoat() == nullptr) return nullptr;
    return GameState->GarageBoat(GameState->CurrentBoatIndex());
}

int TDrydockMenu::HornPrice(int horn) const
{
    return horn < HornTotal() ? IntOf(&GameDataBase->GetHorn(horn), "Price") : 0;
}

ITexture* TDrydockMenu::GetSkinTexture(int skin) const
{
    if (skin < 1 || skin > static_cast<int>(SkinTextures.size())) return nullptr;
    return SkinTextures[static_cast<size_t>(skin - 1)].Get();
}

void TDrydockMenu::ShowSkin(int skin)
{
    if (DisplayBoat != nullptr && GetSkinTexture(skin) != nullptr)
        DisplayBoat->SetSubMeshTexture("skin", GetSkinTexture(skin), 0);
}

void TDrydockMenu::SetState(uint8_t state)
{
    TLocationMenu::SetState(state);
    if (state == WindowShown) {
        UseCamera("drydock");
        SetFocusedControl(FindControl("Exit"));
        Refresh();
    } else if (state == WindowClosing || state == WindowKept) {
        ReleaseCamera();
    }
}

void TDrydockMenu::Refresh()
{
    const int cash = GameState != nullptr ? GameState->Cash() : 0;
    const TBoatFeatures* boat = Boat();
    TextOf(*this, "Money")->SetText(Money(cash));
    TextOf(*this, "MotorUpgPrice")->SetText(Money(MotorPrice));
    TextOf(*this, "RudderUpgPrice")->SetText(Money(RudderPrice));
    TextOf(*this, "NitroUpgPrice")->SetText(Money(NitroPrice));
    TextOf(*this, "SkinPrice")->SetText(Money(PaintingPrice));
    const auto upgrade = [&](const char* button, const char* state, bool bought, int price) {
        TextOf(*this, state)->SetText(Text(bought ? TextBought : TextNotBought));
        FindControl(button)->SetEnabled(boat != nullptr && !bought && cash >= price);
    };
    upgrade("BuyMotorUpg", "MotorUpgState", boat != nullptr && boat->MotorUpgrade, MotorPrice);
    upgrade("BuyRudderUpg", "RudderUpgState", boat != nullptr && boat->RudderUpgrade, RudderPrice);
    const int slots = boat != nullptr ? boat->NitroSlots : 0;
    const int most = boat != nullptr ? boat->Nitros : 0;
    char line[64];
    std::snprintf(line, sizeof line, "%d (%d max)", slots, most);
    TextOf(*this, "NitroUpgState")->SetText(line);
    FindControl("BuyNitroUpg")->SetEnabled(boat != nullptr && slots < most && cash >= NitroPrice);

    const int hornPrice = HornPrice(SelectedHorn);
    TextOf(*this, "HornName")
        ->SetText(SelectedHorn < HornTotal() ? StringOf(GameDataBase->GetHorn(SelectedHorn), "Name") : std::string());
    TextOf(*this, "HornPrice")->SetText(Money(hornPrice));
    FindControl("HornList")->SetEnabled(boat != nullptr && HornTotal() > 0 && cash >= hornPrice);
    std::snprintf(line, sizeof line, "%d/%d", SelectedSkin, boat != nullptr ? boat->SkinCount : 0);
    TextOf(*this, "SkinNumber")->SetText(line);
    FindControl("SkinList")->SetEnabled(boat != nullptr && cash >= PaintingPrice);
    FocusFirstEnabled();
    SetHint();
}

void TDrydockMenu::SetHint()
{
    static const std::pair<const char*, int> hints[] = {{"BuyMotorUpg", 227}, {"BuyRudderUpg", 232},
                                                        {"BuyNitroUpg", 230}, {"SkinList", 231},
                                                        {"HornList", 229},    {"Exit", 228}};
    const TWindowControl* focused = FocusedControl();
    int text = -1;
    for (const auto& [name, position] : hints)
        if (focused != nullptr && focused->Name == name) text = position;
    TextOf(*this, "Hint")->SetLines(text >= 0 ? Lines(text) : std::vector<std::string>{});
}

void TDrydockMenu::StepHorn(int step)
{
    if (HornTotal() == 0) return;
    THornSound* playing = Horns[static_cast<size_t>(SelectedHorn)];
    if (playing->IsPlaying()) playing->SetPlaying(false);
    SelectedHorn = std::clamp(SelectedHorn + step, 0, HornTotal() - 1);
    if (!SoundOn()) return;
    THornSound* horn = Horns[static_cast<size_t>(SelectedHorn)];
    horn->SetPlaying(false);
    horn->SetPlaying(true);
}

void TDrydockMenu::HandleInput(const TInputReader& reader, uint8_t event)
{
    TLocationMenu::HandleInput(reader, event);
    if (event == InputEventMessage) return;
    TWindowControl* focused = FocusedControl();
    const std::string name = focused != nullptr ? focused->Name : std::string();
    const bool select = reader.Index == CodeSelect;
    const bool step = reader.Index == CodeLeft || reader.Index == CodeRight;
    const int direction = reader.Index == CodeLeft ? -1 : 1;
    TBoatFeatures* boat = Boat();
    const auto pay = [](int price) {
        if (GameState == nullptr || !GameState->Pay(price)) return false;
        PlaySound("menu_cash");
        return true;
    };
    if (select && name == "Exit") {
        if (SingleFreeRide != nullptr && GameState != nullptr && GameState->CurrentBoat() != nullptr)
            SingleFreeRide->ReplaceBoat();
        SetState(WindowClosing);
        if (SoundManager != nullptr) SoundManager->SetThreadedMusic(false);
        return;
    }
    if (boat != nullptr && select && focused->IsEnabled()) {
        if (name == "BuyMotorUpg" && pay(MotorPrice)) boat->MotorUpgrade = true;
        if (name == "BuyRudderUpg" && pay(RudderPrice)) boat->RudderUpgrade = true;
        if (name == "BuyNitroUpg" && boat->NitroSlots < boat->Nitros && pay(NitroPrice)) ++boat->NitroSlots;
    }
    if (name == "HornList") {
        if (step) StepHorn(direction);
        const auto* list = dynamic_cast<const TScrollControl*>(focused);
        if (boat != nullptr && select && list->ActionButton->IsEnabled() && SelectedHorn != boat->Horn &&
            pay(HornPrice(SelectedHorn)))
            boat->Horn = SelectedHorn;
    } else if (name == "SkinList" && boat != nullptr) {
        if (step) {
            SelectedSkin = std::clamp(SelectedSkin + direction, 1, std::max(boat->SkinCount, 1));
            ShowSkin(SelectedSkin);
        }
        const auto* list = dynamic_cast<const TScrollControl*>(focused);
        if (select && list->ActionButton->IsEnabled() && SelectedSkin != boat->Skin && pay(PaintingPrice))
            boat->Skin = SelectedSkin;
    }
    Refresh();
}
