#include "world/CameraManager.h"

#include "app/GameDataBase.h"
#include "core/EngineError.h"
#include "core/FileServices.h"
#include "core/IniFile.h"
#include "engine/Engine.h"
#include "physics/PowerBoat.h"
#include "physics/SeaplaneObject.h"
#include "render/PostProductionEffect.h"
#include "render/ShaderProgram.h"
#include "sound/SoundManager.h"
#include "world/GameCamera.h"
#include "world/GameObject.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr TVec3 Up{0, 0, 1};

// The value names of the text keys, by number.
constexpr const char* PositionModes[] = {"Self",    "BoatBack",   "BoatFront", "BoatLeft", "BoatRight",
                                         "BoatTop", "BoatBottom", "CamNode",   "Tracking", "Character"};
constexpr const char* LookAtModes[] = {"Default", "Boat", "Dummy"};
constexpr const char* SlidingModes[] = {"None", "Step", "ConstSpeed", "Lazily"};
constexpr const char* InputModes[] = {"None", "FreeLook", "SideMode", "LookRound", "LookRoundPhoto"};

struct TBehaviourName {
    const char* Name;
    uint16_t Flag;
};
constexpr TBehaviourName BehaviourNames[] = {
    {"GroundWalk", cbGroundWalk},           {"WaterWalk", cbWaterWalk},
    {"ObjectCollision", cbObjectCollision}, {"WaterCollision", cbWaterCollision},
    {"GroundCollision", cbGroundCollision}, {"Sliding", cbSliding},
    {"SwitchSideModes", cbSwitchSideModes}, {"GotoIdealPosOnSetPositionMode", cbGotoIdealPosOnSetPositionMode},
    {"UseLifters", cbUseLifters},
};

