#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

// A host's audio thread for tests: calls renderBlock() again and again on a thread of
// its own, with a pause between blocks, until stopped. renderBlock returns an empty
// string for a good block, else what was wrong; the first such text is kept.
class RenderingThread
{
public:
    RenderingThread(std::function<std::string()> renderBlockToRun, std::chrono::microseconds pauseBetweenBlocks)
        : renderBlock(std::move(renderBlockToRun)), pause(pauseBetweenBlocks), thread([this] { run(); })
    {
    }

    ~RenderingThread() { stop(); }

    void stop()
    {
        running = false;
        if (thread.joinable())
            thread.join();
    }

    // Read after stop().
    std::string failure;
    std::atomic<int> blocks{ 0 };

private:
    void run()
    {
        while (running)
        {
            if (auto problem = renderBlock(); !problem.empty() && failure.empty())
                failure = "block " + std::to_string(blocks.load()) + ": " + problem;
            ++blocks;
            if (pause.count() > 0)
                std::this_thread::sleep_for(pause);
            else
                std::this_thread::yield();
        }
    }

    const std::function<std::string()> renderBlock;
    const std::chrono::microseconds pause;
    std::atomic<bool> running{ true };
    std::thread thread;
};
