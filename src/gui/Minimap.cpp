#include "gui/Minimap.h"

#include "core/Conversions.h"
#include "core/EngineError.h"
#include "core/PathMapping.h"
#include "gui/GuiLayoutFile.h"
#include "gui/GuiTextures.h"

#include <GL/gl.h>

#include <cmath>

const TGuiComponentClass TMinimap::ClassInfo{
    "TMinimap",
    [](const std::string& name, TGuiComponent* parent) -> TGuiComponent* { return MakeChild<TMinimap>(parent, name); }};

namespace {

// Beyond this share of the rim's distance a clamped icon counts as out of
// range; between the rim and this it keeps its flag, so it does not flicker.
constexpr float OutOfRangeHysteresis = 1.05f;

float Coord(const TVec2& v, int index) { return index == 0 ? v.x : (index == 1 ? v.y : 0.0f); }

}  // namespace

TVec2 PlaceMinimapIcon(TMinimapIcon& icon, const TVec2& mapOrigin, const TVec2& minimapSize, int marginDist)
{
    if (!icon.EdgeClamp) return TVec2{icon.X, icon.Y};
    // The minimap's centre in map units.
    const TVec2 centre{minimapSize.x * 0.5f - mapOrigin.x, minimapSize.y * 0.5f - mapOrigin.y};
    TVec2 w{icon.X - centre.x, icon.Y - centre.y};
    const float length = std::sqrt(w.x * w.x + w.y * w.y);
    const float limit = (minimapSize.x - static_cast<float>(marginDist) - icon.IconSize) * 0.5f;
    if (length > limit) {
        const float scale = limit / length;
        w = TVec2{w.x * scale, w.y * scale};
        if (length > limit * OutOfRangeHysteresis) icon.OutOfRange = true;
        return TVec2{centre.x + w.x, centre.y + w.y};
    }
    icon.OutOfRange = false;
    return TVec2{icon.X, icon.Y};
}

bool MinimapIconInside(const TLine2 (&edges)[4], const TVec2& point, float iconSize)
{
    for (const TLine2& edge : edges)
        if (!(Line2Evaluate(edge, point) < iconSize * 0.5f)) return false;
    return true;
}

TMinimap::TMinimap(const std::string& name, TGuiComponent* parent) : TAbstractSprite(name, parent)
{
    MapSprite = MakeChild<TSprite>(this, "");
    MapSprite->Owner = this;
    MapSprite->NoPick = true;
    MapSprite->Visible = false;
    IconSprite = MakeChild<TFrameSprite>(MapSprite, "");
    IconSprite->Owner = this;
    IconSprite->NoPick = true;
    IconSprite->AlphaTest = true;
    IconSprite->Blending = true;
    IconSprite->Visible = false;
}

// Both sprites go with the children.
TMinimap::~TMinimap() { ClearIcons(); }

void TMinimap::AddIcon(const TMinimapIcon& icon) { Icons.push_back(icon); }

float TMinimap::GetMapSizeCoord(int index) const { return Coord(MapSprite->GetSize(), index); }

void TMinimap::SetMapSizeCoord(int index, float value)
{
    if (index == 0 || index == 1) MapSprite->SetSizeCoord(index, value);
}

float TMinimap::GetMapPosCoord(int index) const { return Coord(MapSprite->GetPosition(), index); }

void TMinimap::SetMapPosCoord(int index, float value)
{
    if (index == 0 || index == 1) MapSprite->SetPositionCoord(index, value);
}

float TMinimap::GetMapPivotCoord(int index) const { return Coord(MapSprite->GetPivot(), index); }

void TMinimap::SetMapPivotCoord(int index, float value)
{
    if (index == 0 || index == 1) MapSprite->SetPivotCoord(index, value);
}

void TMinimap::SetMaskFile(const std::string& fileName)
{
    TTextureRef texture =
        fileName.empty() ? TTextureRef() : GuiTextureManager().GetTexture(fileName, false, true, 0, true);
    MaskTexture = std::move(texture);
    MaskFile = fileName;
}

int TMinimap::GetIconTexSize(int index) const
{
    if (index == 0) return IconSprite->GetFrameTexSizeX();
    if (index == 1) return IconSprite->GetFrameTexSizeY();
    return -1;
}

void TMinimap::SetIconTexSize(int index, int value)
{
    if (index == 0) IconSprite->SetFrameTexSizeX(value);
    if (index == 1) IconSprite->SetFrameTexSizeY(value);
}

void TMinimap::WriteMask() const
{
    glStencilFunc(GL_ALWAYS, 0, 255);
    glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
    glDepthMask(GL_FALSE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glColor4f(1, 1, 1, 1);
    if (MaskTexture) {
        // Transparent texels of the mask leave the stencil alone.
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, 0);
        MaskTexture->Bind();
        DrawUnitQuad();
        glDisable(GL_ALPHA_TEST);
    } else {
        glDisable(GL_TEXTURE_2D);
        DrawUnitQuad();
        glEnable(GL_TEXTURE_2D);
    }
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
}