bool SameText(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Where an entry's problems are told: the data file and the camera.
struct TEntryPlace {
    const std::string& File;
    const std::string& Camera;
};

double Number(const TDataAttrib& attrib)
{
    if (const auto* whole = dynamic_cast<const TIntAttrib*>(&attrib)) return whole->Value;
    return attrib.AsFloat();
}

// A mode given by name or by number.
template <size_t Count>
uint8_t Mode(const TDataAttrib& attrib, const char* const (&names)[Count], const TEntryPlace& place)
{
    if (const auto* text = dynamic_cast<const TStringAttrib*>(&attrib)) {
        for (size_t i = 0; i < Count; ++i)
            if (SameText(text->Value, names[i])) return static_cast<uint8_t>(i);
        throw EEngineError(place.File + ": camera \"" + place.Camera + "\": unknown " + attrib.Name + " \"" +
                           text->Value + "\"");
    }
    const double value = Number(attrib);
    if (!(value >= 0 && value < static_cast<double>(Count)))
        throw EEngineError(place.File + ": camera \"" + place.Camera + "\": unknown " + attrib.Name + " " +
                           std::to_string(static_cast<long long>(value)));
    return static_cast<uint8_t>(value);
}

bool Contains(const std::vector<TGameCamera*>& list, const TGameCamera* camera)
{
    return std::find(list.begin(), list.end(), camera) != list.end();
}

// The normal keys of an entry onto the camera (current and normal values).
void ApplyNormalKeys(TGameCamera& camera, const TDataEntity& entry, const TEntryPlace& place)
{
    if (entry.HasAttrib("Behaviours")) {
        const TDataAttrib& list = entry.GetAttrib("Behaviours");
        for (int32_t i = 0; i < list.GetCount(); ++i) {
            const TDataAttrib& item = list.GetItem(i);
            const auto known = std::find_if(std::begin(BehaviourNames), std::end(BehaviourNames),
                                            [&](const TBehaviourName& b) { return SameText(b.Name, item.Name); });
            if (known == std::end(BehaviourNames))
                throw EEngineError(place.File + ": camera \"" + place.Camera + "\": unknown behaviour \"" + item.Name +
                                   "\"");
            if (Number(item) != 0)
                camera.Behaviours = static_cast<uint16_t>(camera.Behaviours | known->Flag);
            else
                camera.Behaviours = static_cast<uint16_t>(camera.Behaviours & ~known->Flag);
        }
    }
    if (entry.HasAttrib("PositionMode"))
        camera.SetPositionMode(Mode(entry.GetAttrib("PositionMode"), PositionModes, place));
    if (entry.HasAttrib("Target")) camera.SetLookAtMode(Mode(entry.GetAttrib("Target"), LookAtModes, place));
    if (entry.HasAttrib("SlidingMode")) camera.SlidingMode = Mode(entry.GetAttrib("SlidingMode"), SlidingModes, place);
    if (entry.HasAttrib("InputMode")) camera.InputMode = Mode(entry.GetAttrib("InputMode"), InputModes, place);
    const auto number = [&](const char* key, float& field) {
        if (entry.HasAttrib(key)) field = static_cast<float>(Number(entry.GetAttrib(key)));
    };
    number("ConstSpeed", camera.ConstSpeed);
    number("DummyTargetZDistance", camera.DummyTargetZDistance);
    number("DeviationSpeed", camera.DeviationSpeed);
    number("IdealPosLazy", camera.IdealPosLazy);
    const auto paired = [&](const char* key, float& field, TNitroPair& pair) {
        if (!entry.HasAttrib(key)) return;
        field = static_cast<float>(Number(entry.GetAttrib(key)));
        pair.Normal = field;
    };
    paired("Lazy", camera.Lazy, camera.LazyPair);
    paired("BoatFlatDistance", camera.BoatFlatDistance, camera.FlatDistancePair);
    paired("BoatZDistance", camera.BoatZDistance, camera.ZDistancePair);
    if (entry.HasAttrib("Fov")) {
        camera.SetFovy(static_cast<float>(Number(entry.GetAttrib("Fov"))));
        camera.FovPair.Normal = camera.Fovy;
    }
    if (entry.HasAttrib("SupportsNitroEffect"))
        camera.SupportsNitroEffect = Number(entry.GetAttrib("SupportsNitroEffect")) != 0;
}

void ApplyNitroKeys(TGameCamera& camera, const TDataEntity& entry)
{
    const auto nitro = [&](const char* key, TNitroPair& pair) {
        if (entry.HasAttrib(key)) pair.Nitro = static_cast<float>(Number(entry.GetAttrib(key)));
    };
    nitro("NitroLazy", camera.LazyPair);
    nitro("NitroBoatFlatDistance", camera.FlatDistancePair);
    nitro("NitroBoatZDistance", camera.ZDistancePair);
    nitro("NitroFov", camera.FovPair);
}

bool Snaps(uint8_t mode) { return (mode >= cpBoatBack && mode <= cpBoatBottom) || mode == cpCharacter; }

TGameCamera* NextIn(const std::vector<TGameCamera*>& list, const TGameCamera* current)
{
    if (list.empty()) return nullptr;
    const auto at = std::find(list.begin(), list.end(), current);
    if (at == list.end() || at + 1 == list.end()) return list.front();
    return *(at + 1);
}

TPostProductionEffectPass* Pass(int index)
{
    if (Engine == nullptr || Engine->PostEffect == nullptr || index < 0 || index >= Engine->PostEffect->GetPassCount())
        return nullptr;
    return Engine->PostEffect->GetPass(index);
}

}  // namespace

