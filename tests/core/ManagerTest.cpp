#include "core/Manager.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "core/EngineError.h"
#include "core/ManagedObject.h"
#include "support/ErrorOf.h"

namespace {

// Counts its destructions; optionally releases another resource when freed,
// as a material releases its textures.
class TResource : public TManagedObject {
public:
    explicit TResource(int* freed, TManagedObject* held = nullptr) : Freed(freed), Held(held) {}
    ~TResource() override
    {
        ++*Freed;
        if (Held) Held->Release();
    }

private:
    int* Freed;
    TManagedObject* Held;
};

}  // namespace

TEST(TManager, FindsByNameInAnyCase)
{
    TManager manager;
    int freed = 0;
    auto* water = new TResource(&freed);
    auto* sand = new TResource(&freed);
    manager.Register("Water.tga", water);
    manager.Register("sand.tga", sand);
    EXPECT_EQ(water->GetName(), "Water.tga");
    EXPECT_EQ(water->GetManager(), &manager);
    EXPECT_EQ(manager.Find("WATER.TGA"), water);
    EXPECT_EQ(manager.Find("Sand.TGA"), sand);
    EXPECT_EQ(manager.Find("rock.tga"), nullptr);
    EXPECT_EQ(water->GetRefCount(), 0);  // nobody holds it yet

    water->AddRef();
    EXPECT_EQ(water->Release(), 0);  // unlocked: freed at once
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(manager.Find("water.tga"), nullptr);
    EXPECT_TRUE(sand->FreeIfUnused());
    EXPECT_EQ(manager.GetCount(), 0);
}

TEST(TManager, DuplicateLeavesObjectUnregistered)
{
    TManager manager;
    int freed = 0;
    auto* first = new TResource(&freed);
    auto* second = new TResource(&freed);
    manager.Register("Boat.am", first);
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { manager.Register("BOAT.am", second); }),
              "String list does not allow duplicates");
    EXPECT_EQ(second->GetManager(), nullptr);
    EXPECT_EQ(second->GetName(), "");
    // Freeing the refused object must not remove the first one's entry.
    delete second;
    EXPECT_EQ(manager.Find("boat.am"), first);
    EXPECT_EQ(first->GetManager(), &manager);
    delete first;
    EXPECT_EQ(manager.GetCount(), 0);
    EXPECT_EQ(freed, 2);
}

TEST(TManager, UnregisterWorksByIdentity)
{
    TManager manager, other;
    int freed = 0;
    auto* registered = new TResource(&freed);
    auto* foreign = new TResource(&freed);
    manager.Register("Rock", registered);
    other.Register("Rock", foreign);
    EXPECT_EQ(ErrorOf<EEngineError>([&] { manager.Unregister(foreign); }), "Can't unload object obj Rock");
    EXPECT_EQ(manager.Find("Rock"), registered);
    EXPECT_EQ(other.Find("Rock"), foreign);
    // One object, one entry: a second registration would leave a stale one.
    EXPECT_THROW(manager.Register("Stone", foreign), EAssertionFailed);
    EXPECT_EQ(manager.Find("Stone"), nullptr);

    manager.Unregister(registered);
    EXPECT_EQ(registered->GetManager(), nullptr);
    EXPECT_EQ(manager.Find("Rock"), nullptr);
    EXPECT_THROW(manager.Unregister(registered), EEngineError);
    delete registered;
    delete foreign;
    EXPECT_EQ(other.GetCount(), 0);
}

TEST(TManager, LockKeepsUnusedResourcesUntilUnlock)
{
    TManager manager;
    int freed = 0;
    auto* cached = new TResource(&freed);
    auto* held = new TResource(&freed);
    auto* neverHeld = new TResource(&freed);
    manager.Register("cached", cached);
    manager.Register("held", held);
    manager.Register("neverheld", neverHeld);
    cached->AddRef();
    held->AddRef();

    manager.Lock();
    EXPECT_TRUE(manager.IsLocked());
    EXPECT_EQ(cached->Release(), 0);
    EXPECT_EQ(freed, 0);
    EXPECT_EQ(manager.Find("CACHED"), cached);
    // A new level takes the cached resource again.
    cached->AddRef();
    EXPECT_EQ(cached->Release(), 0);

    manager.Unlock();
    EXPECT_FALSE(manager.IsLocked());
    EXPECT_EQ(freed, 2);
    EXPECT_EQ(manager.Find("cached"), nullptr);
    EXPECT_EQ(manager.Find("neverheld"), nullptr);
    EXPECT_EQ(manager.Find("held"), held);
    held->Release();
    EXPECT_EQ(freed, 3);
}

TEST(TManager, UnlockFreesResourcesReleasedByOthersDestruction)
{
    TManager manager;
    int freed = 0;
    // "a" sorts first and is held only by "b"; freeing "b" releases "a",
    // which then goes at once (the manager is already unlocked).
    auto* a = new TResource(&freed);
    manager.Register("a", a);
    a->AddRef();
    auto* b = new TResource(&freed, a);
    manager.Register("b", b);
    auto* c = new TResource(&freed);
    manager.Register("c", c);
    manager.Lock();
    manager.Unlock();
    EXPECT_EQ(freed, 3);
    EXPECT_EQ(manager.GetCount(), 0);
}

TEST(TManager, DestroyedManagerDetachesItsObjects)
{
    int freed = 0;
    auto* survivor = new TResource(&freed);
    {
        TManager manager;
        manager.Register("survivor", survivor);
        survivor->AddRef();
        manager.Lock();
    }
    EXPECT_EQ(survivor->GetManager(), nullptr);
    EXPECT_EQ(freed, 0);
    survivor->Release();  // must not touch the freed manager
    EXPECT_EQ(freed, 1);
}

TEST(TManagedObject, FreeIfUnused)
{
    int freed = 0;
    auto* resource = new TResource(&freed);
    resource->AddRef();
    EXPECT_FALSE(resource->FreeIfUnused());
    EXPECT_EQ(freed, 0);
    EXPECT_EQ(resource->Release(), 0);  // unmanaged: frees itself
    EXPECT_EQ(freed, 1);

    auto* unheld = new TResource(&freed);
    EXPECT_TRUE(unheld->FreeIfUnused());
    EXPECT_EQ(freed, 2);
}

TEST(TManagedObject, ReferenceCountIsAtomic)
{
    int freed = 0;
    auto* resource = new TResource(&freed);
    resource->AddRef();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([resource] {
            for (int i = 0; i < 20000; ++i) {
                resource->AddRef();
                resource->Release();
            }
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(resource->GetRefCount(), 1);
    EXPECT_EQ(freed, 0);
    resource->Release();
    EXPECT_EQ(freed, 1);
}
