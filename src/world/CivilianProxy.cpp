#include "world/CivilianProxy.h"

#include "app/GameDataBase.h"
#include "world/Civilian.h"
#include "world/GameScene.h"

const TDataEntity* FindTrafficEntry(int assembly)
{
    if (GameDataBase == nullptr) return nullptr;
    const TDataEntity* catalogue = nullptr;
    for (const auto& [name, entity] : GameDataBase->GetRoot())
        if (name == "Catalogue") catalogue = entity.get();
    if (catalogue == nullptr || !catalogue->HasAttrib("Traffic")) return nullptr;
    const TDataAttrib& traffic = catalogue->GetAttrib("Traffic");
    for (int i = 0; i < traffic.GetCount(); ++i) {
        const auto* entry = dynamic_cast<const TDataEntity*>(&traffic.GetItem(i));
        if (entry != nullptr && entry->HasAttrib("Assembly") && entry->GetAttrib("Assembly").AsInt() == assembly)
            return entry;
    }
    return nullptr;
}

bool HasCatalogue()
{
    if (GameDataBase == nullptr) return false;
    for (const auto& [name, entity] : GameDataBase->GetRoot())
        if (name == "Catalogue") return true;
    return false;
}

TCivilianProxy::TCivilianProxy() = default;

TCivilianProxy::~TCivilianProxy() = default;

int TCivilianProxy::ChooseAssembly()
{
    if (Assembly != -1 || Assemblies.empty()) return Assembly;
    const int pick = Assemblies.size() == 1 ? 0 : GameScene->RandomBelow(static_cast<int>(Assemblies.size()));
    Assembly = Assemblies[static_cast<size_t>(pick)];
    if (const TDataEntity* entry = FindTrafficEntry(Assembly)) {
        SkinCount = entry->GetAttrib("Skins").AsInt();
        MaxSpeed = static_cast<float>(entry->GetAttrib("MaxSpeed").AsFloat());
        HalfSpeedPwr = static_cast<float>(entry->GetAttrib("HalfSpeedPwr").AsFloat());
    }
    return Assembly;
}

int TCivilianProxy::ChooseSkin()
{
    if (Skin != -1) return Skin;
    Skin = OnlySkin != 0 && Assemblies.size() < 2 ? OnlySkin : 1 + GameScene->RandomBelow(SkinCount);
    return Skin;
}

void TCivilianProxy::ResetChoice()
{
    Assembly = -1;
    Skin = -1;
}

void TCivilianProxy::Spawn()
{
    Civilian.reset();
    if (ChooseAssembly() == -1) return;
    ChooseSkin();
    Civilian = std::make_unique<TCivilian>(*this);
}

void TCivilianProxy::Remove()
{
    Civilian.reset();
    ResetChoice();
}
