#include "physics/ForceList.h"

#include "physics/RigidBody.h"

TForceList::TForceList(TRigidBody* body) : Body(body) {}

TForceList::~TForceList() { Clear(); }

void TForceList::AddForce(const TVec3& force, bool worldSpace, float duration)
{
    Add(TVec3{}, force, worldSpace, duration, true);
}

void TForceList::AddForceAtPoint(const TVec3& point, const TVec3& force, bool worldSpace, float duration)
{
    Add(point, force, worldSpace, duration, false);
}

void TForceList::Add(const TVec3& point, const TVec3& force, bool worldSpace, float duration, bool throughCentre)
{
    TForceRecord record;
    record.Duration = duration;
    record.WorldSpace = worldSpace;
    record.Timed = !(duration < 0);
    record.ThroughCentre = throughCentre;
    record.Point = point;
    record.Force = force;
    Forces.push_back(record);
}

void TForceList::Clear() { Forces.clear(); }

void TForceList::Apply(double dt)
{
    if (!Body) return;
    size_t i = 0;
    while (i < Forces.size()) {
        TForceRecord& record = Forces[i];
        const TVec3 force = record.WorldSpace ? Body->VectorToLocal(record.Force) : record.Force;
        if (record.ThroughCentre)
            Body->AddLocalForce(force);
        else
            Body->AddForceAtPoint(record.Point, force);
        if (record.Timed) {
            record.Duration -= static_cast<float>(dt);
            // Erasing keeps the capacity: no allocation in the step.
            if (!(record.Duration > 0)) {
                Forces.erase(Forces.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
        }
        ++i;
    }
}
