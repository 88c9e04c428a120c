// Three processes, each running one instance of the plug-in's own code (halvane_linked_instance),
// on one link. The process that owns the overlay is killed, as a crashed host dies: it never
// releases the overlay, and the others must free it themselves.

#include "HostProcess.h"

#include "tests/support/LinkedInstanceTools.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
const std::string instancePath = HALVANE_LINKED_INSTANCE_PATH;

// Generous: the processes may share a loaded machine with other test programs.
constexpr int deadlineMilliseconds = 10000;

bool waitFor (const std::function<bool()>& condition, int timeoutMilliseconds = deadlineMilliseconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMilliseconds);

    while (! condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;

        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }

    return true;
}

// The first field of a command's data line, or empty text when the command failed.
std::string ask (HostProcess& process, const std::string& command, const std::string& key)
{
    const auto reply = process.send (command);
    const auto fields = reply.find (key);
    return reply.ok && ! fields.empty() ? fields.front() : std::string();
}

struct Instance
{
    std::unique_ptr<HostProcess> process;
    std::string id;

    std::string owner() const { return ask (*process, "owner", "owner"); }
    bool isHub() const { return ask (*process, "hub", "hub") == "1"; }
    bool lists (const std::string& other) const { return process->send ("listed " + other).ok; }
    double listedAzimuth (const std::string& other) const
    {
        return std::atof (ask (*process, "listed " + other, "azimuth").c_str());
    }
    void claim() const { EXPECT_TRUE (process->send ("claim").ok); }
};

class OverlayOwnerAcrossProcesses : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (LinkedInstanceTools::isLinkPortFree())
            << "Port 2037 on 127.0.0.1 is held by another program; these tests need it free.";

        // One after another, so that the first is the hub.
        for (int i = 0; i < 3; ++i)
        {
            Instance instance;
            instance.process = std::make_unique<HostProcess> (instancePath, "");
            ASSERT_EQ (instance.process->startError(), "");
            instance.id = ask (*instance.process, "id", "id");
            ASSERT_FALSE (instance.id.empty());
            instances.push_back (std::move (instance));
            ASSERT_TRUE (waitFor ([&] { return everyoneListsEveryone(); })) << "instance " << i << " did not join";
        }

        ASSERT_TRUE (instances[0].isHub());
    }

    bool everyoneListsEveryone() const
    {
        for (const auto& instance : instances)
            for (const auto& other : instances)
                if (instance.process != nullptr && other.process != nullptr && ! instance.lists (other.id))
                    return false;

        return true;
    }

    // Every instance still running reads this owner.
    bool everyOwnerIs (const std::string& expected) const
    {
        for (const auto& instance : instances)
            if (instance.process != nullptr && instance.owner() != expected)
                return false;

        return true;
    }

    // The owner claims and every instance learns of it; then its process dies with SIGKILL.
    void claimThenKill (Instance& owner)
    {
        owner.claim();
        ASSERT_TRUE (waitFor ([&] { return everyOwnerIs (owner.id); })) << "the claim was not accepted";

        const auto killed = std::chrono::steady_clock::now();
        owner.process->crash();
        owner.process.reset();

        ASSERT_TRUE (waitFor ([&] { return everyOwnerIs ("none"); })) << "the dead owner still owns the overlay";
        const auto freed =
            std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now() - killed).count();
        RecordProperty ("freedMilliseconds", (int) freed);
    }

    // A claim by an instance that speaks to the hub, once no owner is left.
    void nextClaimSucceeds (const Instance& claimant)
    {
        claimant.claim();
        EXPECT_TRUE (waitFor ([&] { return everyOwnerIs (claimant.id); })) << "the next claim was refused";
    }

    std::vector<Instance> instances;
};

TEST_F (OverlayOwnerAcrossProcesses, AKilledMemberThatOwnedTheOverlayFreesIt)
{
    claimThenKill (instances[1]);
    ASSERT_FALSE (HasFailure());
    EXPECT_TRUE (waitFor ([&] { return ! instances[0].lists (instances[1].id); }));
    nextClaimSucceeds (instances[2]);
}

TEST_F (OverlayOwnerAcrossProcesses, AKilledHubThatOwnedTheOverlayFreesIt)
{
    claimThenKill (instances[0]);
    ASSERT_FALSE (HasFailure());

    // One of the two survivors becomes the hub; the other claims through it.
    ASSERT_TRUE (waitFor ([&] { return instances[1].isHub() != instances[2].isHub(); })) << "no new hub";
    auto& newHub = instances[1].isHub() ? instances[1] : instances[2];
    auto& claimant = instances[1].isHub() ? instances[2] : instances[1];

    // The claimant speaks to the new hub once a change of its own comes through it. One sent
    // before it has joined the new hub is lost, so it goes out again until one arrives. Once one
    // has, the hub's copy may still move (the greeting of the rejoin hands the claimant an older
    // copy back, which it announces), so arriving once is what counts.
    double degrees = 0.0;
    const auto changeArrived = [&] { return newHub.listedAzimuth (claimant.id) == degrees; };
    bool linked = false;

    for (int attempt = 0; attempt < 40 && ! linked; ++attempt)
    {
        degrees += 0.5;
        EXPECT_TRUE (claimant.process->send ("azimuth " + std::to_string (degrees)).ok);
        linked = waitFor (changeArrived, 250);
    }

    ASSERT_TRUE (linked) << "the claimant is not linked to the new hub";
    nextClaimSucceeds (claimant);
}
} // namespace