TCameraManager::TCameraManager(TSceneNode* parent, ICameraManagerHost* host) : Parent(parent), Host(host)
{
    if (FileServices != nullptr)
        FreeCameraMoveSpeed =
            static_cast<float>(FileServices->GetSystemSettings().ReadFloat("InputSettings", "FreeCameraMoveSpeed", 0));
    ReadCameras();
    if (InputManager != nullptr) InputManager->BindListener(3, this);
    if (Engine != nullptr && Engine->PostEffect != nullptr) {
        for (int32_t i = 0; i < Engine->PostEffect->GetPassCount(); ++i) {
            TPostProductionEffectPass* pass = Engine->PostEffect->GetPass(i);
            if (pass->Name != "nitro") continue;
            NitroPass = i;
            if (pass->ShaderProgram != nullptr) InitialBlur = pass->ShaderProgram->GetUniform(TShaderUniform("blur"));
            pass->Disabled = true;
            break;
        }
    }
}

TCameraManager::~TCameraManager()
{
    if (InputManager != nullptr) InputManager->UnbindListener(this);
    FreeCameras();
}

// Reading -------------------------------------------------------------------------------

void TCameraManager::ReadCameras()
{
    if (Parent == nullptr || GameDataBase == nullptr) return;
    const TDataEntity* root = nullptr;
    for (const auto& [file, entity] : GameDataBase->GetRoot())
        if (SameText(entity->Name, "CameraManager")) {
            root = entity.get();
            break;
        }
    if (root == nullptr) return;
    const std::string file = root->FileName;
    const TDataAttrib& entries = root->GetAttrib("Cameras");
    for (int32_t i = 0; i < entries.GetCount(); ++i) {
        const auto* entry = dynamic_cast<const TDataEntity*>(&entries.GetItem(i));
        ENGINE_ASSERT(entry != nullptr, file + ": every camera of Cameras must be an entity");
        const std::string destined = entry->HasAttrib("DestinedFor") ? entry->GetAttrib("DestinedFor").AsString() : "";
        if (destined == "Devel") continue;
        TGameCamera* camera = MakeCamera(*entry, nullptr, entry->Name);
        if (destined.find("Boat") != std::string::npos) BoatList.push_back(camera);
        if (destined.find("Plane") != std::string::npos) PlaneList.push_back(camera);
        if (destined.find("Photo") != std::string::npos) PhotoList.push_back(camera);
        if (!entry->HasAttrib("Variations")) continue;
        const TDataAttrib& variations = entry->GetAttrib("Variations");
        for (int32_t v = 0; v < variations.GetCount(); ++v) {
            const auto* variation = dynamic_cast<const TDataEntity*>(&variations.GetItem(v));
            ENGINE_ASSERT(variation != nullptr, file + ": every variation of " + entry->Name + " must be an entity");
            TGameCamera* copy = MakeCamera(*variation, camera, entry->Name + variation->Name);
            copy->Main = camera;
            if (SameText(variation->Name, "Left"))
                camera->Left = copy;
            else if (SameText(variation->Name, "Right"))
                camera->Right = copy;
            else if (SameText(variation->Name, "Front"))
                camera->Front = copy;
        }
    }
    ENGINE_ASSERT(!BoatList.empty(), file + ": no camera is destined for a boat");
    ENGINE_ASSERT(!PlaneList.empty(), file + ": no camera is destined for a plane");
    BoatDefaultCamera =
        root->HasAttrib("BoatDefaultCamera") ? FindCamera(root->GetAttrib("BoatDefaultCamera").AsString()) : nullptr;
    PlaneDefaultCamera =
        root->HasAttrib("PlaneDefaultCamera") ? FindCamera(root->GetAttrib("PlaneDefaultCamera").AsString()) : nullptr;
    if (BoatDefaultCamera == nullptr) BoatDefaultCamera = BoatList.front();
    if (PlaneDefaultCamera == nullptr) PlaneDefaultCamera = PlaneList.front();
}

