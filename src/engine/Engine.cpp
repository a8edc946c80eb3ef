#include "engine/Engine.h"

#include "core/Console.h"
#include "core/Conversions.h"
#include "core/EngineError.h"
#include "core/FileServices.h"
#include "core/ImageFileData.h"
#include "core/IniFile.h"
#include "core/QuadtreeScene.h"
#include "core/SceneNode.h"
#include "engine/OffscreenRender.h"
#include "environment/Environment.h"
#include "environment/ParticleManager.h"
#include "gui/FontManager.h"
#include "gui/GuiFramework.h"
#include "physics/ModelObjectLoaders.h"
#include "physics/PhysicalEnvironment.h"
#include "physics/PhysicsSolver.h"
#include "platform/Application.h"
#include "platform/GLExtensions.h"
#include "platform/MessageBox.h"
#include "platform/PlatformWindow.h"
#include "render/Camera.h"
#include "render/GraphicObject.h"
#include "render/GraphicRenderer.h"
#include "render/MaterialLibrary.h"
#include "render/MeshManager.h"
#include "render/PostProductionEffect.h"
#include "render/RendererCapabilities.h"
#include "render/StencilShadows.h"
#include "render/TextureManager.h"
#include "sound/SoundEnvironment.h"
#include "sound/SoundManager.h"
#include "sound/SoundSampleManager.h"

#include <GL/gl.h>

#include <cxxabi.h>
#include <bit>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <typeinfo>

TEngine* Engine = nullptr;

const char* const GraphicVersion = "0.9 18.4.2007";
const char* const PhysicsVersion = "0.9 18.4.2007";
const char* const SoundVersion = "0.7 10.4.2007";

namespace {

void Log(const std::string& text)
{
    if (Console != nullptr) Console->Log("Engine", text);
}

// The NaN that the update event gets while a loader is pending.
const double LoadingDt = std::bit_cast<double>(UINT64_C(0xFFF8000000000000));

}  // namespace

TPerformanceCounter TPerformanceCounter::SteadyClock()
{
    using Clock = std::chrono::steady_clock;
    TPerformanceCounter counter;
    counter.QueryCounter = [](int64_t& value) {
        value = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
        return true;
    };
    counter.QueryFrequency = [](int64_t& value) {
        value = 1000000000;
        return true;
    };
    return counter;
}

int ChooseSampleCount(int wanted, const std::vector<int>& supported)
{
    if (supported.empty()) return 0;
    int chosen = supported.front();
    for (int count : supported)
        if (count <= wanted) chosen = count;
    return chosen;
}

std::string InitializationErrorText(const std::exception& error)
{
    const char* mangled = typeid(error).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    const std::string className = status == 0 && demangled != nullptr ? demangled : mangled;
    std::free(demangled);
    return "Initialization error occurred!\r\nExceptionClass: \"" + className + "\"\r\nExceptionMessage: \"" +
           error.what() + "\"\r\n\r\nApplication will be terminated. ";
}

void ShowInitializationError(const std::exception& error) { ShowMessageBox("", InitializationErrorText(error)); }

// The environment's view of the engine --------------------------------------------------

class TEngineEnvironmentHost final : public IEnvironmentHost {
public:
    explicit TEngineEnvironmentHost(TEngine& engine) : Owner(engine) {}

    bool GetCamera(TVec3& position, float& lodFactor) const override
    {
        if (Owner.Camera == nullptr) return false;
        position = Owner.Camera->GetWorldPosition();
        lodFactor = Owner.Camera->LodFactor;
        return true;
    }
    float GetWaterLevelHeight() const override
    {
        return Owner.Environment ? Owner.Environment->WaterLevel.Height : 0.0f;
    }
    bool UseVertexBuffers() const override { return GLExt.ARB_vertex_buffer_object; }
    bool UseCompiledVertexArrays() const override { return GLExt.EXT_compiled_vertex_array; }
    int BeginMemoryRender(int size) override { return ::BeginMemoryRender(size, 0, 32, 24, 0, 0, 0, 0); }
    void EndMemoryRender(int record) override { ::EndMemoryRender(record); }
    TCamera* GetViewCamera() const override { return Owner.Camera; }
    double GetFrameTime() const override { return Owner.FrameTime; }
    int32_t GetDisablePvs() const override { return Owner.EngineIni->ReadInteger("Ground", "DisablePVS", 0); }
    float GetGroundLodDistance() const override
    {
        return static_cast<float>(Owner.EngineIni->ReadFloat("Water", "LodDistance", 150.0));
    }
    TPhysicalEnvironment* GetPhysicalEnvironment() const override { return Owner.PhysicalEnvironment.get(); }

private:
    TEngine& Owner;
};

