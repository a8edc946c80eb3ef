#include "scene/GameSceneFormat.h"

TGameSceneDocument LoadGameScene(const std::string& fileName)
{
    return LoadBoundDocument<XMLGameScenes::TXMLGameSceneType>(fileName, "GameScene");
}
