#include "state/ModelNotifier.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
struct CountingSubscriber : ModelNotifier::Subscriber
{
    void takePendingNews() override
    {
        ++told;
        if (onTold)
            onTold();
    }
    int told = 0;
    std::function<void()> onTold;
};
} // namespace

// A subscriber may leave while another is told (an editor closing, say): once it has
// left it is never told again, not even later in the same delivery.
TEST(ModelNotifier, ASubscriberThatLeavesIsNotToldAgain)
{
    ModelNotifier notifier;
    CountingSubscriber first, second, third;
    for (auto* subscriber : { &first, &second, &third })
        notifier.subscribe(*subscriber);
    second.onTold = [&]
    {
        notifier.unsubscribe(second);
        notifier.unsubscribe(third);
    };

    notifier.deliverPendingNews();
    EXPECT_EQ(third.told, 0);
    notifier.deliverPendingNews();
    EXPECT_EQ(first.told, 2);
    EXPECT_EQ(second.told, 1);
    EXPECT_EQ(third.told, 0);
    notifier.unsubscribe(first);
}