// The sound environment's view of the water and the terrain.
class TEngineSoundWorld final : public ISoundWorld {
public:
    explicit TEngineSoundWorld(TEngine& engine) : Owner(engine) {}

    float GetWaterHeight() const override { return Owner.Environment ? Owner.Environment->WaterLevel.Height : 0.0f; }
    float GetWaterSecondHeight() const override
    {
        return Owner.Environment ? Owner.Environment->WaterLevel.LoweredHeight : 0.0f;
    }
    float GetTerrainHeight(float x, float y) const override
    {
        const TGround* ground = Owner.Environment ? Owner.Environment->Ground.get() : nullptr;
        return ground != nullptr ? ground->GetHeight(false, x, y) : -1.0f;
    }
    float GetTerrainWorldSize() const override
    {
        const TGround* ground = Owner.Environment ? Owner.Environment->Ground.get() : nullptr;
        return ground != nullptr ? ground->WorldSize : 0.0f;
    }
    float GetTerrainMaxHeight() const override
    {
        const TGround* ground = Owner.Environment ? Owner.Environment->Ground.get() : nullptr;
        return ground != nullptr ? ground->HeightScale : 0.0f;
    }

private:
    TEngine& Owner;
};

// Construction ------------------------------------------------------------------------

TEngine::TEngine(const std::string& engineIniFileName, TPerformanceCounter counter)
    : PerformanceCounter(std::move(counter))
{
    int64_t frequency = 0;
    if (!PerformanceCounter.QueryFrequency || !PerformanceCounter.QueryCounter ||
        !PerformanceCounter.QueryFrequency(frequency) || frequency <= 0)
        throw EEngineError("high-resolution performance counters not supported by hardware");
    if (Engine != nullptr) throw EEngineError("can't create engine object");
    Engine = this;
    RenderHost = this;
    try {
        EngineIni = std::make_unique<TIniFile>(engineIniFileName);
        TimeManager = std::make_unique<TTimeManager>(this);
        TextureManager = std::make_unique<TTextureManager>(TimeManager.get());
        MeshManager = std::make_unique<TMeshManager>(EngineIni.get());
        ParticleManager = std::make_unique<TParticleManager>(this);
        Renderer = std::make_unique<TGraphicRenderer>(*EngineIni);
        PhysicsSolver = std::make_unique<TPhysicsSolver>();
        PhysicalEnvironment = std::make_unique<TPhysicalEnvironment>(TimeManager.get());
        EnvironmentHost = std::make_unique<TEngineEnvironmentHost>(*this);
        Environment = std::make_unique<TEnvironment>();
        Environment->Host = EnvironmentHost.get();
        Environment->WaterLevel.SetTimeManager(TimeManager.get());
        StencilShadows = std::make_unique<TStencilShadows>();
        SoundSampleManager = std::make_unique<TSoundSampleManager>();
        SoundManager = std::make_unique<TSoundManager>();
        SoundEnvironment = std::make_unique<TSoundEnvironment>();
        SoundWorld = std::make_unique<TEngineSoundWorld>(*this);
        SoundEnvironment->World = SoundWorld.get();
        RegisterPhysicsObjectLoaders();
    } catch (...) {
        // The members made so far go with the half-built object.
        Engine = nullptr;
        RenderHost = nullptr;
        throw;
    }
    InstantFps = 25.0;
    SpeedFactor = 1.0f;
}

