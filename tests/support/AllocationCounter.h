// Counts the allocations through the global operator new, so a test can show
// that a frame or a step allocates nothing: read the count, run it, compare.
//
// The counter replaces the global operator new of the test programs that
// link the allocation-counter library (see tests/CMakeLists.txt); the others
// keep the sanitizers' own, which also catch new/delete mismatches.
#pragma once

// Allocations through operator new so far in this program.
long AllocationCount();
