#include "gui/FrameSprite.h"

#include "core/Conversions.h"
#include "core/EngineError.h"
#include "core/PathMapping.h"
#include "gui/Sprite.h"

#include <GL/gl.h>

#include <algorithm>

const TGuiComponentClass TFrameSprite::ClassInfo{"TFrameSprite",
                                                 [](const std::string& name, TGuiComponent* parent) -> TGuiComponent* {
                                                     return MakeChild<TFrameSprite>(parent, name);
                                                 }};

TFrameSprite::TFrameSprite(const std::string& name, TGuiComponent* parent) : TAbstractSprite(name, parent) {}

TFrameSprite::TFrameSprite(const std::string& name, bool noCompression, int frameTexSizeX, int frameTexSizeY,
                           const std::string& fileName, TGuiComponent* parent)
    : TAbstractSprite(name, parent),
      NoCompression(noCompression),
      FrameTexSizeX(frameTexSizeX),
      FrameTexSizeY(frameTexSizeY)
{
    SetFilename(fileName);
}

TFrameSprite::~TFrameSprite()
{
    Texture.Reset();
    if (FrameList != 0) glDeleteLists(FrameList, 1);
}

void TFrameSprite::SetFilename(const std::string& fileName)
{
    TTextureRef texture = fileName.empty() ? TTextureRef() : LoadGuiTexture(fileName, NoCompression);
    Texture = std::move(texture);
    Filename = fileName;
    TextureWidth = Texture ? Texture->GetWidth() : 0;
    TextureHeight = Texture ? Texture->GetHeight() : 0;
    RebuildFrames();
}

void TFrameSprite::SetFrameTexSizeX(int value)
{
    FrameTexSizeX = value;
    RebuildFrames();
}

void TFrameSprite::SetFrameTexSizeY(int value)
{
    FrameTexSizeY = value;
    RebuildFrames();
}

void TFrameSprite::SetActiveFrame(int index) { ActiveFrame = std::min(std::max(index, 0), FrameCount - 1); }

void TFrameSprite::RebuildFrames()
{
    if (TextureWidth == 0 || TextureHeight == 0 || FrameTexSizeX == 0 || FrameTexSizeY == 0) return;
    if (FrameList != 0) glDeleteLists(FrameList, 1);
    FrameList = glGenLists(1);
    FramesPerRow = TextureWidth / FrameTexSizeX;
    FrameTexWidth = static_cast<float>(FrameTexSizeX) / static_cast<float>(TextureWidth);
    FrameTexHeight = static_cast<float>(FrameTexSizeY) / static_cast<float>(TextureHeight);
    FrameCount = (TextureHeight / FrameTexSizeY) * FramesPerRow;
    if (FrameList == 0) return;
    glNewList(FrameList, GL_COMPILE);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 1 - FrameTexHeight);
    glVertex2f(0, 1);
    glTexCoord2f(FrameTexWidth, 1 - FrameTexHeight);
    glVertex2f(1, 1);
    glTexCoord2f(FrameTexWidth, 1);
    glVertex2f(1, 0);
    glTexCoord2f(0, 1);
    glVertex2f(0, 0);
    glEnd();
    glEndList();
}

TVec2 TFrameSprite::GetActiveFrameOffset() const
{
    if (!(ActiveFrame > 0 && ActiveFrame < FrameCount)) return TVec2{0, 0};
    return TVec2{static_cast<float>(ActiveFrame % FramesPerRow) * FrameTexWidth,
                 -static_cast<float>(ActiveFrame / FramesPerRow) * FrameTexHeight};
}

void TFrameSprite::Draw()
{
    // Without a picture and frame size there is no quad: list 0 is a GL error.
    if (FrameList == 0) return;
    if (Texture)
        Texture->Bind();
    else
        glBindTexture(GL_TEXTURE_2D, 0);
    if (ActiveFrame > 0 && ActiveFrame < FrameCount) {
        const TVec2 offset = GetActiveFrameOffset();
        glMatrixMode(GL_TEXTURE);
        glPushMatrix();
        glTranslatef(offset.x, offset.y, 0);
        glCallList(FrameList);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
    } else {
        glCallList(FrameList);
    }
}

void TFrameSprite::Assign(const TGuiComponent& source)
{
    const auto* other = dynamic_cast<const TFrameSprite*>(&source);
    if (other == nullptr) throw EEngineError("TFrameSprite.Assign: Source must be TFrameSprite");
    TAbstractSprite::Assign(source);
    NoCompression = other->NoCompression;
    Texture = other->Texture;
    FrameTexWidth = other->FrameTexWidth;
    FrameTexHeight = other->FrameTexHeight;
    ActiveFrame = other->ActiveFrame;
    FrameCount = other->FrameCount;
    FramesPerRow = other->FramesPerRow;
    TextureWidth = other->TextureWidth;
    TextureHeight = other->TextureHeight;
    FrameTexSizeX = other->FrameTexSizeX;
    FrameTexSizeY = other->FrameTexSizeY;
    Filename = other->Filename;
    RebuildFrames();
}

void TFrameSprite::ReadFromXml(const TXmlElement& node)
{
    TAbstractSprite::ReadFromXml(node);
    SetFilename(node.Child("Image").AttrString("Filename", ""));
    FrameTexSizeX = node.ChildInt("FrameTexSizeX");
    SetFrameTexSizeY(node.ChildInt("FrameTexSizeY"));
    ActiveFrame = node.ChildInt("ActiveFrame");  // as given; Draw shows frame 0 for a value out of range
}

void TFrameSprite::WriteToXml(const TXmlElement& node) const
{
    TAbstractSprite::WriteToXml(node);
    node.AddChild("Image").SetAttr("Filename", ExtractFileName(Filename));
    node.AddChild("FrameTexSizeX").SetText(IntToStr(FrameTexSizeX));
    node.AddChild("FrameTexSizeY").SetText(IntToStr(FrameTexSizeY));
    node.AddChild("ActiveFrame").SetText(IntToStr(ActiveFrame));
}
