#pragma once

#include <juce_events/juce_events.h>

#include <vector>

// How news from the audio thread (or a host's other thread) reaches the message thread:
// one timer per instance, running for the instance's lifetime, that asks each subscriber
// 30 times a second to take what was left for it. The other threads only set lock-free
// flags, words and queues that the subscribers read; they never call in here.
class ModelNotifier : private juce::Timer
{
public:
    class Subscriber
    {
    public:
        virtual ~Subscriber() = default;
        // Message thread: takes, and passes on, what other threads left since the last call.
        virtual void takePendingNews() = 0;
    };

    ModelNotifier();
    ~ModelNotifier() override;

    // Message thread from here on.
    void subscribe(Subscriber& subscriber);
    void unsubscribe(Subscriber& subscriber);
    // Every subscriber takes its news now rather than at the timer's next tick.
    void deliverPendingNews();

private:
    void timerCallback() override { deliverPendingNews(); }

    std::vector<Subscriber*> subscribers;
};
