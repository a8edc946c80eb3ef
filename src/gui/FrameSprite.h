// A sprite that shows one frame of a picture holding a grid of equal frames
// (button states, icon sets), frames counted left to right, then top to
// bottom. Choosing a frame is a texture-matrix translation over one compiled
// quad of frame 0.
#pragma once

#include "gui/AbstractSprite.h"
#include "render/Texture.h"

#include <string>

class TFrameSprite : public TAbstractSprite {
public:
    static const TGuiComponentClass ClassInfo;

    TFrameSprite(const std::string& name, TGuiComponent* parent);
    TFrameSprite(const std::string& name, bool noCompression, int frameTexSizeX, int frameTexSizeY,
                 const std::string& fileName, TGuiComponent* parent);
    ~TFrameSprite() override;
    const TGuiComponentClass& GetClass() const override { return ClassInfo; }

    void Assign(const TGuiComponent& source) override;
    void Draw() override;
    void ReadFromXml(const TXmlElement& node) override;
    void WriteToXml(const TXmlElement& node) const override;

    void SetFilename(const std::string& fileName);
    void SetFrameTexSizeX(int value);
    void SetFrameTexSizeY(int value);
    // Clamped to 0..FrameCount - 1 (-1 without frames).
    void SetActiveFrame(int index);
    // Recompiles the frame-0 quad; nothing until the picture and both frame
    // sizes are known.
    void RebuildFrames();

    const std::string& GetFilename() const { return Filename; }
    const TTextureRef& GetTexture() const { return Texture; }
    int GetActiveFrame() const { return ActiveFrame; }
    int GetFrameCount() const { return FrameCount; }
    int GetFramesPerRow() const { return FramesPerRow; }
    float GetFrameTexWidth() const { return FrameTexWidth; }
    float GetFrameTexHeight() const { return FrameTexHeight; }
    int GetFrameTexSizeX() const { return FrameTexSizeX; }
    int GetFrameTexSizeY() const { return FrameTexSizeY; }
    unsigned GetFrameList() const { return FrameList; }
    // The texture-coordinate offset Draw applies for the active frame.
    TVec2 GetActiveFrameOffset() const;

    bool NoCompression = true;

private:
    unsigned FrameList = 0;
    TTextureRef Texture;
    float FrameTexWidth = 0, FrameTexHeight = 0;
    int ActiveFrame = 0;
    int FrameCount = 0;
    int FramesPerRow = 0;
    int TextureWidth = 0, TextureHeight = 0;
    int FrameTexSizeX = 0, FrameTexSizeY = 0;
    std::string Filename;
};
