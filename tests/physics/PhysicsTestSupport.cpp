// The global operator new of the physics test program counts its calls, so
// tests can show that physics steps allocate nothing.
#include "PhysicsTestSupport.h"

#include <cstdlib>
#include <new>

namespace {
long Allocations = 0;
}

long physics_test::AllocationCount() { return Allocations; }

void* operator new(std::size_t size)
{
    ++Allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
