#include "scene/SceneFormat.h"

namespace XMLScenes {

std::vector<TXMLGameObjectType> TXMLRootType::GameObject() const { return Children<TXMLGameObjectType>("GameObject"); }
std::vector<TXMLNodeType> TXMLRootType::Node() const { return Children<TXMLNodeType>("Node"); }
std::vector<TXMLGameCameraType> TXMLRootType::GameCamera() const { return Children<TXMLGameCameraType>("GameCamera"); }
std::vector<TXMLCameraType> TXMLRootType::Camera() const { return Children<TXMLCameraType>("Camera"); }
std::vector<TXMLCameraLifterType> TXMLRootType::CameraLifter() const
{
    return Children<TXMLCameraLifterType>("CameraLifter");
}

std::vector<std::string> TXMLPathType::Texts(std::string_view name) const
{
    std::vector<std::string> texts;
    for (const TXmlElement& child : Children(name)) texts.push_back(child.Text());
    return texts;
}

}  // namespace XMLScenes

TSceneDocument LoadScene(const std::string& fileName)
{
    return LoadBoundDocument<XMLScenes::TXMLSceneType>(fileName, "Scene");
}

TSceneDocument LoadSceneFromText(std::string_view text, const std::string& name)
{
    TSceneDocument result;
    result.Document = TXmlDocument::LoadText(text, name);
    result.Root = result.Document->RootAs<XMLScenes::TXMLSceneType>("Scene");
    return result;
}
