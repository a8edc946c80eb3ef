#include "sound/SoundSceneFormat.h"

TSoundSceneDocument LoadSoundScene(const std::string& fileName)
{
    return LoadBoundDocument<XMLSoundScene::TXMLSoundSceneType>(fileName, "SoundScene");
}

TSoundSceneDocument LoadSoundSceneFromText(std::string_view text, const std::string& name)
{
    TSoundSceneDocument result;
    result.Document = TXmlDocument::LoadText(text, name);
    result.Root = result.Document->RootAs<XMLSoundScene::TXMLSoundSceneType>("SoundScene");
    return result;
}
