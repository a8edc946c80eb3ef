// The session's cameras.
//
// Stand-in: one chase camera that keeps behind the followed node, at the
// "CameraManager" data set's Distance (default 12) along the node's X axis
// and Height (default 4) above it, looking at the node. The cameras, their
// keys, the photo cameras and the nitro effect come with the game cameras.
// Owned by the session; the camera is a node of the parent given (the game
// scene), which frees it. The followed node is borrowed.
#pragma once

class TCamera;
class TSceneNode;

class TCameraManager {
public:
    // parent: where the camera node goes; nullptr makes no camera.
    explicit TCameraManager(TSceneNode* parent);
    ~TCameraManager();
    TCameraManager(const TCameraManager&) = delete;
    TCameraManager& operator=(const TCameraManager&) = delete;

    void SetFollowed(TSceneNode* node) { Followed = node; }
    // Reads Distance and Height again.
    void ReloadCameras();
    // The free camera's steering; the chase camera has none.
    void UpdateManualControl(float /*dt*/) {}
    // Places the camera behind the followed node.
    void Update(float dt);
    TCamera* GetCamera() const { return Camera; }

    float Distance = 12;
    float Height = 4;

private:
    TCamera* Camera = nullptr;       // a node of the game scene
    TSceneNode* Followed = nullptr;  // borrowed
};
