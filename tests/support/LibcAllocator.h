// For the test doubles that stand in for the C allocator (the real-time test and the
// process watch): the C library's own entry points, which they pass each call on to
// (dlsym may allocate, so it can't find them for malloc), and posix_memalign's contract
// over them.
#pragma once

#include <cerrno>
#include <cstddef>

extern "C"
{
    void* __libc_malloc(std::size_t size);
    void* __libc_calloc(std::size_t count, std::size_t size);
    void* __libc_realloc(void* memory, std::size_t size);
    void __libc_free(void* memory);
    void* __libc_memalign(std::size_t alignment, std::size_t size);
}

// posix_memalign: EINVAL unless the alignment is a power of two and a multiple of a
// pointer's size, ENOMEM when nothing was allocated, and *memory untouched on failure.
inline int libcPosixMemalign(void** memory, std::size_t alignment, std::size_t size) noexcept
{
    const bool isAlignment = alignment % sizeof(void*) == 0 && (alignment & (alignment - 1)) == 0;
    if (!isAlignment)
        return EINVAL;
    void* allocated = __libc_memalign(alignment, size);
    if (allocated == nullptr)
        return ENOMEM;
    *memory = allocated;
    return 0;
}
