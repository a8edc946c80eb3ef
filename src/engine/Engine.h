// The engine singleton and its frame loop.
//
// TEngine reads Engine.ini, creates and owns every engine manager, creates
// the GL context on the main window and runs the frame loop as the
// application's idle handler: timing from a performance counter, update steps
// of 0.025 s through OnUpdate, physics steps of 0.0125 s, the render passes,
// the buffer swap. It also offers deferred loading, pausing, screenshots and
// frame statistics.
//
// The engine is the composition root of the engine library: the only unit
// below the game that sees every subsystem. It hands each manager what it
// reads when making it (Engine.ini, the time manager), is the render host
// (RenderHost) of the floors below it while it lives, hands the particle
// manager the water height (IParticleHost), and registers the physics
// loaders of model files for the same time.
//
// Ownership: the engine owns what its constructor and Initialize create (the
// managers, the quadtree, the material library, its own default GUI
// framework) and the screen effect in PostEffect, and frees them in its
// destructor. It borrows the window, the scene in RootNode (the game manager
// owns the game scene and frees it before clearing the slot), the camera and the GUI
// framework in its slot (menus, intro and HUD put theirs there and free them
// themselves). After destruction Engine is nullptr and must not be used.
//
// Construction failures (no performance counter, a second engine, a manager
// refusing) are thrown out of the constructor, leaving Engine nullptr; the
// program entry shows them with ShowInitializationError and ends.
#pragma once

#include "core/TimeManager.h"
#include "environment/ParticleManager.h"
#include "render/RenderHost.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TCamera;
class TEnvironment;
class TEngineEnvironmentHost;
class TEngineSoundWorld;
class TGraphicRenderer;
class TGuiFramework;
class TImageFileData;
class TIniFile;
class TMaterialLibrary;
class TMeshManager;
class TPhysicalEnvironment;
class TPhysicsSolver;
class TPlatformWindow;
class TPostProductionEffect;
class TQuadtreeScene;
class TSceneNode;
class TSoundEnvironment;
class TSoundManager;
class TSoundSampleManager;
class TStencilShadows;
class TTextureManager;

// The high-resolution counter the frame loop measures time with. Each query
// returns false when the counter is not available. Tests inject their own.
struct TPerformanceCounter {
    std::function<bool(int64_t& counter)> QueryCounter;
    std::function<bool(int64_t& frequency)> QueryFrequency;

    // std::chrono::steady_clock in nanoseconds.
    static TPerformanceCounter SteadyClock();
};

// The sample count chosen for the wanted AntiAliasing from the counts the
// driver supports (ascending): the largest not above the wanted one, else the
// smallest; 0 without any.
int ChooseSampleCount(int wanted, const std::vector<int>& supported);

class TEngine : public IEngineTiming, public IRenderHost, public IParticleHost {
public:
    using TUpdateEvent = std::function<void(TEngine& sender, double dt)>;
    using TFrameEvent = std::function<void(TEngine& sender, double frameTime)>;
    using TLoadEvent = std::function<void()>;

    // Buffers cleared each frame: colour, depth and stencil.
    static constexpr uint32_t DefaultClearMask = 0x4500;
    // UpdateStep and PhysicsStep come from IEngineTiming, shared with the
    // time manager.
    static constexpr double UpdateThreshold = 0.0250025;
    static constexpr double UpdateRemainderMin = 2.5e-6;

    explicit TEngine(const std::string& engineIniFileName,
                     TPerformanceCounter counter = TPerformanceCounter::SteadyClock());
    ~TEngine() override;
    TEngine(const TEngine&) = delete;
    TEngine& operator=(const TEngine&) = delete;

    // Once, on the main window: the GL context and the per-window objects.
    void Initialize(TPlatformWindow* window);
    // Logs "Run ...", installs Idle as the application's idle handler unless
    // keepIdleHandler, and runs the application's message loop to its end.
    void Run(bool keepIdleHandler);

    // The idle handler: one frame. done := true asks to wait for the next
    // message.
    void Idle(bool& done);
    // One Idle and one pass over the pending messages (loading screens).
    void StepFrame();
    // Runs the loader on the next idle call, outside any frame. Ignored while
    // a loader is pending; an empty loader fails an assertion.
    void StartLoading(TLoadEvent loader);
    // The idle handler for exactly one call after StartLoading.
    void RunLoadEvent(bool& done);

    void SetPaused(bool paused);
    void SetPhysicsPaused(bool paused);
    // Empties the current scene.
    void ClearScene();
    // The camera's aspect follows the viewport; the sound listener follows
    // the camera (its own node for nullptr).
    void SetCamera(TCamera* camera);
    void SetViewport(int x, int y, int width, int height);
    void ApplyViewport();
    // The viewport := the window's client area.
    void Resize();
    // Puts the framework (borrowed) into the slot and makes it current.
    void SetGuiFramework(TGuiFramework* framework);
    // A still of the scene in the not yet swapped back buffer, BGR.
    std::unique_ptr<TImageFileData> GrabFrame();
    // ".jpg", ".jpeg", ".bmp" or ".tga"; anything else raises EEngineError.
    void TakeScreenshot(const std::string& fileName);

