// A list of borrowed pointers kept sorted by a comparison function.
//
// The list never owns or frees its items. Add inserts a new item before every
// item that compares equal to it, so equal keys end up in reverse insertion
// order; without a comparison function items are appended. The item array
// grows by 32 slots at a time and is freed by Clear(true) or the destructor.
#pragma once

#include <memory>

class TSortedList {
public:
    // Negative when the listed item sorts before the new one.
    using TCompare = int (*)(const void* listed, const void* newItem);

    explicit TSortedList(TCompare compare = nullptr) : Compare(compare) {}
    ~TSortedList() = default;
    TSortedList(const TSortedList&) = delete;
    TSortedList& operator=(const TSortedList&) = delete;

    void Add(void* item);
    // No range test: index must lie in [0, Count()).
    void* GetItem(int index) const { return Items[index]; }
    int Count() const { return FCount; }
    int Capacity() const { return FCapacity; }
    // Count := 0; with releaseMemory the item array is freed as well.
    void Clear(bool releaseMemory);

private:
    static constexpr int GrowBy = 32;

    int FCapacity = 0;
    int FCount = 0;
    std::unique_ptr<void*[]> Items;
    TCompare Compare;
};