TGameCamera* TCameraManager::MakeCamera(const TDataEntity& entry, const TGameCamera* main, const std::string& name)
{
    auto* camera = new TGameCamera(Parent, name);
    Cameras.push_back(camera);
    const std::string file = main != nullptr || entry.FileName.empty() ? std::string("Cameras.xml") : entry.FileName;
    const TEntryPlace place{file, name};
    if (main != nullptr) camera->Assign(*main);
    ApplyNormalKeys(*camera, entry, place);
    // Unless given, the nitro values of a camera are its normal ones; a
    // variation keeps those of its main camera.
    if (main == nullptr) camera->StoreDefaults();
    ApplyNitroKeys(*camera, entry);
    return camera;
}

void TCameraManager::FreeCameras()
{
    // The engine's camera may be another kind (a location menu's video
    // camera): compared as cameras, never cast down.
    if (Engine != nullptr &&
        std::any_of(Cameras.begin(), Cameras.end(), [](const TGameCamera* camera) { return camera == Engine->Camera; }))
        Engine->SetCamera(nullptr);
    for (TGameCamera* camera : Cameras) delete camera;
    Cameras.clear();
    BoatList.clear();
    PlaneList.clear();
    PhotoList.clear();
    Current = Remembered = LastBoatCamera = LastPlaneCamera = BoatDefaultCamera = PlaneDefaultCamera = nullptr;
}

void TCameraManager::ReloadCameras()
{
    const std::string name = Current != nullptr ? Current->GetName() : std::string();
    FreeCameras();
    ReadCameras();
    if (!name.empty()) SelectCameraByName(name);
}

TGameCamera* TCameraManager::FindCamera(const std::string& name) const
{
    for (TGameCamera* camera : Cameras)
        if (camera->GetName() == name) return camera;
    return nullptr;
}

// Selection -----------------------------------------------------------------------------

bool TCameraManager::IsPlane(const TGameObject* vehicle) const
{
    return vehicle != nullptr && dynamic_cast<const TSeaplaneObject*>(vehicle->GetPhysic()) != nullptr;
}

void TCameraManager::SelectCamera(TGameCamera* camera)
{
    TGameCamera* previous = Current;
    if (camera == nullptr) {
        Current = nullptr;
        NitroOn = false;
        NitroLevel = -1;
        SetNitroPass(false, 0);
        if (Engine != nullptr && Contains(Cameras, static_cast<TGameCamera*>(Engine->Camera)))
            Engine->SetCamera(nullptr);
        return;
    }
    camera->SetBoat(Vehicle);
    if (Contains(BoatList, camera)) LastBoatCamera = camera;
    if (Contains(PlaneList, camera)) LastPlaneCamera = camera;
    Current = camera;
    camera->SetFovy(camera->FovPair.Normal);
    camera->Lazy = camera->LazyPair.Normal;
    camera->BoatFlatDistance = camera->FlatDistancePair.Normal;
    camera->BoatZDistance = camera->ZDistancePair.Normal;
    if (Snaps(camera->GetPositionMode())) {
        camera->Snap();
        if (SoundManager != nullptr) SoundManager->ResetListenerMotion();
    } else if (camera->GetPositionMode() == cpSelf && previous != nullptr && previous != camera) {
        // A free camera starts where the one before it was.
        camera->LocalMatrix() = previous->LocalMatrix();
        camera->UpdateWorld(true);
    }
    if (Engine != nullptr) Engine->SetCamera(camera);
    UpdateNitroEffect(0);
}

void TCameraManager::SetVehicle(TGameObject* vehicle)
{
    Vehicle = vehicle;
    if (IsPlane(vehicle))
        SelectCamera(LastPlaneCamera != nullptr ? LastPlaneCamera : PlaneDefaultCamera);
    else
        SelectCamera(LastBoatCamera != nullptr ? LastBoatCamera : BoatDefaultCamera);
}

void TCameraManager::SelectDefaultCamera() { SelectCamera(IsPlane(Vehicle) ? PlaneDefaultCamera : BoatDefaultCamera); }

bool TCameraManager::SelectCameraByName(const std::string& name)
{
    TGameCamera* camera = FindCamera(name);
    if (camera != nullptr) SelectCamera(camera);
    return camera != nullptr;
}

