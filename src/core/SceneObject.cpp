#include "core/SceneObject.h"

#include <algorithm>

#include "core/SceneNode.h"

TSceneObject::TSceneObject(TSceneNode* node) { SetNode(node); }

TSceneObject::~TSceneObject() { SetNode(nullptr); }

void TSceneObject::SetNode(TSceneNode* node)
{
    if (node == Node) return;
    if (Node != nullptr) {
        auto& attached = Node->Attached;
        attached.erase(std::find(attached.begin(), attached.end(), this));
    }
    Node = node;
    if (Node != nullptr) Node->Attached.push_back(this);
    TransformChanged();
}

TVariant TSceneObject::GetParameter(const TVariant& key) const
{
    return TNodeParameters::GetParameter(Parameters.get(), key);
}

void TSceneObject::SetParameter(const TVariant& key, const TVariant& value)
{
    TNodeParameters::SetParameter(Parameters, key, value);
}

void TSceneObject::DeleteParameter(int position) { TNodeParameters::DeleteParameter(Parameters, position); }
