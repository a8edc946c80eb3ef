// A sprite that renders a 3-D model into its rectangle, with its own
// perspective and a light from the viewer's side: the sprite's picture (or
// coloured rectangle) is the background, the model is drawn over it through
// the engine's renderer in a viewport placed at the sprite's position.
//
// The viewer owns a scene node of its own, outside every scene, and the
// model built on it (from a successful SetModelFilename until the next call
// or destruction). Drawing needs the engine's renderer; without one only the
// background is drawn.
#pragma once

#include "gui/Sprite.h"

#include <memory>
#include <string>

class TGraphicObjectAbstract;
class TModelInfo;
class TSceneNode;

class TGuiModelViewer : public TSprite {
public:
    static const TGuiComponentClass ClassInfo;

    TGuiModelViewer(const std::string& name, TGuiComponent* parent);
    ~TGuiModelViewer() override;
    const TGuiComponentClass& GetClass() const override { return ClassInfo; }

    void Assign(const TGuiComponent& source) override;
    void Render(bool pickMode) override;
    void UpdateTransform() override;
    void Draw() override;
    void ReadFromXml(const TXmlElement& node) override;
    void WriteToXml(const TXmlElement& node) const override;

    // Frees the model and forgets both file names; a name that is not empty
    // then loads that model (the skin file applies again) and sets the
    // camera distance so that the model's bounding sphere fills the vertical
    // field of view. A model that cannot be loaded leaves none.
    void SetModelFilename(const std::string& fileName);
    const std::string& GetModelFilename() const { return ModelFilename; }
    // Gives the sub-meshes whose names end in SkinSuffix that texture.
    void SetSkinFilename(const std::string& fileName);
    const std::string& GetSkinFilename() const { return SkinFilename; }
    TGraphicObjectAbstract* GetModel() const { return Model; }
    TSceneNode* GetModelNode() const { return ModelNode.get(); }
    float GetAbsX() const { return AbsX; }
    float GetAbsY() const { return AbsY; }

    // The viewport Draw uses, in pixels of the GL viewport of the given size
    // (x, y from its bottom left), for a framework of width x height units.
    void GetModelViewport(int viewportWidth, int viewportHeight, float width, float height, int (&viewport)[4]) const;

    bool LoadTextures = false;  // handed to the model loader
    float CameraDistance = 0;
    double NearClip = 0.01;
    double FarClip = 1000;
    double Fov = 45;  // vertical, degrees
    std::string SkinSuffix = "_skin";

private:
    // The first graphic object's model description, or nullptr.
    const TModelInfo* GetModelInfo() const;

    bool PickDrawing = false;
    std::unique_ptr<TSceneNode> ModelNode;
    float AbsX = 0, AbsY = 0;                 // absolute position, from UpdateTransform
    TGraphicObjectAbstract* Model = nullptr;  // attached to ModelNode, freed by the viewer
    std::string SkinFilename;
    std::string ModelFilename;
};