void TCameraManager::Suspend()
{
    Remembered = Current;
    SelectCamera(nullptr);
}

void TCameraManager::Resume()
{
    TGameCamera* camera = Remembered != nullptr ? Remembered : BoatDefaultCamera;
    ENGINE_ASSERT(camera != nullptr, "TCameraManager.Resume: neither a remembered camera nor a boat default");
    SelectCamera(camera);
}

void TCameraManager::EnterPhotoCameras()
{
    TGameCamera* previous = Current;
    Suspend();
    if (PhotoList.empty()) return;
    SelectCamera(Contains(PhotoList, previous) ? previous : PhotoList.front());
}

void TCameraManager::ResetCamera()
{
    if (Current != nullptr) SelectCamera(Current);
}

// Input ---------------------------------------------------------------------------------

void TCameraManager::OnInputEvent(const TInputReader& reader, uint8_t event)
{
    if ((Host != nullptr && Host->HasOpenWindows()) || Current == nullptr) return;
    if (Host != nullptr && Host->VideoRunning()) {
        Host->StopVideo();
        return;
    }
    const int32_t code = reader.Index;
    if (code == ReaderCameraNext && event == InputEventDown) {
        if (Host != nullptr && Host->InPhotoMode()) {
            SelectCamera(NextIn(PhotoList, Current));
            Host->PhotoCameraChanged();
        } else {
            const std::vector<TGameCamera*>& list = IsPlane(Vehicle) ? PlaneList : BoatList;
            // A variation steps on from its main camera.
            SelectCamera(NextIn(list, Current->Main != nullptr ? Current->Main : Current));
        }
        return;
    }
    TGameCamera* main = Current->Main != nullptr ? Current->Main : Current;
    if (main->InputMode != ciSideMode) return;
    if (event == InputEventDown) {
        TGameCamera* variation = code == ReaderCameraTurnRight  ? main->Left
                                 : code == ReaderCameraTurnLeft ? main->Right
                                 : code == ReaderCameraAway     ? main->Front
                                                                : nullptr;
        if (variation != nullptr) SelectCamera(variation);
    } else if (event == InputEventUp && code >= ReaderCameraAway && code <= ReaderCameraTurnRight && Current != main) {
        SelectCamera(main);
    }
}

void TCameraManager::UpdateManualControl(float dt)
{
    if (Current == nullptr || InputManager == nullptr) return;
    if (Current->InputMode == ciLookRound) {
        if (Current->Target != nullptr) {
            Orbit(dt, Current->Target->GetWorldPosition(), Vehicle != nullptr ? 1.5f * Vehicle->GetRadius() : 10.0f, 60,
                  true);
        } else if (Current->GetPositionMode() == cpSelf) {
            const auto turn = [&](int32_t reader, float angle, bool aboutUp) {
                if (!InputManager->IsPressed(reader)) return;
                if (aboutUp)
                    Current->RotateAboutAxis(Up, angle);
                else
                    Current->RotateLocalX(angle);
            };
            turn(ReaderCameraTurnLeft, -dt, true);
            turn(ReaderCameraTurnRight, dt, true);
            turn(ReaderCameraCloser, -dt, false);
            turn(ReaderCameraAway, dt, false);
            Current->UpdateWorld(true);
        }
    } else if (Current->InputMode == ciLookRoundPhoto && Vehicle != nullptr) {
        Orbit(dt, Vehicle->GetWorldPosition(), Vehicle->GetRadius(), 80, false);
    }
}

