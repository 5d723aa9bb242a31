// Heap allocations counted for the benchmarks: linking allocations.cpp into a benchmark
// program replaces operator new and malloc with counting versions.
#pragma once

namespace benchsupport {

// Every operator new (plain, array and nothrow forms) and malloc made so far, on any thread.
long allocations();

} // namespace benchsupport
