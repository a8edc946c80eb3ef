// A component attached to one scene node (graphic objects, rigid bodies,
// collision approximations, shadow volumes, sound sources ...).
//
// The object is owned by its creator, or by its node while the node's
// OwnsAttached is true (the parent-owned tree of SceneNode.h); it appears in
// its node's attached list while attached and removes itself from it when
// moved or freed. TransformChanged is called after its node's world matrix
// changed and after every SetNode; while the base constructor and destructor
// run, C++ calls the base version only, so a derived class that needs the
// call at attachment makes it in its own constructor.
#pragma once

#include <memory>

#include "core/NodeParameters.h"
#include "core/NonRefInterfacedObject.h"
#include "core/Variant.h"

class TSceneNode;

class ISceneObject {
public:
    // The node the object is attached to, nullptr when none.
    virtual TSceneNode* GetNode() const = 0;

protected:
    virtual ~ISceneObject() = default;
};

class TSceneObject : public TNonRefInterfacedObject, public ISceneObject {
public:
    explicit TSceneObject(TSceneNode* node);
    ~TSceneObject() override;
    TSceneObject(const TSceneObject&) = delete;
    TSceneObject& operator=(const TSceneObject&) = delete;

    TSceneNode* GetNode() const override { return Node; }
    // Nothing when unchanged; otherwise moves the object to the end of the
    // new node's attached list and calls TransformChanged (also for nullptr).
    void SetNode(TSceneNode* node);
    virtual void TransformChanged() {}

    // Named parameters, with the rules of scene nodes.
    TVariant GetParameter(const TVariant& key) const;
    void SetParameter(const TVariant& key, const TVariant& value);
    void DeleteParameter(int position);
    const TNodeParameters* GetParameters() const { return Parameters.get(); }

private:
    std::unique_ptr<TNodeParameters> Parameters;
    TSceneNode* Node = nullptr;
};
