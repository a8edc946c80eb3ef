// A render queue: the graphic sub-objects selected for one frame, kept in
// the order of an optional comparison while they are added.
//
// The queue borrows its sub-objects for the frame; it owns only its item
// array, which grows in steps of 32 slots and keeps its memory across
// Clear(false), so a steady scene fills it without allocating. Main thread
// only.
#pragma once

#include <cstdint>
#include <memory>

class TGraphicSubObject;

// Compares a listed sub-object with one being added: negative places the new
// one after the listed one. context is what the comparison was made with.
using TRenderQueueCompareFunction = int (*)(const void* context, const TGraphicSubObject& listed,
                                            const TGraphicSubObject& added);

struct TRenderQueueCompare {
    TRenderQueueCompareFunction Function = nullptr;
    const void* Context = nullptr;

    explicit operator bool() const { return Function != nullptr; }
    bool operator==(const TRenderQueueCompare& other) const = default;
};

class TRenderQueue {
public:
    static constexpr int32_t GrowBy = 32;

    // Without a comparison the queue keeps insertion order.
    explicit TRenderQueue(TRenderQueueCompare compare = {});
    ~TRenderQueue();
    TRenderQueue(const TRenderQueue&) = delete;
    TRenderQueue& operator=(const TRenderQueue&) = delete;

    // Sorted insertion: before every listed item that compares equal.
    void Add(TGraphicSubObject* subObject);
    // Count := 0; only with freeMemory the item array goes too.
    void Clear(bool freeMemory);
    // No range test.
    TGraphicSubObject* GetItem(int32_t i) const { return Items[i]; }
    int32_t GetCount() const { return Count; }
    int32_t GetCapacity() const { return Capacity; }

    const TRenderQueueCompare& GetCompare() const { return Compare; }
    void SetCompare(TRenderQueueCompare compare) { Compare = compare; }

private:
    int32_t Capacity = 0;
    int32_t Count = 0;
    std::unique_ptr<TGraphicSubObject*[]> Items;  // the array is owned, the sub-objects are not
    TRenderQueueCompare Compare;
};
