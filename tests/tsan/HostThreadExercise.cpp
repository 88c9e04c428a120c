// Runs instances the way the Linux VST3 client does, for ThreadSanitizer to watch: the host builds,
// describes and destroys them on a thread of its own while the message thread delivers the link's
// callbacks, and the audio thread processes blocks and moves a parameter every block.

#include "engine/ParameterIds.h"
#include "engine/SorvelAudioProcessor.h"
#include "tests/support/LinkedInstanceTools.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace LinkedInstanceTools;

// Each instance's link and list, for failure messages: ids shortened to their first 6 digits.
std::string describeLinks (const Instances& instances)
{
    juce::String text;

    for (auto& instance : instances)
    {
        text << instance->getInstanceId().substring (0, 6) << (instance->connectionManager.isHub() ? " hub" : " member")
             << (instance->connectionManager.isClientConnected() ? ", connected:" : ", unconnected:");

        for (auto* entry : instance->sourceList)
            text << " " << entry->id.toString().substring (0, 6);

        text << "\n";
    }

    return text.toStdString();
}

int numberOfHubs (const Instances& instances)
{
    int hubs = 0;

    for (auto& instance : instances)
        hubs += instance->connectionManager.isHub() ? 1 : 0;

    return hubs;
}

class HostThreadExercise : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (isLinkPortFree())
            << "Port 2037 on 127.0.0.1 is held by another program; these tests need it free.";
    }
};
} // namespace

TEST_F (HostThreadExercise, InstancesBuiltDescribedAndDestroyedOnAHostThreadStayLinked)
{
    Instances instances;
    onHostThread (
        [&]
        {
            for (int i = 0; i < 3; ++i)
                instances.push_back (std::make_unique<SorvelAudioProcessor>());
        });
    ASSERT_TRUE (pumpUntil ([&] { return everyListHoldsExactly (instances); })) << describeLinks (instances);

    const auto movedId = instances[1]->getInstanceId();
    const auto describedId = instances[2]->getInstanceId();

    onHostThread (
        [&]
        {
            setDegrees (*instances[1], ParameterIds::azimuth, 30.0f);
            juce::AudioProcessor::TrackProperties track;
            track.name = "Strings";
            instances[2]->updateTrackProperties (track);
        });
    ASSERT_TRUE (pumpUntil (
        [&]
        {
            auto* moved = entryFor (*instances[0], movedId);
            auto* described = entryFor (*instances[0], describedId);
            return moved != nullptr && described != nullptr && (double) moved->azimuth.getValue() == 30.0
                   && described->trackName.toString() == "Strings";
        }));

    // The hub goes first, so the other two elect a new one.
    onHostThread ([&] { instances.erase (instances.begin()); });
    EXPECT_TRUE (pumpUntil ([&] { return everyListHoldsExactly (instances) && numberOfHubs (instances) == 1; }))
        << describeLinks (instances);

    onHostThread ([&] { instances.clear(); });
}

TEST_F (HostThreadExercise, TheHubDestroyedWhileTheLinkIsStillFormingLeavesTheOthersLinked)
{
    for (int round = 0; round < 10; ++round)
    {
        Instances instances;
        onHostThread (
            [&]
            {
                for (int i = 0; i < 3; ++i)
                    instances.push_back (std::make_unique<SorvelAudioProcessor>());

                // Before the message thread has delivered a single greeting.
                instances.erase (instances.begin());
            });
        EXPECT_TRUE (pumpUntil ([&] { return everyListHoldsExactly (instances) && numberOfHubs (instances) == 1; }))
            << "round " << round << "\n"
            << describeLinks (instances);

        onHostThread ([&] { instances.clear(); });
    }
}

