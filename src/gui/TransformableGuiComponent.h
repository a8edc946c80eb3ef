// A GUI component with a 2-D transform: position of its pivot in the
// parent's system, pivot in its own units, rotation in degrees clockwise and
// size.
//
// Transform maps the component's own units to frame coordinates (all
// transformable ancestors included); GLMatrix is Transform with the size
// applied, so it maps the unit square onto the component's rectangle and is
// loaded (not multiplied) as the model-view matrix while the component draws.
// Both are recomputed whenever a position, pivot, rotation, size or parent
// changes, for the whole subtree, and never per frame.
#pragma once

#include "core/VectorMath.h"
#include "gui/GuiComponent.h"

class TTransformableGuiComponent : public TGuiComponent {
public:
    static const TGuiComponentClass ClassInfo;

    TTransformableGuiComponent(const std::string& name, TGuiComponent* parent);
    const TGuiComponentClass& GetClass() const override { return ClassInfo; }

    void SetParent(TGuiComponent* parent) override;
    bool HitTest(const TVec2& point) const override;
    void Assign(const TGuiComponent& source) override;
    void ReadFromXml(const TXmlElement& node) override;
    void WriteToXml(const TXmlElement& node) const override;

    virtual void UpdateTransform();
    // After a size change; controls lay out their parts here.
    virtual void Resized();
    // The rectangle's corners in frame coordinates.
    virtual void GetCorners(TVec2& topLeft, TVec2& bottomLeft, TVec2& bottomRight, TVec2& topRight) const;

    const TVec2& GetPosition() const { return Position; }
    const TVec2& GetPivot() const { return Pivot; }
    float GetRotation() const { return Rotation; }
    const TVec2& GetSize() const { return Size; }
    const TMat3& GetTransform() const { return Transform; }
    const TMat4& GetGLMatrix() const { return GLMatrix; }

    void SetPosition(const TVec2& value);
    // index 0 = x, 1 = y
    void SetPositionCoord(int index, float value);
    void SetPivot(const TVec2& value);
    void SetPivotCoord(int index, float value);
    void SetRotation(float degrees);
    void SetSize(const TVec2& value);
    void SetSizeCoord(int index, float value);

    // Where the pivot lies in frame coordinates.
    TVec2 GetAbsolutePosition() const;
    float GetAbsolutePositionCoord(int index) const;
    void SetAbsolutePosition(const TVec2& point);
    void SetAbsolutePositionCoord(int index, float value);

    // The Transform of the nearest transformable ancestor; false without one.
    bool GetParentTransform(TMat3& matrix) const;
    void UpdateChildTransforms();
    // Pushes the model-view matrix and loads GLMatrix; PopTransform pops it.
    void PushTransform() const;
    void PopTransform() const;
    // Moves the x position by ScreenAlign against the current framework's
    // width and the 640-unit reference screen.
    void ApplyScreenAlign();

    TGuiScreenAlign ScreenAlign = saNone;

protected:
    TMat3 Transform;
    TMat4 GLMatrix;

private:
    TVec2 Position{0, 0};
    TVec2 Pivot{0, 0};
    float Rotation = 0;
    TVec2 Size{100, 100};
    float SinRotation = 0;
    float CosRotation = 1;
};
