#pragma once

// Heap allocations of the whole executable that links `test_allocation_counter`
// (it replaces the global operator new), so tests and benchmarks can show
// that a hot path allocates nothing in its steady state.
namespace dorvilex::testing {

long long allocationCount();

// Allocations made while `work` runs.
template <typename Work>
long long allocationsDuring(Work&& work)
{
    const long long before = allocationCount();
    work();
    return allocationCount() - before;
}

}  // namespace dorvilex::testing
