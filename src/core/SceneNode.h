// A node of the scene graph: a named transform with a parent, children,
// named parameters and attached components (TSceneObject).
//
// Ownership: the scene graph is a parent-owned tree, the third of the
// project's ownership forms next to std::unique_ptr and the intrusive counts
// of managed resources (TManagedObject). A node frees its children when it is
// freed (create them with new and give them a parent; own a root node
// yourself, in a std::unique_ptr). While OwnsAttached is true (the default) it
// also frees its attached objects; otherwise it only detaches them. The child
// and attached lists themselves hold borrowed pointers: a child or object
// that is freed first removes itself.
//
// Matrices follow the row-vector convention of VectorMath.h: rows 0-2 of the
// local matrix are the node's X, Y and Z axes in its parent's space, row 3
// its position, and world = local x parent world, the scene root (TScene)
// contributing nothing. The matrix operations never update the world matrix:
// callers call UpdateWorld afterwards.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/NodeParameters.h"
#include "core/NonRefInterfacedObject.h"
#include "core/Variant.h"
#include "core/VectorMath.h"

class TSceneObject;

class TSceneNode : public TNonRefInterfacedObject {
public:
    TSceneNode(TSceneNode* parent, const std::string& name);
    explicit TSceneNode(const std::string& name);
    ~TSceneNode() override;
    TSceneNode(const TSceneNode&) = delete;
    TSceneNode& operator=(const TSceneNode&) = delete;

    // Called at the end of UpdateWorld.
    virtual void TransformChanged() {}
    // Copies the source's local matrix.
    virtual void AssignTransform(const TSceneNode& source);

    // Moves this node to the end of the new parent's children (also when the
    // parent is unchanged). The parent must not be this node or one of its
    // descendants.
    void SetParent(TSceneNode* parent);
    TSceneNode* GetParent() const { return Parent; }
    const std::string& GetName() const { return Name; }
    void SetName(const std::string& name) { Name = name; }

    // The first direct child of that exact name; with recursive, then each
    // child's subtree in order, depth first. nullptr when absent.
    TSceneNode* FindChild(std::string_view name, bool recursive) const;
    // No range test.
    TSceneNode* GetChild(int index) const { return Children[index]; }
    int GetChildCount() const { return static_cast<int>(Children.size()); }
    TSceneObject* GetAttached(int index) const { return Attached[index]; }
    int GetAttachedCount() const { return static_cast<int>(Attached.size()); }

    // Named parameters: see TNodeParameters for the rules.
    TVariant GetParameter(const TVariant& key) const;
    void SetParameter(const TVariant& key, const TVariant& value);
    void DeleteParameter(int position);
    // nullptr while the node has no parameters.
    const TNodeParameters* GetParameters() const { return Parameters.get(); }

    TMat4& LocalMatrix() { return Local; }
    const TMat4& LocalMatrix() const { return Local; }
    TMat4& WorldMatrix() { return World; }
    const TMat4& WorldMatrix() const { return World; }
    TVec3 GetLocalXAxis() const { return Row(Local, 0); }
    TVec3 GetLocalYAxis() const { return Row(Local, 1); }
    TVec3 GetLocalZAxis() const { return Row(Local, 2); }
    TVec3 GetLocalPosition() const { return Row(Local, 3); }
    void SetLocalXAxis(const TVec3& v) { SetRow(Local, 0, v); }
    void SetLocalYAxis(const TVec3& v) { SetRow(Local, 1, v); }
    void SetLocalZAxis(const TVec3& v) { SetRow(Local, 2, v); }
    void SetLocalPosition(const TVec3& v) { SetRow(Local, 3, v); }
    TVec3 GetWorldXAxis() const { return Row(World, 0); }
    TVec3 GetWorldYAxis() const { return Row(World, 1); }
    TVec3 GetWorldZAxis() const { return Row(World, 2); }
    TVec3 GetWorldPosition() const { return Row(World, 3); }
    // World row 3 itself: x, y, z, w.
    float* WorldPositionRef() { return World.m[3]; }

    // Local x the parents' transforms up to (not including) the scene root.
    TMat4 ComputeWorldMatrix() const;
    // World := ComputeWorldMatrix().
    void RecomputeWorld();
    // Optionally recomputes this node's world matrix, then tells the attached
    // objects, brings the whole subtree up to date and finally tells this
    // node (each node after its subtree).
    void UpdateWorld(bool recomputeSelf);

    void RotateLocalX(float angle);
    void RotateLocalY(float angle);
    void RotateLocalZ(float angle);
    // Turns the orientation about an axis given in parent space; the
    // position stays.
    void RotateAboutAxis(const TVec3& axis, float angle);
    void RotateAboutAxisXYZ(float x, float y, float z, float angle);
    void ScaleLocal(const TVec3& v);
    void MoveAlongX(float d);
    void MoveAlongY(float d);
    void MoveAlongZ(float d);
    void Translate(const TVec3& v);
    void TranslateXYZ(float x, float y, float z);
    // Y and Z are stored as given; X := normalize(y x z).
    void SetOrientationYZ(const TVec3& y, const TVec3& z);
    // Keeps the heading of the X axis and stands the node up along +Z.
    void MakeUpright();
    void ResetLocal();
    void MultiplyLocal(const TMat4& m);

    TVec3 LocalToParentDirection(const TVec3& v) const;
    TVec3 LocalToWorldDirection(const TVec3& v) const;
    TVec3 LocalToParentPoint(const TVec3& v) const;
    TVec3 LocalToWorldPoint(const TVec3& v) const;

    // True at creation: the node frees its attached objects when freed;
    // false: it only detaches them.
    bool OwnsAttached = true;

private:
    friend class TSceneObject;  // keeps Attached in step with its node

    static TVec3 Row(const TMat4& m, int row) { return TVec3{m.m[row][0], m.m[row][1], m.m[row][2]}; }
    static void SetRow(TMat4& m, int row, const TVec3& v)
    {
        m.m[row][0] = v.x;
        m.m[row][1] = v.y;
        m.m[row][2] = v.z;
    }
    void PreMultiplyLocal(const TMat4& m);  // local := m x local

    std::unique_ptr<TNodeParameters> Parameters;
    std::vector<TSceneObject*> Attached;  // in attach order
    std::vector<TSceneNode*> Children;    // in the order they were parented
    std::string Name;
    TSceneNode* Parent = nullptr;
    TMat4 Local;
    TMat4 World;
};
