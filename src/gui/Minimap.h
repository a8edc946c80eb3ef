// The minimap: a map picture seen through a mask (a circular window, say),
// with icons on it. It draws only what its user gives it: the map picture
// and its position, pivot and rotation under the mask, and the icon list
// with positions in map units, updated by the user every frame.
//
// The mask goes into the stencil buffer (which the framework clears after
// every GUI frame, so it is 0 when the minimap starts), and every pixel
// drawn resets it, so inside the mask each pixel is drawn once: the map, the
// minimap's colour where the map does not reach, then the icons, the one
// earlier in the list staying on top where icons overlap. Icons flagged
// EdgeClamp stay at the rim when they lie outside, and icons whose centre
// lies more than half their size outside the rectangle are not drawn.
//
// The map and icon sprites are children made by the minimap (Owner the
// minimap, invisible to the ordinary child rendering: the minimap draws
// them itself) and are freed once, with the children. The minimap owns its
// icon records; GetIcon hands out the stored record for changes in place,
// valid until the list changes.
#pragma once

#include "core/VectorMath.h"
#include "gui/AbstractSprite.h"
#include "gui/FrameSprite.h"
#include "gui/Sprite.h"
#include "render/Texture.h"

#include <string>
#include <vector>

struct TMinimapIcon {
    std::string Name;
    bool EdgeClamp = false;   // kept at the rim when outside the map window
    bool OutOfRange = false;  // written by the minimap: clamped and well outside
    bool Visible = true;
    int Frame = 0;        // the frame of the icon picture
    float X = 0, Y = 0;   // map picture units
    float Rotation = 0;   // degrees
    float IconSize = 16;  // width and height, GUI units
    TVec4 Color{1, 1, 1, 1};
    int Tag = 0;           // the caller's; never read here
    void* Data = nullptr;  // the caller's; never read here
};

class TMinimap : public TAbstractSprite {
public:
    static const TGuiComponentClass ClassInfo;

    TMinimap(const std::string& name, TGuiComponent* parent);
    ~TMinimap() override;
    const TGuiComponentClass& GetClass() const override { return ClassInfo; }

    void Assign(const TGuiComponent& source) override;
    void Draw() override;
    void ReadFromXml(const TXmlElement& node) override;
    void WriteToXml(const TXmlElement& node) const override;

    void AddIcon(const TMinimapIcon& icon);
    TMinimapIcon& GetIcon(int index) { return Icons.at(static_cast<size_t>(index)); }
    int GetIconCount() const { return static_cast<int>(Icons.size()); }
    void ClearIcons() { Icons.clear(); }

    const std::string& GetMapImage() const { return MapSprite->GetFilename(); }
    void SetMapImage(const std::string& fileName) { MapSprite->SetFilename(fileName); }
    // Index 0 = x, 1 = y; other indexes are ignored (get gives 0).
    float GetMapSizeCoord(int index) const;
    void SetMapSizeCoord(int index, float value);
    float GetMapPosCoord(int index) const;
    void SetMapPosCoord(int index, float value);
    float GetMapPivotCoord(int index) const;
    void SetMapPivotCoord(int index, float value);
    float GetMapRotation() const { return MapSprite->GetRotation(); }
    void SetMapRotation(float degrees) { MapSprite->SetRotation(degrees); }
    // Empty: the whole rectangle is the window.
    void SetMaskFile(const std::string& fileName);
    const std::string& GetMaskFile() const { return MaskFile; }
    const TTextureRef& GetMaskTexture() const { return MaskTexture; }
    const std::string& GetIconsFile() const { return IconSprite->GetFilename(); }
    void SetIconsFile(const std::string& fileName) { IconSprite->SetFilename(fileName); }
    // Index 0: frame width, 1: height in pixels; -1 (get) or nothing (set)
    // for another index.
    int GetIconTexSize(int index) const;
    void SetIconTexSize(int index, int value);

    TSprite* GetMapSprite() const { return MapSprite; }
    TFrameSprite* GetIconSprite() const { return IconSprite; }

    int MarginDist = 0;  // GUI units kept free at the rim for clamped icons

private:
    // Stencil += 1 where the mask (or, without one, the rectangle) covers.
    void WriteMask() const;

    TSprite* MapSprite = nullptr;        // a child, owned through the children
    TFrameSprite* IconSprite = nullptr;  // a child of MapSprite
    std::string MaskFile;
    TTextureRef MaskTexture;
    std::vector<TMinimapIcon> Icons;
};

// Where Draw puts an icon, in map units: its own position, or for an
// EdgeClamp icon outside the map window the point on the rim towards it, and
// then OutOfRange is set beyond 1.05 times the rim's distance and cleared
// inside the rim (in between it keeps its value). mapOrigin is the map
// sprite's position minus its pivot; the map's rotation is not considered.
TVec2 PlaceMinimapIcon(TMinimapIcon& icon, const TVec2& mapOrigin, const TVec2& minimapSize, int marginDist);
// Whether an icon centred at point (frame coordinates) is drawn: its signed
// distance to each edge line (inside negative) is below half its size.
bool MinimapIconInside(const TLine2 (&edges)[4], const TVec2& point, float iconSize);
