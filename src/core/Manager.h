// A registry of managed objects of one kind, looked up by name in any letter
// case, with a lock that keeps unused resources cached.
//
// The manager does not own its objects: they free themselves when released
// (see TManagedObject) and leave the registry then. While locked, an object
// whose count drops to 0 stays registered; Unlock frees every such object.
// A manager freed while objects are still registered detaches them, so they
// live on as unmanaged objects. Main thread only.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TManagedObject;

class TManager {
public:
    TManager() = default;
    virtual ~TManager();
    TManager(const TManager&) = delete;
    TManager& operator=(const TManager&) = delete;

    // Sets the object's name and manager once the name is in; a name already
    // present (in any letter case) raises std::runtime_error "String list
    // does not allow duplicates" and leaves the object unregistered. The
    // object must not be registered yet.
    void Register(const std::string& name, TManagedObject* object);
    // nullptr when absent.
    TManagedObject* Find(std::string_view name) const;
    // This very object must be registered here, else EEngineError
    // "Can't unload object obj %s".
    void Unregister(TManagedObject* object);

    virtual void Lock();
    virtual void Unlock();
    bool IsLocked() const { return Locked; }

    int GetCount() const { return static_cast<int>(Names.size()); }
    // In name order; no range test.
    TManagedObject* GetObject(int index) const { return Names[index].second; }

private:
    friend class TManagedObject;  // leaves the registry when freed

    // The entry of this very object, or -1.
    int IndexOfObject(const TManagedObject* object) const;
    size_t LowerBound(std::string_view name) const;
    // Unregisters without raising (destructors).
    void Detach(TManagedObject* object) noexcept;

    bool Locked = false;
    std::vector<std::pair<std::string, TManagedObject*>> Names;  // sorted by name
};
