#include "core/ManagedObject.h"

#include "core/Manager.h"

TManagedObject::~TManagedObject()
{
    if (Manager != nullptr) Manager->Detach(this);
}

int32_t TManagedObject::AddRef() { return RefCount.fetch_add(1) + 1; }

int32_t TManagedObject::Release()
{
    const int32_t count = RefCount.fetch_sub(1) - 1;
    if (count == 0 && (Manager == nullptr || !Manager->IsLocked())) delete this;
    return count;
}

bool TManagedObject::FreeIfUnused()
{
    if (RefCount.load() > 0) return false;
    delete this;
    return true;
}