TEST_F (HostThreadExercise, AutomationOnTheAudioThreadWhileInstancesJoinAndLeave)
{
    Instances automated;
    onHostThread (
        [&]
        {
            automated.push_back (std::make_unique<SorvelAudioProcessor>());
            automated.front()->prepareToPlay (48000.0, 64);
        });
    ASSERT_TRUE (pumpUntil ([&] { return everyListHoldsExactly (automated); }));

    auto& processor = *automated.front();
    const float finalAzimuth = 90.0f;
    std::atomic<bool> playing { true };

    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> block (4, 64);
            juce::MidiBuffer midi;

            for (int n = 0; playing; ++n)
            {
                setDegrees (processor, ParameterIds::azimuth, (float) (n % 360) - 180.0f);
                setDegrees (processor, ParameterIds::width, (float) (n % 180));
                block.clear();
                processor.processBlock (block, midi);
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            }

            setDegrees (processor, ParameterIds::azimuth, finalAzimuth);
            processor.processBlock (block, midi);
        });

    for (int round = 0; round < 3; ++round)
    {
        Instances visitors;
        onHostThread ([&] { visitors.push_back (std::make_unique<SorvelAudioProcessor>()); });
        EXPECT_TRUE (pumpUntil (
            [&] {
                return entryFor (processor, visitors[0]->getInstanceId()) != nullptr
                       && visitors[0]->sourceList.size() == 2;
            }));
        onHostThread ([&] { visitors.clear(); });
        EXPECT_TRUE (pumpUntil ([&] { return processor.sourceList.size() == 1; }));
    }

    playing = false;
    audio.join();

    // A newcomer's greeting carries the automated instance's latest published values.
    Instances newcomer;
    onHostThread ([&] { newcomer.push_back (std::make_unique<SorvelAudioProcessor>()); });
    EXPECT_TRUE (pumpUntil (
        [&]
        {
            auto* entry = entryFor (*newcomer[0], processor.getInstanceId());
            return entry != nullptr && (double) entry->azimuth.getValue() == (double) finalAzimuth;
        }));

    onHostThread (
        [&]
        {
            newcomer.clear();
            automated.clear();
        });
}

namespace
{
// The parameter tree's timer interval while its values keep changing (JUCE's own figure).
constexpr int busyTimerMilliseconds = 20;

// Makes each of the parameter tree's flushes into the state tree take a while on the message
// thread, so that a destruction on another thread meets one under way.

class SlowStateTreeListener : public juce::ValueTree::Listener
{
public:
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override
    {
        ++calls;
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }

    std::atomic<int> calls { 0 };
};
} // namespace

TEST_F (HostThreadExercise, InstancesDestroyedOnAHostThreadWhileTheParameterTreeFlushesItsValues)
{
    SlowStateTreeListener slowFlush;

    for (int round = 0; round < 40; ++round)
    {
        Instances instances;
        onHostThread ([&] { instances.push_back (std::make_unique<SorvelAudioProcessor>()); });
        auto& processor = *instances.front();
        processor.parameters.state.addListener (&slowFlush);

        // Automation on a thread of its own keeps the parameter tree's timer at its busy pace.
        std::atomic<bool> automating { true };
        std::thread automation (
            [&]
            {
                for (int n = 0; automating; ++n)
                {
                    setDegrees (processor, ParameterIds::azimuth, (float) (n % 360) - 180.0f);
                    std::this_thread::sleep_for (std::chrono::milliseconds (1));
                }
            });

        const int callsBefore = slowFlush.calls;
        EXPECT_TRUE (pumpUntil ([&] { return slowFlush.calls >= callsBefore + 3; })) << "round " << round;

        // The host destroys the instance with its last change still to be flushed, while the
        // message thread is busy: the parameter tree's timer falls due before the destructor has
        // the message thread to itself, and its flush comes as soon as the message thread is free.
        onHostThread (
            [&]
            {
                automating = false;
                automation.join();
                setDegrees (processor, ParameterIds::azimuth, 90.5f);

                juce::WaitableEvent messageThreadBusy;
                juce::MessageManager::callAsync (
                    [&messageThreadBusy]
                    {
                        messageThreadBusy.signal();
                        std::this_thread::sleep_for (std::chrono::milliseconds (4 * busyTimerMilliseconds));
                    });
                messageThreadBusy.wait();
                instances.clear();
            });
    }
}