TEngine::~TEngine()
{
    try {
        ClearScene();
    } catch (const std::exception& e) {
        Log(std::string("ClearScene failed at shutdown: ") + e.what());
    }
    // The owned objects' destructors may still reach the engine, and those
    // that hold GL objects (meshes, textures, materials, fonts, shadows) need
    // the context to delete them: it goes last.

    RootNode = nullptr;
    SoundEnvironment.reset();
    SoundWorld.reset();
    SoundSampleManager.reset();
    SoundManager.reset();
    StencilShadows.reset();
    Environment.reset();
    EnvironmentHost.reset();
    Renderer.reset();
    PhysicsSolver.reset();
    PhysicalEnvironment.reset();
    // What holds textures and meshes goes before their managers: the GUI
    // framework the engine made (one that belongs to a menu or the HUD is
    // theirs to free), the fonts and the materials.
    if (GuiFramework == OwnGuiFramework.get()) GuiFramework = nullptr;
    OwnGuiFramework.reset();
    // The fonts hold textures: their names and the default font go first.
    if (FontManager != nullptr) {
        try {
            FontManager->Clear();
            FontManager->RemoveFontResources();
        } catch (const std::exception& e) {
            Log(std::string("Font resources at shutdown: ") + e.what());
        }
    }
    MaterialLibrary.reset();
    MeshManager.reset();
    ParticleManager.reset();
    TextureManager.reset();
    TimeManager.reset();
    Quadtree.reset();
    if (Window != nullptr) Window->DestroyContext();
    UnregisterPhysicsObjectLoaders();
    if (RenderHost == this) RenderHost = nullptr;
    if (Engine == this) Engine = nullptr;
}

IRenderEnvironment* TEngine::GetRenderEnvironment() const { return Environment.get(); }

float TEngine::GetWaterHeight() const { return Environment != nullptr ? Environment->WaterLevel.Height : 0.0f; }

float TEngine::GetGroundHeight(float x, float y) const
{
    if (PhysicalEnvironment == nullptr || PhysicalEnvironment->Ground == nullptr) return -1;
    return PhysicalEnvironment->Ground->GetHeight(false, x, y);
}

// Initialisation ----------------------------------------------------------------------

void TEngine::Initialize(TPlatformWindow* window)
{
    Window = window;
    Window->Show();
    Log(Format("Starting, GraphicVersion=%s", GraphicVersion));
    Log(Format("Starting, PhysicsVersion=%s", PhysicsVersion));
    Log(Format("Starting, SoundVersion=%s", SoundVersion));

    SetUpContext();
    if (Multisample) glEnable(GL_MULTISAMPLE);

    const std::string rootPath = FileServices != nullptr ? FileServices->GetRootPath() : std::string();
    MaterialPath = rootPath + EngineIni->ReadString("Misc", "MaterialPath", "");
    ClearMask = DefaultClearMask;

    InitializeRendererCapabilities(*EngineIni, Window);
    Renderer->InitializeCapabilities();
    Quadtree = std::make_unique<TQuadtreeScene>();
    MaterialLibrary = std::make_unique<TMaterialLibrary>();
    // Without a MaterialFile there is no library file to read.
    const std::string materialFile = EngineIni->ReadString("Misc", "MaterialFile", "");
    if (!materialFile.empty()) MaterialLibrary->Load(MaterialPath + materialFile, MaterialPath);

    Environment->Initialize(EngineIni.get(), Window->ClientWidth(), Window->ClientHeight());
    StencilShadows->Initialize(*EngineIni);
    SoundManager->Initialize(*EngineIni);
    if (FontManager != nullptr) FontManager->LoadFontResources(*EngineIni);

    LodQuality = static_cast<float>(EngineIni->ReadFloat("Environment", "LodQuality", 1.0));
    TextureManager->LoadSettings(*EngineIni);

    OwnGuiFramework = TGuiFramework::CreateDefault();
    GuiFramework = OwnGuiFramework.get();
}

