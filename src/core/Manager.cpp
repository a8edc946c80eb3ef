#include "core/Manager.h"

#include <algorithm>
#include <stdexcept>

#include "core/Conversions.h"
#include "core/EngineError.h"
#include "core/ManagedObject.h"

TManager::~TManager()
{
    // The objects outlive the registry: they must not call back into it.
    for (auto& entry : Names) entry.second->Manager = nullptr;
}

size_t TManager::LowerBound(std::string_view name) const
{
    const auto before = [](const auto& entry, std::string_view key) { return CompareText(entry.first, key) < 0; };
    const auto at = std::lower_bound(Names.begin(), Names.end(), name, before);
    return static_cast<size_t>(at - Names.begin());
}

void TManager::Register(const std::string& name, TManagedObject* object)
{
    ENGINE_ASSERT(object != nullptr && object->Manager == nullptr,
                  "TManager.Register: object missing or already registered");
    const size_t at = LowerBound(name);
    if (at < Names.size() && CompareText(Names[at].first, name) == 0)
        throw std::runtime_error("String list does not allow duplicates");
    Names.insert(Names.begin() + static_cast<std::ptrdiff_t>(at), {name, object});
    object->Name = name;
    object->Manager = this;
}

TManagedObject* TManager::Find(std::string_view name) const
{
    const size_t at = LowerBound(name);
    if (at < Names.size() && CompareText(Names[at].first, name) == 0) return Names[at].second;
    return nullptr;
}

int TManager::IndexOfObject(const TManagedObject* object) const
{
    if (object == nullptr || object->Manager != this) return -1;
    const size_t at = LowerBound(object->Name);
    if (at < Names.size() && Names[at].second == object) return static_cast<int>(at);
    return -1;
}

void TManager::Unregister(TManagedObject* object)
{
    const int index = IndexOfObject(object);
    if (index < 0) throw EEngineError(Format("Can't unload object obj %s", object ? object->Name.c_str() : ""));
    object->Manager = nullptr;
    Names.erase(Names.begin() + index);
}

void TManager::Detach(TManagedObject* object) noexcept
{
    const int index = IndexOfObject(object);
    if (index < 0) return;
    object->Manager = nullptr;
    Names.erase(Names.begin() + index);
}

void TManager::Lock() { Locked = true; }

void TManager::Unlock()
{
    Locked = false;
    size_t i = 0;
    while (i < Names.size()) {
        TManagedObject* object = Names[i].second;
        if (object->GetRefCount() > 0) {
            ++i;
            continue;
        }
        const size_t before = Names.size();
        delete object;  // leaves the list
        // A destructor that released further objects of this manager may
        // have removed entries before this position: walk again from the top.
        if (Names.size() + 1 != before) i = 0;
    }
}
