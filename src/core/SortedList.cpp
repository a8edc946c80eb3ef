#include "core/SortedList.h"

#include <algorithm>

void TSortedList::Add(void* item)
{
    if (FCount == FCapacity) {
        std::unique_ptr<void*[]> grown(new void*[FCapacity + GrowBy]);
        std::copy(Items.get(), Items.get() + FCount, grown.get());
        Items = std::move(grown);
        FCapacity += GrowBy;
    }
    int position = FCount;
    if (Compare) {
        // The first position whose item compares >= 0 with the new one.
        int low = 0, high = FCount;
        while (low < high) {
            const int middle = low + (high - low) / 2;
            if (Compare(Items[middle], item) >= 0)
                high = middle;
            else
                low = middle + 1;
        }
        position = low;
    }
    std::copy_backward(Items.get() + position, Items.get() + FCount, Items.get() + FCount + 1);
    Items[position] = item;
    ++FCount;
}

void TSortedList::Clear(bool releaseMemory)
{
    FCount = 0;
    if (releaseMemory) {
        Items.reset();
        FCapacity = 0;
    }
}
