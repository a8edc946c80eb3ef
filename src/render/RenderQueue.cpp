#include "render/RenderQueue.h"

#include <algorithm>

TRenderQueue::TRenderQueue(TRenderQueueCompare compare) : Compare(compare) {}

TRenderQueue::~TRenderQueue() { Clear(true); }

void TRenderQueue::Add(TGraphicSubObject* subObject)
{
    int32_t position = Count;
    if (Compare) {
        int32_t lo = 0, hi = Count - 1;
        while (lo <= hi) {
            const int32_t mid = (lo + hi) / 2;
            if (Compare.Function(Compare.Context, *Items[mid], *subObject) < 0)
                lo = mid + 1;
            else
                hi = mid - 1;
        }
        position = lo;
    }
    if (Count == Capacity) {
        auto grown = std::make_unique<TGraphicSubObject*[]>(static_cast<size_t>(Capacity) + GrowBy);
        std::copy(Items.get(), Items.get() + Count, grown.get());
        Items = std::move(grown);
        Capacity += GrowBy;
    }
    std::copy_backward(Items.get() + position, Items.get() + Count, Items.get() + Count + 1);
    Items[position] = subObject;
    ++Count;
}

void TRenderQueue::Clear(bool freeMemory)
{
    Count = 0;
    if (!freeMemory) return;
    Items.reset();
    Capacity = 0;
}