void TEngine::SetUpContext()
{
    Multisample = false;
    // The context is RGBA 8 bits each, depth 24, stencil 8, double buffered;
    // only the sample count is ours to choose.
    int chosen = 0;
    const int wanted = EngineIni->ReadInteger("GraphicRenderer", "AntiAliasing", 0);
    if (wanted != 0) {
        std::vector<int> supported;
        for (int count = 0; count < 32; ++count)
            if (TPlatformWindow::SampleCountSupported(count)) supported.push_back(count);
        if (!supported.empty()) {
            std::string line = "Supported AA samples count: [";
            for (int count : supported) line += " " + IntToStr(count);
            Log(line + "]");
            chosen = ChooseSampleCount(wanted, supported);
            Log("Selected AA mode: " + IntToStr(chosen));
        }
    }

    Window->CreateContext(chosen);
    // The window falls back to no multisampling when the driver refuses it.
    Multisample = chosen != 0 && Window->SampleCount() > 0;
    Window->MakeCurrent();
    LoadGLExtensions();
    ApplyDefaultState();
}

void TEngine::ApplyDefaultState()
{
    glShadeModel(GL_SMOOTH);
    glEnable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glClearDepth(1.0);
    glClearStencil(0);
    glColor4f(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
}

void TEngine::Run(bool keepIdleHandler)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    Log(std::string("Run ") + text);
    ENGINE_ASSERT(Application != nullptr, "TEngine.Run: no application object");
    if (!keepIdleHandler) Application->SetOnIdle([this](bool& done) { Idle(done); });
    Application->Run();
}

// Timing ------------------------------------------------------------------------------

void TEngine::UpdateTiming()
{
    PerformanceCounter.QueryCounter(Counter);
    PerformanceCounter.QueryFrequency(Frequency);
    Now = static_cast<double>(Counter) / static_cast<double>(Frequency);
    if (PreviousTime != 0) FrameTime = Now - PreviousTime;
    PreviousTime = Now;
    if (FrameTime != 0) InstantFps = 1 / FrameTime;
    UpdateAccumulator += FrameTime;
    PhysicsAccumulator += FrameTime;
    FpsWindowTime += FrameTime;
    if (Now - FpsWindowStart > 0.9999) {
        FpsWindowStart = Now;
        if (FpsWindowTime != 0) AverageFps = static_cast<double>(FpsFrameCount) / FpsWindowTime;
        FpsWindowTime = 0;
        FpsFrameCount = 0;
    } else {
        ++FpsFrameCount;
    }
}

void TEngine::ResetTiming()
{
    Now = 0;
    PreviousTime = 0;
    FpsWindowStart = 0;
    FrameTime = 0;
    UpdateAccumulator = 0;
    PhysicsAccumulator = 0;
    FpsWindowTime = 0;
    AverageFps = 0;
    InstantFps = 0;
}

// The frame ---------------------------------------------------------------------------

template <class TStep>
void TEngine::ConsumeUpdateTime(TStep step)
{
    while (UpdateAccumulator > UpdateThreshold) {
        step(UpdateStep);
        UpdateAccumulator -= UpdateStep;
    }
    if (UpdateAccumulator > UpdateRemainderMin) {
        const double remainder = UpdateAccumulator;
        step(remainder);
        UpdateAccumulator = 0;
    }
}

void TEngine::Idle(bool& done)
{
    // Commands that other threads handed over run here, on the main thread.
    if (Console != nullptr) Console->RunQueuedLines();
    if (!Paused) {
        const bool loading = static_cast<bool>(OnLoadEvent);
        if (!loading) UpdateTiming();
        if (OnBeforeFrame) OnBeforeFrame(*this, FrameTime);
        if (loading && OnUpdate)
            OnUpdate(*this, LoadingDt);
        else
            StepUpdates();
        glClear(ClearMask);
        if (RootNode != nullptr || GuiOnly) Render();
        if (OnAfterFrame) OnAfterFrame(*this, FrameTime);
        if (Window != nullptr) Window->SwapBuffers();
        done = false;
    } else {
        if (OnUpdate) {
            UpdateTiming();
            ConsumeUpdateTime([this](double dt) { OnUpdate(*this, dt); });
            // A remainder too small for a step is dropped as well.
            UpdateAccumulator = 0;
        }
        glClear(ClearMask);
        if (RootNode != nullptr || GuiOnly) Render();
        if (Window != nullptr) Window->SwapBuffers();
        done = true;
    }

    if (LoadSwitchPending) {
        LoadSwitchPending = false;
        Application->SetOnIdle([this](bool& d) { RunLoadEvent(d); });
        done = false;
    }
}

