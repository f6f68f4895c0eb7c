#pragma once

// What the process watch (libnubo_process_watch.so, loaded with LD_PRELOAD) tells a host:
// each allocator entry and each lock or wait it saw on an armed thread, grouped by kind
// and by the calls that led to it. A host finds these functions with dlsym and arms its
// processing thread around each process call.
extern "C"
{
    enum NuboWatchKind
    {
        nuboWatchMalloc,
        nuboWatchCalloc,
        nuboWatchRealloc,
        nuboWatchFree,
        nuboWatchAlignedAlloc,
        nuboWatchPosixMemalign,
        nuboWatchMemalign,
        nuboWatchOperatorNew,
        nuboWatchOperatorDelete,
        nuboWatchMutexLock,
        nuboWatchRwLock,
        nuboWatchConditionWait,
        nuboWatchSemaphoreWait,
        nuboWatchSpinLock,
        nuboWatchKinds
    };

    enum
    {
        nuboWatchMaxFrames = 48
    };

    // One kind of call from one chain of callers, innermost first (the watch's own frames
    // included), and how often it came.
    struct NuboWatchSite
    {
        int kind;
        int frameCount;
        long count;
        void* frames[nuboWatchMaxFrames];
    };

    // Arms and disarms the calling thread.
    void nubo_watch_begin(void);
    void nubo_watch_end(void);
    // Forgets every site.
    void nubo_watch_reset(void);
    int nubo_watch_site_count(void);
    const struct NuboWatchSite* nubo_watch_site(int index);
    // Calls that came while the table of sites was full.
    long nubo_watch_lost(void);
}
