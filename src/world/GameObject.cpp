#include "world/GameObject.h"

#include "world/GameScene.h"

TGameObject::TGameObject(TSceneNode* parent, const std::string& name) : TSceneNode(parent, name)
{
    if (GameScene != nullptr) GameScene->RegisterGameObject(this);
}

TGameObject::~TGameObject()
{
    if (GameScene != nullptr) GameScene->UnregisterGameObject(this);
}
