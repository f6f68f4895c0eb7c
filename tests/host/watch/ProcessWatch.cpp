// The process watch: a library a host loads with LD_PRELOAD. It stands in for the C
// allocator's functions, operator new and delete, and the pthread and semaphore functions
// that lock or wait; on a thread the host has armed, each call is counted with the chain
// of callers that made it. Everything else passes straight through.
#include "tests/host/watch/ProcessWatch.h"
#include "tests/support/LibcAllocator.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <pthread.h>
#include <semaphore.h>

#include <atomic>
#include <cstddef>
#include <cstring>
#include <new>

namespace
{
// The initial-exec model places these variables in the static TLS block, so reading them from
// inside malloc does not go through the dynamic TLS path, which can itself allocate.
#define NUBO_THREAD_STATE static thread_local __attribute__((tls_model("initial-exec")))
// Per thread: only calls made on a thread between nubo_watch_begin and nubo_watch_end are counted.
NUBO_THREAD_STATE bool armed = false;
// Set while backtrace runs, so any allocation or lock it makes returns early from record instead
// of recursing.
NUBO_THREAD_STATE bool recording = false; // the unwinder's own calls are not counted

// A fixed static table, so recording a call never allocates.
constexpr int tableSize = 8192;
NuboWatchSite sites[tableSize];
// The hash table is sparse, and this list lets nubo_watch_site hand out sites as 0 to siteCount -
// 1 in the order they first came.
int siteOrder[tableSize]; // the table's slots in the order their sites came
std::atomic<int> siteCount{ 0 };
std::atomic<long> lost{ 0 };
// A spin flag rather than a mutex, since pthread_mutex_lock is interposed here and would record
// itself.
std::atomic_flag tableBusy = ATOMIC_FLAG_INIT;

// Mixes the kind with each frame address in order, so the same frames under a different kind land
// elsewhere.
std::size_t hashOf(int kind, void* const* frames, int frameCount)
{
    std::size_t hash = static_cast<std::size_t>(kind) * 0x9E3779B97F4A7C15u;
    for (int i = 0; i < frameCount; ++i)
        hash = (hash ^ reinterpret_cast<std::size_t>(frames[i])) * 0x100000001B3u;
    return hash;
}

bool sameSite(const NuboWatchSite& site, int kind, void* const* frames, int frameCount)
{
    return site.kind == kind && site.frameCount == frameCount &&
           std::memcmp(site.frames, frames, sizeof(void*) * static_cast<std::size_t>(frameCount)) == 0;
}

// Open addressing with linear probing, where a count of 0 marks an empty slot. A matching site is
// counted again, and the first empty slot takes a new one. Slots are only emptied by
// nubo_watch_reset, so a search can stop at the first empty slot. When every slot is full with
// other sites, the call is counted as lost and dropped.
void addToTable(int kind, void* const* frames, int frameCount)
{
    while (tableBusy.test_and_set(std::memory_order_acquire))
        ;
    auto slot = hashOf(kind, frames, frameCount) % tableSize;
    for (int probe = 0; probe < tableSize; ++probe, slot = (slot + 1) % tableSize)
    {
        auto& site = sites[slot];
        if (site.count != 0 && sameSite(site, kind, frames, frameCount))
        {
            ++site.count;
            break;
        }
        if (site.count == 0)
        {
            site.kind = kind;
            site.frameCount = frameCount;
            std::memcpy(site.frames, frames, sizeof(void*) * static_cast<std::size_t>(frameCount));
            site.count = 1;
            // A new site needs an empty slot, so siteCount never exceeds tableSize, and the index
            // stays inside siteOrder.
            siteOrder[siteCount.fetch_add(1)] = static_cast<int>(slot);
            break;
        }
        if (probe == tableSize - 1)
            lost.fetch_add(1);
    }
    tableBusy.clear(std::memory_order_release);
}

void record(NuboWatchKind kind)
{
    if (!armed || recording)
        return;
    recording = true;
    void* frames[nuboWatchMaxFrames];
    // The frames include record and the interposing function itself. Those lie in the watch
    // library, which the namer skips as runtime.
    const int frameCount = backtrace(frames, nuboWatchMaxFrames);
    addToTable(kind, frames, frameCount);
    recording = false;
}

// The unwinder loads its library at its first use, which allocates: done before any
// thread is armed.
__attribute__((constructor)) void loadUnwinder()
{
    // Runs when the library is loaded, before any thread can be armed.
    void* frames[4];
    backtrace(frames, 4);
}

template <typename Function> Function next(const char* name)
{
    // RTLD_NEXT finds the next definition after this library in lookup order, which is the one
    // these functions stand in for.
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// The condition variable's current version: dlsym alone finds the oldest.
template <typename Function> Function nextCurrent(const char* name)
{
    if (auto function = reinterpret_cast<Function>(dlvsym(RTLD_NEXT, name, "GLIBC_2.3.2")))
        return function;
    return next<Function>(name);
}

// Looked up at first use: the lock functions run during static initialisation already.
#define NUBO_REAL(function, lookup)                                                                                    \
    static const auto real = lookup<decltype(&::function)>(#function);                                                 \
    (void)0
} // namespace

// C linkage gives these functions the C library's names, so a preloaded copy takes the place of
// every other definition.
extern "C"
{
    // Arms only the calling thread, since armed is thread-local.
    void nubo_watch_begin(void)
    {
        armed = true;
    }

    void nubo_watch_end(void)
    {
        armed = false;
    }

    // Zeroing the table sets every count to 0, which marks every slot empty. Reset is done under
    // the table flag so it cannot interleave with an insertion.
    void nubo_watch_reset(void)
    {
        while (tableBusy.test_and_set(std::memory_order_acquire))
            ;
        std::memset(sites, 0, sizeof(sites));
        siteCount = 0;
        lost = 0;
        tableBusy.clear(std::memory_order_release);
    }

    int nubo_watch_site_count(void)
    {
        return siteCount.load();
    }

    const NuboWatchSite* nubo_watch_site(int index)
    {
        // Out-of-range indices give null.
        return index >= 0 && index < siteCount.load() ? &sites[siteOrder[index]] : nullptr;
    }

    long nubo_watch_lost(void)
    {
        return lost.load();
    }

    void* malloc(std::size_t size) noexcept
    {
        record(nuboWatchMalloc);
        // Goes to the C library's allocator by its internal name rather than through dlsym, since
        // dlsym may itself allocate.
        return __libc_malloc(size);
    }

    void* calloc(std::size_t count, std::size_t size) noexcept
    {
        record(nuboWatchCalloc);
        return __libc_calloc(count, size);
    }

    void* realloc(void* memory, std::size_t size) noexcept
    {
        record(nuboWatchRealloc);
        return __libc_realloc(memory, size);
    }

    void free(void* memory) noexcept
    {
        // Freeing null is passed through but not counted.
        if (memory != nullptr)
            record(nuboWatchFree);
        __libc_free(memory);
    }

    void* memalign(std::size_t alignment, std::size_t size) noexcept
    {
        record(nuboWatchMemalign);
        return __libc_memalign(alignment, size);
    }

    void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept
    {
        record(nuboWatchAlignedAlloc);
        // aligned_alloc is served by the same memalign call as memalign.
        return __libc_memalign(alignment, size);
    }

    int posix_memalign(void** memory, std::size_t alignment, std::size_t size) noexcept
    {
        record(nuboWatchPosixMemalign);
        return libcPosixMemalign(memory, alignment, size);
    }

    int pthread_mutex_lock(pthread_mutex_t* mutex)
    {
        // The real function is looked up on the first call and kept in a function-local static, so
        // later calls skip dlsym.
        NUBO_REAL(pthread_mutex_lock, next);
        record(nuboWatchMutexLock);
        return real(mutex);
    }

    int pthread_mutex_trylock(pthread_mutex_t* mutex)
    {
        NUBO_REAL(pthread_mutex_trylock, next);
        // A try-lock is counted as a mutex lock even when it does not block, and so are the timed
        // and clock variants below.
        record(nuboWatchMutexLock);
        return real(mutex);
    }

    int pthread_mutex_timedlock(pthread_mutex_t* mutex, const timespec* until)
    {
        NUBO_REAL(pthread_mutex_timedlock, next);
        record(nuboWatchMutexLock);
        return real(mutex, until);
    }

    int pthread_mutex_clocklock(pthread_mutex_t* mutex, clockid_t clock, const timespec* until)
    {
        NUBO_REAL(pthread_mutex_clocklock, next);
        record(nuboWatchMutexLock);
        return real(mutex, clock, until);
    }

    int pthread_rwlock_rdlock(pthread_rwlock_t* lock)
    {
        NUBO_REAL(pthread_rwlock_rdlock, next);
        record(nuboWatchRwLock);
        return real(lock);
    }

    int pthread_rwlock_wrlock(pthread_rwlock_t* lock)
    {
        NUBO_REAL(pthread_rwlock_wrlock, next);
        record(nuboWatchRwLock);
        return real(lock);
    }

    int pthread_rwlock_tryrdlock(pthread_rwlock_t* lock)
    {
        NUBO_REAL(pthread_rwlock_tryrdlock, next);
        record(nuboWatchRwLock);
        return real(lock);
    }

    int pthread_rwlock_trywrlock(pthread_rwlock_t* lock)
    {
        NUBO_REAL(pthread_rwlock_trywrlock, next);
        record(nuboWatchRwLock);
        return real(lock);
    }

    int pthread_rwlock_timedrdlock(pthread_rwlock_t* lock, const timespec* until)
    {
        NUBO_REAL(pthread_rwlock_timedrdlock, next);
        record(nuboWatchRwLock);
        return real(lock, until);
    }

    int pthread_rwlock_timedwrlock(pthread_rwlock_t* lock, const timespec* until)
    {
        NUBO_REAL(pthread_rwlock_timedwrlock, next);
        record(nuboWatchRwLock);
        return real(lock, until);
    }

    int pthread_cond_wait(pthread_cond_t* condition, pthread_mutex_t* mutex)
    {
        // Looked up by symbol version, so the real call matches the condition-variable layout
        // current callers use.
        NUBO_REAL(pthread_cond_wait, nextCurrent);
        record(nuboWatchConditionWait);
        return real(condition, mutex);
    }

    int pthread_cond_timedwait(pthread_cond_t* condition, pthread_mutex_t* mutex, const timespec* until)
    {
        NUBO_REAL(pthread_cond_timedwait, nextCurrent);
        record(nuboWatchConditionWait);
        return real(condition, mutex, until);
    }

    int pthread_cond_clockwait(pthread_cond_t* condition, pthread_mutex_t* mutex, clockid_t clock,
                               const timespec* until)
    {
        // Looked up without a version, unlike the other two waits.
        NUBO_REAL(pthread_cond_clockwait, next);
        record(nuboWatchConditionWait);
        return real(condition, mutex, clock, until);
    }

    int sem_wait(sem_t* semaphore)
    {
        NUBO_REAL(sem_wait, next);
        record(nuboWatchSemaphoreWait);
        return real(semaphore);
    }

    int sem_trywait(sem_t* semaphore)
    {
        NUBO_REAL(sem_trywait, next);
        record(nuboWatchSemaphoreWait);
        return real(semaphore);
    }

    int sem_timedwait(sem_t* semaphore, const timespec* until)
    {
        NUBO_REAL(sem_timedwait, next);
        record(nuboWatchSemaphoreWait);
        return real(semaphore, until);
    }

    int sem_clockwait(sem_t* semaphore, clockid_t clock, const timespec* until)
    {
        NUBO_REAL(sem_clockwait, next);
        record(nuboWatchSemaphoreWait);
        return real(semaphore, clock, until);
    }

    int pthread_spin_lock(pthread_spinlock_t* lock)
    {
        NUBO_REAL(pthread_spin_lock, next);
        record(nuboWatchSpinLock);
        return real(lock);
    }
}

// operator new and delete, every form, straight onto the C library's allocator.
namespace
{
// A zero-byte request is raised to one byte, so operator new(0) still gets a distinct allocation.
void* allocateOrNull(std::size_t size) noexcept
{
    record(nuboWatchOperatorNew);
    return __libc_malloc(size == 0 ? 1 : size);
}

void* allocateAlignedOrNull(std::size_t size, std::align_val_t alignment) noexcept
{
    record(nuboWatchOperatorNew);
    return __libc_memalign(static_cast<std::size_t>(alignment), size == 0 ? 1 : size);
}

// The throwing forms turn a null result into std::bad_alloc, while the nothrow forms return null.
void* allocate(std::size_t size)
{
    if (void* memory = allocateOrNull(size))
        return memory;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t alignment)
{
    if (void* memory = allocateAlignedOrNull(size, alignment))
        return memory;
    throw std::bad_alloc();
}

// Deleting null is passed through but not counted.
void release(void* memory) noexcept
{
    if (memory != nullptr)
        record(nuboWatchOperatorDelete);
    __libc_free(memory);
}
} // namespace

// These replace the global operators in every binary of the process once the library is preloaded,
// and each form forwards to one of the helpers above.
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
    return allocateOrNull(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return allocateOrNull(size);
}
void* operator new(std::size_t size, std::align_val_t alignment)
{
    return allocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return allocateAligned(size, alignment);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return allocateAlignedOrNull(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return allocateAlignedOrNull(size, alignment);
}

// Every delete form, sized, aligned or nothrow, ends in release, which ignores the size and
// alignment and frees through the C library.
void operator delete(void* memory) noexcept
{
    release(memory);
}
void operator delete[](void* memory) noexcept
{
    release(memory);
}
void operator delete(void* memory, std::size_t) noexcept
{
    release(memory);
}
void operator delete[](void* memory, std::size_t) noexcept
{
    release(memory);
}
void operator delete(void* memory, std::align_val_t) noexcept
{
    release(memory);
}
void operator delete[](void* memory, std::align_val_t) noexcept
{
    release(memory);
}
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept
{
    release(memory);
}
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept
{
    release(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept
{
    release(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept
{
    release(memory);
}
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept
{
    release(memory);
}
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept
{
    release(memory);
}
