#include "AllocationCounter.h"

#include <cerrno>
#include <cstdlib>
#include <new>

// Counting happens where every allocation ends up: the C library's allocation functions, which
// operator new, the framework's heap blocks and arrays and every library call. The test
// executable defines them, so they take precedence everywhere in the process, and forwards to
// the C library's own entry points. A sanitizer build brings its own allocator; there only
// operator new and delete are counted.

namespace
{
thread_local bool counting = false;
thread_local allocationCounter::Counts threadCounts;

void countAllocation() noexcept
{
    if (counting)
        ++threadCounts.allocations;
}

void countDeallocation (void* memory) noexcept
{
    if (counting && memory != nullptr)
        ++threadCounts.deallocations;
}
} // namespace

namespace allocationCounter
{
Scope::Scope() { counting = true; }
Scope::~Scope() { counting = false; }
Counts counts() { return threadCounts; }
void reset() { threadCounts = {}; }
} // namespace allocationCounter

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)

namespace
{
void* allocate (std::size_t size)
{
    countAllocation();

    if (auto* memory = std::malloc (size == 0 ? 1 : size))
        return memory;

    throw std::bad_alloc();
}

void release (void* memory) noexcept
{
    countDeallocation (memory);
    std::free (memory);
}
} // namespace

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void operator delete (void* memory) noexcept { release (memory); }
void operator delete[] (void* memory) noexcept { release (memory); }
void operator delete (void* memory, std::size_t) noexcept { release (memory); }
void operator delete[] (void* memory, std::size_t) noexcept { release (memory); }

#else

extern "C"
{
void* __libc_malloc (std::size_t size);
void* __libc_calloc (std::size_t count, std::size_t size);
void* __libc_realloc (void* memory, std::size_t size);
void* __libc_memalign (std::size_t alignment, std::size_t size);
void __libc_free (void* memory);

void* malloc (std::size_t size)
{
    countAllocation();
    return __libc_malloc (size);
}

void* calloc (std::size_t count, std::size_t size)
{
    countAllocation();
    return __libc_calloc (count, size);
}

void* realloc (void* memory, std::size_t size)
{
    countAllocation();
    countDeallocation (memory);
    return __libc_realloc (memory, size);
}

void* aligned_alloc (std::size_t alignment, std::size_t size)
{
    countAllocation();
    return __libc_memalign (alignment, size);
}

void* memalign (std::size_t alignment, std::size_t size)
{
    countAllocation();
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** result, std::size_t alignment, std::size_t size)
{
    countAllocation();
    *result = __libc_memalign (alignment, size);
    return *result != nullptr ? 0 : ENOMEM;
}

void free (void* memory)
{
    countDeallocation (memory);
    __libc_free (memory);
}
}

#endif
