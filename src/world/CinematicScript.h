// A camera script as the video director plays it: the shots of a ".script"
// file in their priority order, each with its trigger, its camera and how
// often it was taken in the running sequence.
//
// The director's cache owns the scripts; a script owns its shots. A shot
// borrows its camera (the game scene's) from Prepare until the next
// Prepare, so a script must be prepared at the start of every sequence.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace XMLScripts {
class TXMLScriptType;
class TXMLShotType;
}  // namespace XMLScripts
class TGameObject;
class TGameScene;
class TVideoCamera;

enum TShotTrigger : uint8_t { stTime = 1, stView = 2, stDistance = 3, stAlways = 4 };

inline constexpr float ShotUnlimited = 1000000;

class TShot {
public:
    // "TShot: Unknown trigger type for shot", "TShot: Missing StartTime
    // element" and "TShot: Missing Distance element" fail assertions.
    explicit TShot(const XMLScripts::TXMLShotType& element);

    // The camera "<prefix>/<Camera>" (the Camera alone without a prefix)
    // bound to the target; "TShot: Camera <name> not found" fails an
    // assertion. No take counted yet.
    void Prepare(const TGameScene& scene, const std::string& prefix, TGameObject* target);
    // t: the director's clock.
    bool Condition(float t) const;
    bool Takeable(float t) const;
    bool StillValid(float t) const;
    void Begin(float t);
    // How long it ran; the camera back at rest.
    float End(float t);

    uint8_t Trigger = stAlways;
    float StartTime = 0;
    float DistanceMin = 0, DistanceMax = 0;
    float Duration = ShotUnlimited;
    std::string CameraName;
    float Speed = 0;
    bool TakeOnlyOnce = false;
    TVideoCamera* Camera = nullptr;
    int Taken = 0;
    float TakeStart = 0;
    bool Active = false;
};

class TScript {
public:
    explicit TScript(const XMLScripts::TXMLScriptType& root);

    void Prepare(const TGameScene& scene, const std::string& prefix, TGameObject* target);

    std::string Context;
    std::string GuiFrame = "video";
    bool Widescreen = false;
    std::vector<std::unique_ptr<TShot>> Shots;  // in file order
};

// Speed / boat speed when 0 < Speed < boat speed, else 1.
float ShotTimeScale(float speed, float boatSpeed);
