// The global operator new and delete, counting what is allocated while a PeakBytes lasts. Each
// block carries a header with its size and whether it was counted, so that freeing a block
// allocated before the count began (or under an earlier one) leaves the count alone.
// Single-threaded use only.
#include "allocation_count.h"

#include <cstdlib>
#include <new>

namespace {

struct Header
{
    std::size_t size;
    std::size_t generation; // of the count it was made under; 0: none
};
// Keeps the blocks as aligned as malloc's.
constexpr std::size_t kHeaderSize = 16;
static_assert(sizeof(Header) <= kHeaderSize);

bool counting = false;
std::size_t generation = 0;
std::size_t live = 0;
std::size_t highest = 0;

void* allocate(std::size_t size)
{
    void* block = std::malloc(size + kHeaderSize);
    if (!block)
        throw std::bad_alloc();
    *static_cast<Header*>(block) = Header {size, counting ? generation : 0};
    if (counting) {
        live += size;
        if (live > highest)
            highest = live;
    }
    return static_cast<char*>(block) + kHeaderSize;
}

void release(void* data) noexcept
{
    if (!data)
        return;
    void* block = static_cast<char*>(data) - kHeaderSize;
    const Header header = *static_cast<Header*>(block);
    if (counting && header.generation == generation)
        live -= header.size;
    std::free(block);
}

} // namespace

namespace allocation_count {

PeakBytes::PeakBytes()
{
    ++generation;
    live = 0;
    highest = 0;
    counting = true;
}

PeakBytes::~PeakBytes()
{
    counting = false;
}

std::size_t PeakBytes::peak() const
{
    return highest;
}

} // namespace allocation_count

void* operator new(std::size_t size)
{
    return allocate(size);
}

void* operator new[](std::size_t size)
{
    return allocate(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}

void operator delete(void* data) noexcept
{
    release(data);
}

void operator delete[](void* data) noexcept
{
    release(data);
}

void operator delete(void* data, std::size_t) noexcept
{
    release(data);
}

void operator delete[](void* data, std::size_t) noexcept
{
    release(data);
}

void operator delete(void* data, const std::nothrow_t&) noexcept
{
    release(data);
}

void operator delete[](void* data, const std::nothrow_t&) noexcept
{
    release(data);
}
