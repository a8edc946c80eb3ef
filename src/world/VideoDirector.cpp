#include "world/VideoDirector.h"

#include "app/Root.h"
#include "core/Console.h"
#include "core/Conversions.h"
#include "core/EngineError.h"
#include "core/FileServices.h"
#include "engine/Engine.h"
#include "gui/GuiFrame.h"
#include "gui/GuiFramework.h"
#include "physics/RigidBody.h"
#include "render/PostProductionEffect.h"
#include "scene/ScriptFormat.h"
#include "sound/SoundManager.h"
#include "world/Funky.h"
#include "world/GameObject.h"
#include "world/GameScene.h"
#include "world/VideoCamera.h"

#include <cstdio>
#include <utility>

namespace {

// HUD modes the director switches between.
constexpr uint8_t HudModeRace = 2;
constexpr uint8_t HudModeBoat = 3;
constexpr uint8_t HudModeVideo = 6;
constexpr uint8_t HudModePhoto = 11;

std::string Format(const char* format, double a, double b = 0, double c = 0)
{
    char text[160];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

}  // namespace

TVideoDirector::TVideoDirector(IVideoDirectorHost& host, bool videoMode) : VideoMode(videoMode), Host(host) {}

TVideoDirector::~TVideoDirector()
{
    // The session is going: only what the director wrote into the engine and
    // the sound manager is given back.
    if (State != vdPlaying) return;
    TimeScale = 1;
    ApplyTimeScale();
    RestorePasses();
    if (Shot != nullptr) Shot->End(Elapsed);
    if (Engine != nullptr && Shot != nullptr && Engine->Camera == Shot->Camera) Engine->SetCamera(nullptr);
}

void TVideoDirector::Log(const std::string& source, const std::string& text) const
{
    if (Console != nullptr) Console->Log(source, text);
}

TScript* TVideoDirector::GetScript(const std::string& name)
{
    const std::string key = LowerCase(name);
    if (auto found = Scripts.find(key); found != Scripts.end()) return found->second.get();
    ENGINE_ASSERT(FileServices != nullptr, "TVideoDirector.GetScript: no file services");
    const std::string fileName = FileServices->FindFile(name + ".script");
    const TScriptDocument file = LoadScript(fileName);
    auto script = NamingFileInErrors(fileName, [&] { return std::make_unique<TScript>(file.Root); });
    TScript* result = script.get();
    Scripts.emplace(key, std::move(script));
    return result;
}

bool TVideoDirector::IsVideoCamera(const TCamera* camera) const
{
    return State == vdPlaying && Shot != nullptr && camera != nullptr && camera == Shot->Camera;
}

void TVideoDirector::Update(float dt)
{
    if (State == vdPlaying) {
        Advance(dt * TimeScale);
        return;
    }
    Elapsed += dt;
    TFunky* funky = std::exchange(Detected, nullptr);
    if (!Watching()) return;
    if (funky == nullptr) funky = DetectingFunky();
    if (funky == nullptr) return;
    if (VideoMode) {
        StartFunky(*funky);
    } else {
        Host.ScoreStunt();
        WatchTime = Elapsed + FunkyScoreDelay;
    }
}

void TVideoDirector::WatchStep()
{
    if (State == vdIdle && Detected == nullptr && Watching()) Detected = DetectingFunky();
}

bool TVideoDirector::Watching() const
{
    return Host.GetActor() != nullptr && Host.GetScene() != nullptr && !(Elapsed < WatchTime + FunkyWatchDelay);
}

TFunky* TVideoDirector::DetectingFunky() const
{
    for (const std::unique_ptr<TFunky>& funky : Host.GetScene()->Funkies)
        if (funky->Detects(*Host.GetActor())) return funky.get();
    return nullptr;
}

void TVideoDirector::StartFunky(TFunky& funky)
{
    TGameScene* scene = Host.GetScene();
    ENGINE_ASSERT(scene != nullptr, "TVideoDirector.StartFunky: no game scene");
    if (funky.Script == nullptr) funky.Script = GetScript(funky.ScriptName);
    Detected = nullptr;
    Funky = &funky;
    Script = funky.Script;
    Script->Prepare(*scene, funky.Node != nullptr ? funky.Node->GetName() : "", Host.GetActor());
    WatchTime = 0;
    TimeScale = 1;
    ApplyTimeScale();
    Host.SuspendCameras();
    State = vdPlaying;
    Shot = nullptr;
    Elapsed = 0;
    Host.SetHudMode(HudModeVideo);
    SavePasses();
    Log("VideoDirector", "Funky state entered");
    // The first shot at once: the camera manager has let go of the engine's
    // camera.
    Advance(0);
}

TShot* TVideoDirector::FirstTakeable(bool withAlways, const TShot* except) const
{
    for (const std::unique_ptr<TShot>& shot : Script->Shots) {
        if (shot.get() == except || (!withAlways && shot->Trigger == stAlways)) continue;
        if (shot->Takeable(Elapsed)) return shot.get();
    }
    return nullptr;
}

void TVideoDirector::Advance(float dt)
{
    Elapsed += dt;
    if (Shot == nullptr) {
        TShot* first = FirstTakeable(true, nullptr);
        if (first == nullptr) {
            // Not worth ending the program over: the replay is left out.
            if (Root != nullptr)
                Root->LogAlert("VideoDirector", "Video mode started and none of shots in script comply conditions");
            else
                Log("@#! VideoDirector", "Video mode started and none of shots in script comply conditions");
            EndFunky();
            return;
        }
        TakeShot(first);
        return;
    }
    if (Shot->StillValid(Elapsed)) {
        if (Elapsed - Shot->TakeStart > Shot->Duration)
            if (TShot* next = FirstTakeable(false, Shot)) {
                Log("VideoDirector", "Edit with min duration of shot satisfied");
                TakeShot(next);
            }
        return;
    }
    Log("VideoDirector", "Edit with non valid shot");
    if (TShot* next = FirstTakeable(true, nullptr))
        TakeShot(next);
    else
        EndFunky();
}

void TVideoDirector::TakeShot(TShot* shot)
{
    EndShot();
    TGameObject* actor = Host.GetActor();
    const TRigidBody* body = actor != nullptr ? actor->GetPhysic() : nullptr;
    const float speed = body != nullptr ? body->Speed : 0.0f;
    TimeScale = ShotTimeScale(shot->Speed, speed);
    ApplyTimeScale();
    shot->Begin(Elapsed);
    Log("Shot", Format("Taken in %.1f with speed %.1f (actor %.1f km/s)", Elapsed, TimeScale, speed));
    Shot = shot;
    TVideoCamera* camera = shot->Camera;
    camera->Clock = Elapsed;
    camera->TimeScale = TimeScale;
    camera->Activate();
    ShowVhs(camera->CameraType == ctHandCamera);
    camera->UpdateShot(0);
    if (Engine != nullptr) Engine->SetCamera(camera);
    if (SoundManager != nullptr) {
        SoundManager->ResetListenerMotion();
        SoundManager->SetMasterPitch(TimeScale);
    }
}

void TVideoDirector::EndShot()
{
    if (Shot == nullptr) return;
    const float duration = Shot->End(Elapsed);
    Log("Shot", Format("Left with duration of %.1f sec", duration));
    Shot = nullptr;
}

void TVideoDirector::UpdateShot(float dt)
{
    if (Shot == nullptr || Shot->Camera == nullptr) return;
    Shot->Camera->Clock = Elapsed;
    Shot->Camera->TimeScale = TimeScale;
    Shot->Camera->UpdateShot(dt);
}

void TVideoDirector::Stop()
{
    // A respawn or a camera key forgets what the last steps saw as well.
    Detected = nullptr;
    if (State == vdPlaying) EndFunky();
}

void TVideoDirector::EndFunky()
{
    TimeScale = 1;
    ApplyTimeScale();
    if (SoundManager != nullptr) SoundManager->SetMasterPitch(1);
    State = vdIdle;
    RestorePasses();
    const bool onVideoCamera = Engine != nullptr && Shot != nullptr && Engine->Camera == Shot->Camera;
    EndShot();
    ShowVhs(false);
    if (onVideoCamera) Engine->SetCamera(nullptr);
    Host.ResumeCameras();
    Host.SetHudMode(Host.InPhotoMode() ? HudModePhoto : Host.IsRaceSession() ? HudModeRace : HudModeBoat);
    Host.ScoreStunt();
    Log("VideoDirector", Format("Funky state exited in %.1f", Elapsed));
    Funky = nullptr;
}

void TVideoDirector::ApplyTimeScale()
{
    if (Engine != nullptr) Engine->SpeedFactor = TimeScale;
}

void TVideoDirector::SavePasses()
{
    SavedPasses.clear();
    if (Engine == nullptr || Engine->PostEffect == nullptr) return;
    for (int i = 0; i < Engine->PostEffect->GetPassCount(); ++i)
        SavedPasses.push_back(Engine->PostEffect->GetPass(i)->Disabled);
}

void TVideoDirector::RestorePasses()
{
    if (Engine == nullptr || Engine->PostEffect == nullptr) return;
    const int count = Engine->PostEffect->GetPassCount();
    for (int i = 0; i < count && i < static_cast<int>(SavedPasses.size()); ++i)
        Engine->PostEffect->GetPass(i)->Disabled = SavedPasses[static_cast<size_t>(i)];
}

void TVideoDirector::ShowVhs(bool visible) const
{
    TGuiFramework* gui = Host.GetHudGui();
    if (gui == nullptr) return;
    for (int i = 0; i < gui->GetFrameCount(); ++i)
        if (TGuiComponent* vhs = gui->GetFrame(i)->FindComponent("VHS")) vhs->Visible = visible;
}