void TCameraManager::Orbit(float dt, const TVec3& centre, float nearest, float farthest, bool horizontalLimit)
{
    TVec3 offset;
    Vec3Subtract(Current->GetLocalPosition(), centre, offset);
    if (InputManager->IsPressed(ReaderCameraTurnLeft)) Vec3RotateAboutAxis(offset, Up, dt);
    if (InputManager->IsPressed(ReaderCameraTurnRight)) Vec3RotateAboutAxis(offset, Up, -dt);
    const float length = Vec3Length(offset);
    if (length > 0) {
        const float step = FreeCameraMoveSpeed * dt;
        float wanted = length;
        if (InputManager->IsPressed(ReaderCameraCloser)) wanted = std::max(std::min(length, nearest), length - step);
        if (InputManager->IsPressed(ReaderCameraAway)) {
            const float reach = horizontalLimit ? std::hypot(offset.x, offset.y) : length;
            wanted += std::clamp(farthest - reach, 0.0f, step) * (horizontalLimit && reach > 0 ? length / reach : 1.0f);
        }
        Vec3ScaleInPlace(offset, wanted / length);
    }
    TVec3 position;
    Vec3Add(centre, offset, position);
    Current->SetLocalPosition(position);
    Current->UpdateWorld(true);
}

// Update and nitro ----------------------------------------------------------------------

void TCameraManager::Update(float dt)
{
    if (Current == nullptr) return;
    Current->Update(dt);
    UpdateNitroEffect(dt);
}

float TCameraManager::ForwardSpeed() const
{
    const auto* boat = Vehicle != nullptr ? dynamic_cast<const TPowerBoat*>(Vehicle->GetPhysic()) : nullptr;
    return boat != nullptr ? boat->GetForwardSpeed() : 0.0f;
}

void TCameraManager::StartNitroEffect()
{
    if (Vehicle == nullptr || IsPlane(Vehicle)) return;
    NitroOn = true;
    NitroStartSpeed = ForwardSpeed();
    NitroLevel = 0;
    SetNitroPass(Current != nullptr && Current->SupportsNitroEffect, 0);
}

void TCameraManager::UpdateNitroEffect(float dt)
{
    const float speed = std::abs(ForwardSpeed());
    if (NitroOn && NitroLevel < 1) {
        const float g = std::clamp((speed - NitroStartSpeed) / 10, 0.0f, 1.0f);
        const float s = std::min(speed / 27, 1.0f);
        const float target = s * s * (std::sin((g - 0.5f) * std::numbers::pi_v<float>) + 1) * 0.5f;
        NitroLevel += (target - NitroLevel) * 3 * dt;
    } else if (!NitroOn && NitroLevel > 0) {
        NitroLevel = std::max(NitroLevel - 0.5f * dt, 0.0f);
    }
    if (NitroLevel >= 0 && Current != nullptr) {
        const float f = std::min(speed / 42, 1.0f) * NitroLevel;
        const auto ease = [f](const TNitroPair& pair) { return pair.Normal + (pair.Nitro - pair.Normal) * f; };
        Current->SetFovy(ease(Current->FovPair));
        Current->Lazy = ease(Current->LazyPair);
        Current->BoatFlatDistance = ease(Current->FlatDistancePair);
        Current->BoatZDistance = ease(Current->ZDistancePair);
        SetNitroPass(NitroLevel > 0 && Current->SupportsNitroEffect, InitialBlur * f);
    }
    if (NitroLevel == 0) NitroLevel = -1;
}

void TCameraManager::SetNitroPass(bool enabled, float blur)
{
    TPostProductionEffectPass* pass = Pass(NitroPass);
    if (pass == nullptr) return;
    pass->Disabled = !enabled;
    if (!enabled || pass->ShaderProgram == nullptr) return;
    TShaderProgramObject& program = *pass->ShaderProgram;
    program.Use();
    program.SetUniformFloat(TShaderUniform("blur"), blur);
    program.SetUniformFloat(TShaderUniform("time"), Host != nullptr ? Host->GetSessionClock() : 0.0f);
    program.Unuse();
}

bool TCameraManager::NitroPassEnabled() const
{
    const TPostProductionEffectPass* pass = Pass(NitroPass);
    return pass != nullptr && !pass->Disabled;
}
