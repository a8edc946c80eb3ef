#include "gui/Sprite.h"

#include "core/EngineError.h"
#include "core/PathMapping.h"
#include "gui/GuiTextures.h"

#include <GL/gl.h>

const TGuiComponentClass TSprite::ClassInfo{
    "TSprite",
    [](const std::string& name, TGuiComponent* parent) -> TGuiComponent* { return MakeChild<TSprite>(parent, name); }};

TTextureRef LoadGuiTexture(const std::string& fileName, bool noCompression)
{
    TTextureRef texture = GuiTextureManager().GetTexture(fileName, false, noCompression, 0, true);
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    texture->Bind();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    return texture;
}

TSprite::TSprite(const std::string& name, TGuiComponent* parent) : TAbstractSprite(name, parent) {}

TSprite::TSprite(const std::string& name, const std::string& fileName, TGuiComponent* parent) : TSprite(name, parent)
{
    SetFilename(fileName);
}

void TSprite::SetFilename(const std::string& fileName)
{
    TTextureRef texture = fileName.empty() ? TTextureRef() : LoadGuiTexture(fileName, NoCompression);
    Texture = std::move(texture);
    Filename = fileName;
}

void TSprite::Assign(const TGuiComponent& source)
{
    const auto* other = dynamic_cast<const TSprite*>(&source);
    if (other == nullptr) throw EEngineError("TSprite.Assign: Source must be TSprite");
    TAbstractSprite::Assign(source);
    Filename = other->Filename;
    Texture = other->Texture;
    NoCompression = other->NoCompression;
}

void TSprite::Draw()
{
    // The enable group too: the next sprite must find texturing as it was.
    glPushAttrib(GL_TEXTURE_BIT | GL_ENABLE_BIT);
    if (Texture)
        Texture->Bind();
    else
        glDisable(GL_TEXTURE_2D);
    DrawUnitQuad();
    glPopAttrib();
}

void TSprite::ReadFromXml(const TXmlElement& node)
{
    TAbstractSprite::ReadFromXml(node);
    SetFilename(node.Child("Image").AttrString("Filename", ""));
}

void TSprite::WriteToXml(const TXmlElement& node) const
{
    TAbstractSprite::WriteToXml(node);
    node.AddChild("Image").SetAttr("Filename", ExtractFileName(Filename));
}