void TMinimap::Draw()
{
    glPushAttrib(GL_CURRENT_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_COLOR_BUFFER_BIT | GL_TEXTURE_BIT);
    glEnable(GL_STENCIL_TEST);
    // Inside the mask only, each pixel drawn once: drawing resets it to 0.
    auto drawOncePerPixel = [] {
        glStencilFunc(GL_NOTEQUAL, 0, 255);
        glStencilOp(GL_KEEP, GL_KEEP, GL_ZERO);
    };

    WriteMask();
    drawOncePerPixel();
    MapSprite->PushTransform();
    MapSprite->Draw();
    MapSprite->PopTransform();
    // The minimap's colour wherever the map picture left the mask open.
    BeginDraw();
    glDisable(GL_TEXTURE_2D);
    DrawUnitQuad();
    glEnable(GL_TEXTURE_2D);
    EndDraw();

    WriteMask();
    drawOncePerPixel();
    glPushMatrix();
    IconSprite->BeginDraw();
    TVec2 corners[4];
    GetCorners(corners[0], corners[1], corners[2], corners[3]);
    TLine2 edges[4];
    for (int i = 0; i < 4; ++i) {
        const TVec2& from = corners[i];
        const TVec2& to = corners[(i + 1) % 4];
        Line2FromPointDir(from, TVec2{to.x - from.x, to.y - from.y}, edges[i]);
    }
    const TVec2 mapOrigin{MapSprite->GetPosition().x - MapSprite->GetPivot().x,
                          MapSprite->GetPosition().y - MapSprite->GetPivot().y};
    for (TMinimapIcon& icon : Icons) {
        if (!icon.Visible) continue;
        IconSprite->SetPosition(PlaceMinimapIcon(icon, mapOrigin, GetSize(), MarginDist));
        if (!MinimapIconInside(edges, IconSprite->GetAbsolutePosition(), icon.IconSize)) continue;
        IconSprite->SetActiveFrame(icon.Frame);
        const TVec2& size = IconSprite->GetSize();
        if (size.x != icon.IconSize || size.y != icon.IconSize) {
            IconSprite->SetSize({icon.IconSize, icon.IconSize});
            IconSprite->SetPivot({icon.IconSize / 2, icon.IconSize / 2});
        }
        if (IconSprite->GetRotation() != icon.Rotation) IconSprite->SetRotation(icon.Rotation);
        glColor4f(icon.Color.x, icon.Color.y, icon.Color.z, icon.Color.w);
        glLoadMatrixf(&IconSprite->GetGLMatrix().m[0][0]);
        IconSprite->Draw();
    }
    IconSprite->EndDraw();
    glPopMatrix();
    glPopAttrib();
}

void TMinimap::Assign(const TGuiComponent& source)
{
    const auto* other = dynamic_cast<const TMinimap*>(&source);
    if (other == nullptr) throw EEngineError("TMinimap.Assign: Source must be TMinimap");
    TAbstractSprite::Assign(source);
    MapSprite->Assign(*other->MapSprite);
    IconSprite->Assign(*other->IconSprite);
    MaskFile = other->MaskFile;
    MaskTexture = other->MaskTexture;
    Icons = other->Icons;
}

void TMinimap::ReadFromXml(const TXmlElement& node)
{
    TAbstractSprite::ReadFromXml(node);
    if (node.HasChildElement("MaskFile")) SetMaskFile(node.ChildString("MaskFile", ""));
    if (node.HasChildElement("MapImage")) SetMapImage(node.ChildString("MapImage", ""));
    if (node.HasChildElement("Icons")) SetIconsFile(node.ChildString("Icons", ""));
    SetMapSizeCoord(0, node.ChildFloat("MapWidth"));
    SetMapSizeCoord(1, node.ChildFloat("MapHeight"));
    SetMapPosCoord(0, node.ChildFloat("MapPosX"));
    SetMapPosCoord(1, node.ChildFloat("MapPosY"));
    SetMapPivotCoord(0, node.ChildFloat("MapPivotX"));
    SetMapPivotCoord(1, node.ChildFloat("MapPivotY"));
    SetMapRotation(node.ChildFloat("MapRotation"));
    SetIconTexSize(0, node.ChildInt("IconTexSizeX"));
    SetIconTexSize(1, node.ChildInt("IconTexSizeY"));
    MarginDist = node.HasChildElement("MarginDist") ? node.ChildInt("MarginDist") : 0;
}

void TMinimap::WriteToXml(const TXmlElement& node) const
{
    TAbstractSprite::WriteToXml(node);
    if (!MaskFile.empty()) node.AddChild("MaskFile").SetText(ExtractFileName(MaskFile));
    if (!GetMapImage().empty()) node.AddChild("MapImage").SetText(ExtractFileName(GetMapImage()));
    if (!GetIconsFile().empty()) node.AddChild("Icons").SetText(ExtractFileName(GetIconsFile()));
    WriteFloatElement(node, "MapWidth", GetMapSizeCoord(0));
    WriteFloatElement(node, "MapHeight", GetMapSizeCoord(1));
    WriteFloatElement(node, "MapPosX", GetMapPosCoord(0));
    WriteFloatElement(node, "MapPosY", GetMapPosCoord(1));
    WriteFloatElement(node, "MapPivotX", GetMapPivotCoord(0));
    WriteFloatElement(node, "MapPivotY", GetMapPivotCoord(1));
    WriteFloatElement(node, "MapRotation", GetMapRotation());
    node.AddChild("IconTexSizeX").SetText(IntToStr(GetIconTexSize(0)));
    node.AddChild("IconTexSizeY").SetText(IntToStr(GetIconTexSize(1)));
    node.AddChild("MarginDist").SetText(IntToStr(MarginDist));
}
