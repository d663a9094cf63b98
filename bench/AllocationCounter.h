#pragma once

#include <cstddef>

// Counts the heap allocations of the whole process: operator new and delete,
// and on glibc also malloc and its kin, which QByteArray and QList use.
namespace AllocationCounter {

struct Figures
{
    std::size_t peakBytes = 0;  // most bytes held at once above the start
    std::size_t totalBytes = 0; // bytes requested, freed or not
    std::size_t allocations = 0;
};

// Whether malloc itself is counted, not only operator new.
bool countsMalloc();

void start();
Figures stop();

} // namespace AllocationCounter
