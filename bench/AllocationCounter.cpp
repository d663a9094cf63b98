/*
 * Replaces the program's allocation functions so that heap use can be measured between start() and
 * stop(). Allocations and releases pass through noteAllocation() and noteRelease(), which update
 * shared atomic counters while counting is on and otherwise return at once. With glibc the hooks
 * sit in malloc and its relatives, and operator new reaches them through std::malloc; elsewhere
 * operator new and delete call them directly. The array and sized forms forward to the plain ones,
 * so a block is counted once.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <new>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

std::atomic<bool> counting{false};
// Signed, because a block allocated before start() may be freed while counting is on, which takes
// this below zero.
std::atomic<std::ptrdiff_t> held{0};
std::atomic<std::ptrdiff_t> peak{0};
std::atomic<std::size_t> total{0};
std::atomic<std::size_t> count{0};

#if defined(__GLIBC__)
std::size_t usableSize(void* block)
{
    return malloc_usable_size(block);
}
#else
// Elsewhere operator new puts the size in front of each block.
constexpr std::size_t Header = alignof(std::max_align_t);

std::size_t usableSize(void* block)
{
    return *reinterpret_cast<std::size_t*>(static_cast<char*>(block) - Header);
}
#endif

void noteAllocation(void* block, std::size_t requested)
{
    if (block == nullptr || !counting.load(std::memory_order_relaxed))
        return;
    total.fetch_add(requested, std::memory_order_relaxed);
    count.fetch_add(1, std::memory_order_relaxed);
    // Held bytes use the usable size, not the requested one, since a release knows only the
    // pointer and must subtract the same amount that was added.
    const std::ptrdiff_t now = held.fetch_add(static_cast<std::ptrdiff_t>(usableSize(block)), std::memory_order_relaxed)
        + static_cast<std::ptrdiff_t>(usableSize(block));
    std::ptrdiff_t seen = peak.load(std::memory_order_relaxed);
    // A failed exchange reloads seen, so the loop ends once this thread's value is stored or
    // another thread has stored one at least as high. Holding 100 bytes, freeing them and then
    // holding 50 leaves the peak at 100.
    while (now > seen && !peak.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {}
}

void noteRelease(void* block)
{
    if (block == nullptr || !counting.load(std::memory_order_relaxed))
        return;
    held.fetch_sub(static_cast<std::ptrdiff_t>(usableSize(block)), std::memory_order_relaxed);
}

} // namespace

#if defined(__GLIBC__)
// glibc's own allocator under its internal names; the definitions below put
// themselves in front of it for the whole process, Qt's libraries included.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* block);

void* malloc(std::size_t size)
{
    void* block = __libc_malloc(size);
    noteAllocation(block, size);
    return block;
}

void* calloc(std::size_t items, std::size_t size)
{
    void* block = __libc_calloc(items, size);
    // The product can wrap only where calloc has already failed, and a null block is not counted.
    noteAllocation(block, items * size);
    return block;
}

void* realloc(void* block, std::size_t size)
{
    // The old block's size has to be read before the call, which may free it. A growing block thus
    // counts as one release and one new allocation of the full new size.
    noteRelease(block);
    void* moved = __libc_realloc(block, size);
    noteAllocation(moved, size);
    return moved;
}

void* memalign(std::size_t alignment, std::size_t size)
{
    void* block = __libc_memalign(alignment, size);
    noteAllocation(block, size);
    return block;
}

void* aligned_alloc(std::size_t alignment, std::size_t size)
{
    return memalign(alignment, size);
}

int posix_memalign(void** result, std::size_t alignment, std::size_t size)
{
    void* block = memalign(alignment, size);
    if (block == nullptr)
        return ENOMEM;
    *result = block;
    return 0;
}

void free(void* block)
{
    noteRelease(block);
    __libc_free(block);
}
}

namespace AllocationCounter {
bool countsMalloc()
{
    return true;
}
} // namespace AllocationCounter

void* operator new(std::size_t size)
{
    // malloc(0) may return null, which would look like exhausted memory here, so an empty request
    // asks for one byte.
    if (void* block = std::malloc(size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept
{
    std::free(block);
}
#else
namespace AllocationCounter {
bool countsMalloc()
{
    return false;
}
} // namespace AllocationCounter

void* operator new(std::size_t size)
{
    auto* raw = static_cast<char*>(std::malloc(Header + size));
    if (raw == nullptr)
        throw std::bad_alloc();
    *reinterpret_cast<std::size_t*>(raw) = size;
    noteAllocation(raw + Header, size);
    return raw + Header;
}

void operator delete(void* block) noexcept
{
    if (block == nullptr)
        return;
    noteRelease(block);
    std::free(static_cast<char*>(block) - Header);
}
#endif

void* operator new[](std::size_t size)
{
    return operator new(size);
}
void operator delete[](void* block) noexcept
{
    operator delete(block);
}
void operator delete(void* block, std::size_t) noexcept
{
    operator delete(block);
}
void operator delete[](void* block, std::size_t) noexcept
{
    operator delete(block);
}

namespace AllocationCounter {

void start()
{
    counting.store(false);
    held.store(0);
    peak.store(0);
    total.store(0);
    count.store(0);
    // Switched on last, after the counters are zeroed.
    counting.store(true);
}

Figures stop()
{
    counting.store(false);
    // The peak starts at zero and only rises, so the cast to an unsigned type loses nothing.
    return Figures{static_cast<std::size_t>(peak.load()), total.load(), count.load()};
}

} // namespace AllocationCounter
