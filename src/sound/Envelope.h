// Envelopes: volumes a sound source can be spread over, also used as plain
// containment volumes (the camera lifters).
//
// TBoxEnvelope is a scene node, owned by its parent like any node; its box is
// oriented and placed by the node's world matrix and follows every
// UpdateWorld. The box is derived from the world rotation's transpose, so a
// node that carries a scale gives a box in unscaled units.
//
// TAABoxEnvelope and TSphereEnvelope belong to no node: they are shared
// (std::shared_ptr) by the sources that hold them, their centre and size in
// world units as given.
#pragma once

#include "core/SceneNode.h"
#include "core/VectorMath.h"

#include <memory>
#include <string>

class IEnvelope {
public:
    // A point outside the volume moves to its nearest point of the surface;
    // a point inside stays.
    virtual void ClampPoint(TVec3& point) const = 0;
    // Inclusive of the surface for boxes.
    virtual bool Contains(const TVec3& point) const = 0;

protected:
    virtual ~IEnvelope() = default;
};

class TBoxEnvelope : public TSceneNode, public IEnvelope {
public:
    TBoxEnvelope(TSceneNode* parent, const TVec3& size);

    // Stores the size and derives the bounds from the current world matrix.
    void SetSize(const TVec3& size);
    const TVec3& GetSize() const { return Size; }
    // In the box's rotated frame.
    const TVec3& GetMinimum() const { return Minimum; }
    const TVec3& GetMaximum() const { return Maximum; }

    void ClampPoint(TVec3& point) const override;
    bool Contains(const TVec3& point) const override;
    // The inverse rotation from the new world matrix, then the bounds.
    void TransformChanged() override;

private:
    // point x the inverse rotation.
    TVec3 ToBoxFrame(const TVec3& point) const;

    TVec3 Size;
    TVec3 Minimum, Maximum;
    TMat4 InverseRotation;  // transpose of the world matrix; its 3 x 3 part only
};

class TAABoxEnvelope final : public IEnvelope {
public:
    TAABoxEnvelope(const TVec3& centre, const TVec3& size);
    ~TAABoxEnvelope() override = default;

    // Bounds := centre +- size / 2.
    void SetSize(const TVec3& size);
    const TVec3& GetMinimum() const { return Minimum; }
    const TVec3& GetMaximum() const { return Maximum; }

    void ClampPoint(TVec3& point) const override;
    bool Contains(const TVec3& point) const override;

private:
    TVec3 Centre, Size;
    TVec3 Minimum, Maximum;
};

class TSphereEnvelope final : public IEnvelope {
public:
    TSphereEnvelope(const TVec3& centre, float radius) : Centre(centre), Radius(radius) {}
    ~TSphereEnvelope() override = default;

    const TVec3& GetCentre() const { return Centre; }
    float GetRadius() const { return Radius; }

    void ClampPoint(TVec3& point) const override;
    // Strict: a point on the surface is outside.
    bool Contains(const TVec3& point) const override;

private:
    TVec3 Centre;
    float Radius;
};