void TEngine::StepUpdates()
{
    ConsumeUpdateTime([this](double dt) {
        if (OnUpdate) OnUpdate(*this, dt);
        UpdateSound(static_cast<float>(dt));
        TimeManager->UpdateTimers(1, static_cast<float>(dt));
    });
}

void TEngine::UpdateSound(float dt)
{
    if (SoundManager->Disabled) return;
    SoundEnvironment->Update(dt);
    SoundManager->Update(dt);
}

void TEngine::Render()
{
    if (GuiOnly) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (GuiFramework != nullptr) GuiFramework->Render();
        return;
    }
    if (!PhysicsPaused) StepPhysics();
    RenderFrame(false);
}

void TEngine::StepPhysics()
{
    while (PhysicsAccumulator >= PhysicsStep) {
        const double dt = PhysicsStep * SpeedFactor;
        PhysicsSolver->Step(dt);
        TimeManager->UpdateTimers(2, static_cast<float>(dt));
        PhysicsAccumulator -= PhysicsStep;
    }
    if (PhysicsAccumulator > 0) {
        const double dt = PhysicsAccumulator * SpeedFactor;
        PhysicsSolver->Step(dt);
        TimeManager->UpdateTimers(2, static_cast<float>(dt));
        PhysicsAccumulator = 0;
    }
}

void TEngine::RenderFrame(bool still)
{
    if (!still) Renderer->ResetStatistics();
    if (Camera != nullptr) Camera->Apply();
    if (!still) TimeManager->UpdateTimers(0, static_cast<float>(FrameTime));
    RenderScene();
    if (!HideGui && GuiFramework != nullptr) GuiFramework->Render();
}

void TEngine::RenderScene()
{
    Environment->RenderGround();
    Environment->ApplyLight(false);
    Renderer->BeginFrame();
    // Culling needs a camera; without one nothing of the scene is selected.
    if (Camera != nullptr && Quadtree != nullptr)
        Quadtree->SelectObjects(Camera->Frustum, TGraphicRenderer::AddSelectedObject, Renderer.get());
    Environment->EnableFog();
    Renderer->RenderOpaque();
    Environment->DisableFog();
    Environment->RenderWater();
    StencilShadows->Render();
    Environment->EnableFog();
    Renderer->RenderBlended();
    Environment->DisableFog();
    if (Camera != nullptr) ParticleManager->Render(Camera->Frustum);
    Environment->EnableFog();
    Renderer->RenderBlendedLate();
    Environment->DisableFog();
    Environment->RenderLensFlare();
    if (PostEffect != nullptr) PostEffect->Render();
}

// Deferred loading --------------------------------------------------------------------

void TEngine::StartLoading(TLoadEvent loader)
{
    if (OnLoadEvent) return;
    ENGINE_ASSERT(static_cast<bool>(loader), "TEngine.StartLoading: OnLoadEvent must be assigned.");
    ENGINE_ASSERT(Application != nullptr, "TEngine.StartLoading: no application object");
    OnLoadEvent = std::move(loader);
    if (Application->HasOnIdle())
        LoadSwitchPending = true;
    else
        Application->SetOnIdle([this](bool& done) { RunLoadEvent(done); });
}

void TEngine::RunLoadEvent(bool& done)
{
    Application->SetOnIdle(nullptr);
    // Whatever the loader does, the frame loop comes back; an error still
    // reaches the application's exception handling.
    struct TRestore {
        TEngine& Self;
        ~TRestore()
        {
            Self.OnLoadEvent = nullptr;
            Application->SetOnIdle([engine = &Self](bool& d) { engine->Idle(d); });
            Self.ResetTiming();
        }
    } restore{*this};
    TLoadEvent loader = OnLoadEvent;
    loader();
    done = false;
}

void TEngine::StepFrame()
{
    bool done = false;
    Idle(done);
    if (Application != nullptr) Application->ProcessMessages();
}

