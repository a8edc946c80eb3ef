// A sprite that shows one picture stretched over its rectangle, or a plain
// rectangle in its colour without one. The texture is shared through the
// engine's texture manager and released when the sprite goes or the file
// changes.
#pragma once

#include "gui/AbstractSprite.h"
#include "render/Texture.h"

#include <string>

class TSprite : public TAbstractSprite {
public:
    static const TGuiComponentClass ClassInfo;

    TSprite(const std::string& name, TGuiComponent* parent);
    TSprite(const std::string& name, const std::string& fileName, TGuiComponent* parent);
    const TGuiComponentClass& GetClass() const override { return ClassInfo; }

    void Assign(const TGuiComponent& source) override;
    void Draw() override;
    void ReadFromXml(const TXmlElement& node) override;
    void WriteToXml(const TXmlElement& node) const override;

    // Empty: no picture. A file that cannot be loaded raises and leaves the
    // previous picture.
    void SetFilename(const std::string& fileName);
    const std::string& GetFilename() const { return Filename; }
    const TTextureRef& GetTexture() const { return Texture; }

    bool NoCompression = true;  // handed to the texture manager

private:
    std::string Filename;
    TTextureRef Texture;
};

// The texture of a GUI picture: no mipmaps, no resizing, clamped at the edges.
TTextureRef LoadGuiTexture(const std::string& fileName, bool noCompression);
