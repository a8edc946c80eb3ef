#include "ui/LocationCharacter.h"

#include "core/EngineError.h"
#include "core/SceneNode.h"
#include "render/GraphicObject.h"
#include "world/GameScene.h"

TGraphicObjectAbstract* CreateLocationCharacter(TSceneNode* node)
{
    if (node == nullptr) AssertionFailed("Missing character node", __FILE__, __LINE__);
    const TGraphicObjectAbstract* prototype = GameScene != nullptr ? GameScene->FindGraphic("Character") : nullptr;
    if (prototype == nullptr) return nullptr;
    auto* holder = new TSceneNode(node, "LocationCharacter");  // node owns it
    TGraphicObjectAbstract* character = TGraphicObjectAbstract::CreateCopy(holder, true, *prototype);
    character->SetVisible(true);
    if (character->GetGraphicObjectCount() > 0) {
        const TGraphicObject* figure = character->GetGraphicObject(0);
        for (int i = 0; i < figure->GetLodSubObjectCount(); ++i) {
            TGraphicSubObject* pose = figure->GetLodSubObject(i);
            pose->Visible = pose->SubMesh != nullptr && pose->SubMesh->GetName() == "stand";
        }
    }
    holder->UpdateWorld(true);
    return character;
}

void FreeLocationCharacter(TGraphicObjectAbstract* character)
{
    if (character == nullptr) return;
    delete character->GetNode();
}
