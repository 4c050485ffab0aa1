// Counts the heap memory the program takes through operator new while a scope lasts: the
// bytes asked for, at the most at one time. Linking allocation_count.cpp replaces the global
// operator new and delete of the whole program.
#pragma once

#include <cstddef>

namespace allocation_count {

class PeakBytes
{
public:
    PeakBytes(); // starts counting from zero
    ~PeakBytes();
    PeakBytes(const PeakBytes&) = delete;
    PeakBytes& operator=(const PeakBytes&) = delete;

    // The most bytes held at once since the start, of the allocations made since then.
    std::size_t peak() const;
};

} // namespace allocation_count
