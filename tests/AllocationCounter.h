#pragma once

// Counts every allocation and deallocation made by the calling thread while a scope is open.
// The test executable replaces the global operator new and delete to do it; outside a scope
// they only forward to malloc and free.

#include <cstddef>

namespace allocationCounter
{
struct Counts
{
    size_t allocations = 0;
    size_t deallocations = 0;
};

class Scope
{
public:
    Scope();
    ~Scope();
    Scope (const Scope&) = delete;
    Scope& operator= (const Scope&) = delete;
};

/** What this thread has allocated inside scopes since the last reset. */
Counts counts();
void reset();
} // namespace allocationCounter