// Pausing -----------------------------------------------------------------------------

void TEngine::SetPaused(bool paused)
{
    if (paused == Paused) return;
    Paused = paused;
    TimeManager->SetPaused(paused);
    SetPhysicsPaused(paused);
    SoundManager->SetSuspended(paused);
    if (!paused) ResetTiming();
}

void TEngine::SetPhysicsPaused(bool paused)
{
    if (paused == PhysicsPaused) return;
    PhysicsPaused = paused;
    if (!paused) ResetTiming();
}

// Scene, camera, viewport, GUI ----------------------------------------------------------

void TEngine::ClearScene()
{
    if (GuiFramework != nullptr) GuiFramework->Clear();
    PostEffect.reset();
    StencilShadows->Clear();
    SoundEnvironment->Clear();
    Renderer->ClearQueues();
    RootNode = nullptr;
    if (Quadtree != nullptr) Quadtree->Clear();
    PhysicalEnvironment->Clear();
    PhysicsSolver->Clear();
    Environment->Clear();
    TimeManager->Clear();
    ResetTiming();
}

void TEngine::SetCamera(TCamera* camera)
{
    Camera = camera;
    if (camera != nullptr)
        camera->SetAspect(ViewportHeight == 0 ? 0.0f
                                              : static_cast<float>(ViewportWidth) / static_cast<float>(ViewportHeight));
    PhysicsSolver->Camera = camera;
    SoundManager->SetListenerNode(camera);
}

void TEngine::SetViewport(int x, int y, int width, int height)
{
    ViewportX = x;
    ViewportY = y;
    ViewportWidth = width;
    ViewportHeight = height;
    SetCamera(Camera);
    ApplyViewport();
}

void TEngine::ApplyViewport() { glViewport(ViewportX, ViewportY, ViewportWidth, ViewportHeight); }

void TEngine::Resize()
{
    if (Window == nullptr) return;
    SetViewport(0, 0, Window->ClientWidth(), Window->ClientHeight());
    ApplyViewport();
}

void TEngine::SetGuiFramework(TGuiFramework* framework)
{
    ::SetGuiFramework(framework);
    GuiFramework = framework;
}

// Still frames ------------------------------------------------------------------------

std::unique_ptr<TImageFileData> TEngine::GrabFrame()
{
    auto image = std::make_unique<TImageFileData>();
    image->Format = ImageFormatBGR;
    image->Width = Window != nullptr ? Window->ClientWidth() : 0;
    image->Height = Window != nullptr ? Window->ClientHeight() : 0;
    image->Mipmap = false;
    image->Anisotropy = 0;
    image->CompressionDisabled = true;
    image->ResizingSuppressed = true;
    image->Pixels.resize(static_cast<size_t>(image->Width) * image->Height * 3);

    glClear(ClearMask);
    if (GuiOnly && GuiFramework != nullptr)
        GuiFramework->Render();
    else
        RenderFrame(true);
    glFlush();
    // Rows without gaps: the default pack alignment of 4 would pad rows whose
    // width is not a multiple of 4 and overrun the buffer.
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (!image->Pixels.empty())
        glReadPixels(0, 0, image->Width, image->Height, GL_BGR, GL_UNSIGNED_BYTE, image->Pixels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    return image;
}

void TEngine::TakeScreenshot(const std::string& fileName)
{
    const std::string extension = LowerCase(std::filesystem::path(fileName).extension().string());
    if (extension != ".jpg" && extension != ".jpeg" && extension != ".bmp" && extension != ".tga")
        throw EEngineError("TEngine.TakeScreenshot: unsupported image file format " + extension);
    const std::unique_ptr<TImageFileData> image = GrabFrame();
    if (extension == ".tga")
        image->SaveTGA(fileName);
    else if (extension == ".bmp")
        image->SaveBMP(fileName);
    else
        image->SaveJPEG(fileName, EngineIni->ReadInteger("Screenshots", "JpegQuality", 90),
                        EngineIni->ReadBool("Screenshots", "JpegProgressiveEncoding", false));
}
