// The sticker labeller: bakes stickers (decals) into a boat's skin image,
// once, when the boat is made.
//
// Start draws the skin image into an offscreen framebuffer of the game's own
// rendering context, of the skin's size, with texture coordinates 0..1
// covering it; AddSticker projects one sticker image onto the model's
// triangles along the sticker's own axis and paints the covered parts at the
// model's texture coordinates; Finish reads the result back as a new 3-byte
// image (blue, green, red, bottom row first) that the caller owns.
//
// The game's context stays current throughout. Each call saves every GL
// state it changes and restores it before it returns, on failure too, so
// frames may be drawn between the calls. The labeller owns its framebuffer
// and the skin image from Start to Finish, and keeps the model data (shared)
// as long; a call that raises after Start frees all of them and leaves the
// labeller unstarted, and so does the destructor of a started labeller.
// Order: Start, any number of AddSticker, Finish; a call out of order is a
// programmer error. Main thread only, with the game's context current.
#pragma once

#include "core/ImageFileData.h"
#include "core/VectorMath.h"
#include "render/ModelFile.h"
#include "scene/LabellerProjection.h"

#include <GL/gl.h>

#include <memory>
#include <string>
#include <vector>

class TLabeller final {
public:
    TLabeller() = default;
    ~TLabeller();
    TLabeller(const TLabeller&) = delete;
    TLabeller& operator=(const TLabeller&) = delete;

    // Checks the model (CheckLabellerModel, errors name modelName), loads the
    // skin image (the loader's errors name the file), makes the offscreen
    // target and draws the skin into it. A target that cannot be made, or a
    // skin that cannot be drawn, raises EEngineError naming the skin file.
    void Start(const std::string& baseFileName, TVectorFileDataRef model, const std::string& modelName);
    // Paints one sticker; placement maps the sticker's plane (the image on
    // -0.5..0.5) into the model's frame; an empty filter takes every
    // sub-mesh, else those whose names end with it. An image that does not
    // load ends the bake and raises the loader's error. A placement without
    // an inverse skips the sticker, and a sticker that cannot be painted is
    // left out; both are logged with the image's name.
    void AddSticker(const TMat4& placement, const std::string& stickerFileName, const std::string& filter);
    // The baked skin; the labeller is unstarted again.
    std::unique_ptr<TImageFileData> Finish();

    bool IsStarted() const { return BaseImage != nullptr; }

private:
    void DrawSticker(const TMat4& inverse);
    // The triangles of ProjectStickerTriangles, drawn; the node chain is
    // LabellerNodeMatrix's.
    void ProjectTriangles(const TMat4& inverse);
    // Frees the target, the images and the model; never raises.
    void Release() noexcept;

    GLuint Framebuffer = 0;
    GLuint ColorBuffer = 0;
    std::unique_ptr<TImageFileData> StickerImage;  // during AddSticker only
    std::unique_ptr<TImageFileData> BaseImage;     // from Start to Finish
    TVectorFileDataRef Model;
    std::string StickerFileName;           // of the sticker being added
    std::string Filter;                    // of the sticker being added
    std::vector<TLabellerVertex> Corners;  // of the sticker being painted
};
