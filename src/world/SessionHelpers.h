// The session's video director and photo lab.
//
// Stand-ins: the director never takes over (no set pieces are filmed) and
// the photo lab only remembers that it was switched on; the cinematics and
// the photo mode come with their own work. Owned by the session.
#pragma once

class TCamera;

class TVideoDirector {
public:
    bool InVideoMode() const { return false; }
    void LeaveVideoMode() {}
    // Whether the camera is one of the director's (whose shot the physics
    // step updates).
    bool IsVideoCamera(const TCamera* /*camera*/) const { return false; }
    void UpdateShot(float /*dt*/) {}
    void Update(float /*dt*/) {}
};

class TPhotoLab {
public:
    void Activate() { Active = true; }
    bool IsActive() const { return Active; }

private:
    bool Active = false;
};