    // The frame's parts, in the order Idle runs them.
    void UpdateTiming();
    void ResetTiming();
    void StepUpdates();
    void UpdateSound(float dt);
    void Render();
    void StepPhysics();
    void RenderFrame(bool still);
    void RenderScene();

    // IEngineTiming, for the time manager.
    double GetFrameTime() const override { return FrameTime; }
    float GetSpeedFactor() const override { return SpeedFactor; }
    bool IsPhysicsPaused() const override { return PhysicsPaused; }

    // IRenderHost, for the subsystems below the engine.
    TCamera* GetCamera() const override { return Camera; }
    TQuadtreeScene* GetQuadtree() const override { return Quadtree.get(); }
    IRenderEnvironment* GetRenderEnvironment() const override;
    TTextureManager* GetTextureManager() const override { return TextureManager.get(); }
    TGraphicRenderer* GetRenderer() const override { return Renderer.get(); }
    TPlatformWindow* GetWindow() const override { return Window; }
    const std::string& GetMaterialPath() const override { return MaterialPath; }

    // IParticleHost, for the particle manager.
    float GetWaterHeight() const override;
    TTimeManager* GetTimeManager() const override { return TimeManager.get(); }
    TSceneNode* GetRootNode() const override { return RootNode; }
    float GetGroundHeight(float x, float y) const override;

    std::string MaterialPath;
    int ViewportX = 0, ViewportY = 0, ViewportWidth = 0, ViewportHeight = 0;
    double UpdateAccumulator = 0;    // s not yet consumed by update steps
    double PhysicsAccumulator = 0;   // s not yet consumed by physics steps
    TLoadEvent OnLoadEvent;          // the pending loader
    bool LoadSwitchPending = false;  // StartLoading came from inside a frame
    bool GuiOnly = false;            // frames render only the GUI
    uint32_t ClearMask = 0;
    bool Multisample = false;
    bool PhysicsPaused = false;
    bool Paused = false;
    double Now = 0, PreviousTime = 0, FpsWindowStart = 0;  // s
    double FrameTime = 0;                                  // s, the last frame's duration
    double FpsWindowTime = 0;                              // s summed in the current FPS window
    double AverageFps = 0;
    double InstantFps = 25.0;
    float SpeedFactor = 1.0f;  // physics slow motion
    int64_t Counter = 0, FpsFrameCount = 0, Frequency = 0;
    TPlatformWindow* Window = nullptr;  // borrowed
    TFrameEvent OnAfterFrame;           // before the buffer swap
    TFrameEvent OnBeforeFrame;          // after timing
    TUpdateEvent OnUpdate;              // the game's update event

    std::unique_ptr<TQuadtreeScene> Quadtree;
    std::unique_ptr<TPhysicsSolver> PhysicsSolver;
    std::unique_ptr<TStencilShadows> StencilShadows;
    std::unique_ptr<TPhysicalEnvironment> PhysicalEnvironment;
    std::unique_ptr<TPostProductionEffect> PostEffect;  // may be empty
    std::unique_ptr<TGraphicRenderer> Renderer;
    std::unique_ptr<TEngineEnvironmentHost> EnvironmentHost;  // what the environment asks of the engine
    std::unique_ptr<TEnvironment> Environment;
    TSceneNode* RootNode = nullptr;  // the current scene, borrowed: the game flow owns it
    std::unique_ptr<TMaterialLibrary> MaterialLibrary;
    std::unique_ptr<TTextureManager> TextureManager;
    std::unique_ptr<TMeshManager> MeshManager;
    std::unique_ptr<TTimeManager> TimeManager;
    std::unique_ptr<TSoundManager> SoundManager;
    std::unique_ptr<TSoundEnvironment> SoundEnvironment;
    std::unique_ptr<TEngineSoundWorld> SoundWorld;  // what the sound environment reads of water and terrain
    std::unique_ptr<TSoundSampleManager> SoundSampleManager;
    TCamera* Camera = nullptr;  // borrowed, may be nullptr
    std::unique_ptr<TIniFile> EngineIni;
    std::unique_ptr<TParticleManager> ParticleManager;
    TGuiFramework* GuiFramework = nullptr;  // the slot, borrowed
    bool HideGui = false;                   // photo and video modes

private:
    void SetUpContext();
    void ApplyDefaultState();
    // Runs step(dt) for each full update step while UpdateAccumulator is above
    // UpdateThreshold, then once for a remainder above UpdateRemainderMin,
    // which empties the accumulator.
    template <class TStep>
    void ConsumeUpdateTime(TStep step);

    TPerformanceCounter PerformanceCounter;
    // The default framework made by Initialize; the slot may hold others.
    std::unique_ptr<TGuiFramework> OwnGuiFramework;
};

extern TEngine* Engine;

// The version texts logged at start.
extern const char* const GraphicVersion;
extern const char* const PhysicsVersion;
extern const char* const SoundVersion;

// "Initialization error occurred!..." filled with the exception's class name
// and message.
std::string InitializationErrorText(const std::exception& error);
// Shows that text in a message box with an empty caption.
void ShowInitializationError(const std::exception& error);
