/*
 * Changes a linked member's parameters from a second thread while counting allocations and mutex
 * locks, then waits for the hub to list an elevation.
 */
#include "LinkTestFixture.h"
#include "ThreadActivityCounters.h"

#include <thread>

using namespace LinkTesting;

TEST_F (LinkTest, ParameterChangesOnTheAudioThreadNeitherAllocateNorLock)
{
    startHubAndMember();
    // No real count is -1, so the checks for 0 fail unless the thread stored its results.
    long allocations = -1, locks = -1;
    const juce::StringArray ids (ParameterIds::all, 3);

    std::thread audioThread (
        [&]
        {
            // Starts inside the thread, since creating a std::thread may itself allocate.
            ThreadActivityCounters::startCounting();

            for (int block = 0; block < 1000; ++block)
                for (const auto& id : ids)
                    member->parameterChanged (id, (float) block);

            ThreadActivityCounters::stopCounting();
            allocations = ThreadActivityCounters::allocations();
            locks = ThreadActivityCounters::mutexLocks();
        });
    audioThread.join();

    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (locks, 0);
    // The flagged changes still reach the link, from the message thread.
    EXPECT_TRUE (pumpUntil ([&] { return ! entryFor (*hub, member->getInstanceId()).elevation.getValue().isVoid(); }));
}
