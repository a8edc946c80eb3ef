// A named, reference-counted resource (texture, mesh, sound sample ...).
//
// The count is intrusive and atomic. It is 0 after construction: the first
// holder calls AddRef, and the Release that brings it back to 0 frees the
// object, unless its manager is locked, which keeps it registered (cached)
// until TManager::Unlock. A constructor must therefore not hand out counted
// references to the object it builds. Always allocate with new; the object
// frees itself, and on destruction leaves its manager.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

class TManager;

class TManagedObject {
public:
    TManagedObject() = default;
    virtual ~TManagedObject();
    TManagedObject(const TManagedObject&) = delete;
    TManagedObject& operator=(const TManagedObject&) = delete;

    // Both return the new count.
    int32_t AddRef();
    int32_t Release();
    // Frees the object when its count is 0 or less; returns whether it did.
    bool FreeIfUnused();

    int32_t GetRefCount() const { return RefCount.load(); }
    const std::string& GetName() const { return Name; }
    // nullptr while not registered.
    TManager* GetManager() const { return Manager; }

private:
    friend class TManager;  // sets Manager and Name on registration

    TManager* Manager = nullptr;
    std::atomic<int32_t> RefCount{0};
    std::string Name;
};
