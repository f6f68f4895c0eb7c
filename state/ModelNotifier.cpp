#include "state/ModelNotifier.h"

#include <algorithm>

namespace
{
// Fast enough that a move shows as it happens, and that a learned controller or a
// program change takes effect at once to the player.
constexpr int deliveryRateHz = 30;
} // namespace

ModelNotifier::ModelNotifier()
{
    startTimerHz(deliveryRateHz);
}

ModelNotifier::~ModelNotifier()
{
    stopTimer();
}

void ModelNotifier::subscribe(Subscriber& subscriber)
{
    subscribers.push_back(&subscriber);
}

void ModelNotifier::unsubscribe(Subscriber& subscriber)
{
    subscribers.erase(std::remove(subscribers.begin(), subscribers.end(), &subscriber), subscribers.end());
}

// By position, so that a subscriber may unsubscribe while it takes its news; one that
// moves up past the position then takes its news at the next tick.
void ModelNotifier::deliverPendingNews()
{
    for (size_t i = 0; i < subscribers.size(); ++i)
        subscribers[i]->takePendingNews();
}
