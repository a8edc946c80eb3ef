// The sun's lens flare: textured sprites along the line from the sun's place
// on the screen through the screen centre, faded in and out at 7 per second
// as the sun comes into view or is covered.
//
// Owned by the graphic environment. It holds one reference to its atlas
// texture and a GL display list of the quad, both let go by Clear. The fade
// persists from frame to frame. Main thread, with the context current.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/VectorMath.h"
#include "render/Texture.h"

class TCamera;

// Frame i of an atlas with perRow frames per row, counted row by row from
// the top left.
struct TFlareFrame {
    int32_t Row = 0;
    int32_t Column = 0;
};
TFlareFrame FlareFrame(int32_t index, int32_t perRow);

// Whether a window position lies in the viewport: the left and bottom edges
// are outside, the right and top edges inside.
bool FlareOnScreen(double wx, double wy, const int viewport[4]);

// The pixel that tells whether the sun is covered: 10 pixels left of its
// rounded window position, kept inside the viewport.
void FlareDepthSample(double wx, double wy, const int viewport[4], int& px, int& py);

class TLensFlare {
public:
    struct TElement {
        float LengthScale = 0;  // along the sun-centre line: 0 on the sun, -1 on the centre
        float SizeScale = 0;    // half size in screen heights
    };

    static constexpr float FadeSpeed = 7.0f;  // per second

    TLensFlare() = default;
    ~TLensFlare();
    TLensFlare(const TLensFlare&) = delete;
    TLensFlare& operator=(const TLensFlare&) = delete;

    // The atlas of frameWidth x frameHeight frames; enables the flare.
    void LoadTexture(const std::string& fileName, int32_t frameWidth, int32_t frameHeight, bool disableCompression);
    void AddElement(float lengthScale, float sizeScale);
    // Position := position; direction := it normalised.
    void SetSunPosition(const TVec3& position);
    // Disabled, texture and quad list let go, no elements.
    void Clear();
    // One frame through the camera (borrowed): occlusion from one depth
    // sample, the fade stepped by frameTime, the sprites drawn additively.
    // keepHorizont tilts the sun as the sky is tilted.
    void Render(const TCamera& camera, float frameTime, bool keepHorizont);

    float Fade = 0;  // current opacity; not clamped, one step may overshoot
    bool Disabled = true;
    int32_t FramesPerRow = 0;
    std::vector<TElement> Elements;
    uint32_t QuadList = 0;  // GL display list, 0 for none
    TTextureRef Texture;
    float FrameWidth = 0;   // in texture space
    float FrameHeight = 0;  // in texture space
    TVec3 SunPosition{};
    TVec3 SunDirection{};
};
