// The flyable float plane: wings with flaps and a stall curve, ailerons,
// elevator, air rudder, stabilisers, a propeller whose wash blows over the
// tail, body drag, wing-tip floats, a drowning engine and a water rudder.
//
// Made by CreatePhysicalObject from a "seaplane" file or copied from such a
// prototype through AssignParams. The game world writes the throttle
// (SetThrottle) and the control angles and reads the power and the flaps
// between steps. The wing-tip floats sit at (0, +-7, 1.5) and the engine's
// air intake at (2.3, 0, 0.3) in body space: a seaplane's geometry is built
// around those points. A step allocates nothing.
#pragma once

#include "core/VectorMath.h"
#include "physics/BuoyObject.h"

class TXMLSeaplaneObjectType;

// The values a seaplane file gives (every one is required).
struct TSeaplaneParams {
    float FlapsDragCoef = 0;         // multiplies the body-X part of the control-surface forces
    float PropMaxAirSpeed = 0;       // propeller wash at full power, m/s
    float FlapsStartRaiseSpeed = 0;  // m/s
    float FlapsRaiseSpeedDelta = 0;  // m/s over which the flaps retract
    float MaxFlapsCoef = 0;          // flaps coefficient at low speed
    float AileronLiftCoef = 0;
    float WingLiftCoef = 0;
    float WaterRudderArea = 0;  // m^2
    float VerticalStabilizerArea = 0;
    float HorizontalStabilizerArea = 0;
    float WingArea = 0;  // of one wing
    float AileronArea = 0;
    float RudderArea = 0;
    float ElevatorArea = 0;
    TVec3 HorizontalStabilizerNormal;  // body-space directions
    TVec3 LeftWingNormal;
    TVec3 RightWingNormal;
    TVec3 AileronAxis;
    TVec3 WaterRudderPos;  // body-space points
    TVec3 PropPos;
    TVec3 PropThrust;  // thrust at full power
    TVec3 DragCenter;
    TVec3 Drag;  // per-axis body drag factors
    TVec3 VerticalStabilizerAirCenter;
    TVec3 HorizontalStabilizerAirCenter;
    TVec3 ElevatorCenter;
    TVec3 RudderCenter;
    TVec3 LeftAileronCenter;
    TVec3 RightAileronCenter;
    TVec3 RightWingCenter;
    TVec3 LeftWingCenter;
};

class TSeaplaneObject : public TBuoyObject, public TSeaplaneParams {
public:
    // Wing-tip floats and the engine's intake (body space).
    static constexpr TVec3 LeftWingTip{0, 7, 1.5f};
    static constexpr TVec3 RightWingTip{0, -7, 1.5f};
    static constexpr TVec3 EngineIntake{2.3f, 0, 0.3f};

    explicit TSeaplaneObject(TSceneNode* node);

    // The floating body, then the 31 values. A missing value raises
    // EEngineError naming the element and leaves the seaplane as it was.
    void ReadFromXml(const TXMLSeaplaneObjectType& element);
    // A prototype that is not a seaplane raises EEngineError "TSeaplane.
    // AssignParams: parameter must be seaplane object". Copies the file's
    // values and the automatic flaps, not the throttle, power, flaps or
    // control angles.
    void AssignParams(const TRigidBody& source) override;
    // Clamped to 0 .. 1; NaN gives 0.
    void SetThrottle(float value);
    void ApplyForces() override;
    // Hull drag on the water; nothing at all at rest.
    void ApplyVehicleForces() override;

    // The flaps coefficient at a speed: MaxFlapsCoef up to
    // FlapsStartRaiseSpeed, 1 from FlapsStartRaiseSpeed +
    // FlapsRaiseSpeedDelta on.
    float FlapsAtSpeed(float speed) const;
    // The wings' share of their lift that survives the angle of attack of
    // this step's velocity (1 at rest and in unstalled flight).
    float StallFactor() const;
    // The stall curve over x: 1 at 0 and 1, 0 at 0.5.
    static float StallCurve(float x);

    float Throttle = 0;       // 0 .. 1
    float Power = 0;          // follows the throttle; the game world reads and resets it
    float Flaps = 1;          // 1: retracted
    float RudderAngle = 0;    // radians, air and water rudder
    float ElevatorAngle = 0;  // radians
    float AileronAngle = 0;   // radians
    bool AutomaticFlaps = true;

private:
    // The air (or water) velocity at a body point, body space.
    TVec3 FlowAt(const TVec3& point) const;
    // The force N x (C x (normalize(a) . N) x area x 0.6 x |a|^2) for the
    // flow a; zero when a is zero.
    static TVec3 SurfaceForce(const TVec3& a, const TVec3& normal, float area, float coefficient);
    void ApplySurface(const TVec3& point, const TVec3& a, const TVec3& normal, float area, float coefficient,
                      float xFactor);
    void ApplyWingTip(const TVec3& point);
    void ApplyWaterRudder();
};
