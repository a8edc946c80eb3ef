// The session's video director.
//
// Stand-in: the director never takes over (no set pieces are filmed); the
// cinematics come with their own work. Owned by the session.
#pragma once

class TCamera;

class TVideoDirector {
public:
    bool InVideoMode() const { return VideoMode; }
    void LeaveVideoMode() { VideoMode = false; }
    // Whether the camera is one of the director's (whose shot the physics
    // step updates).
    bool IsVideoCamera(const TCamera* /*camera*/) const { return false; }
    void UpdateShot(float /*dt*/) {}
    void Update(float /*dt*/) {}

    bool VideoMode = false;  // only tests set it
};
