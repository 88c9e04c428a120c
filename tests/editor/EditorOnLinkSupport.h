#pragma once

#include "tests/link/LinkTestSupport.h"
#include "ui/SorvelAudioProcessorEditor.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace EditorTesting
{
// One instance, linked to a hub that is this test: everything the instance sends arrives here,
// and nothing else decides the overlay's owner.
class EditorOnLinkTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    void openEditor();
    bool pumpUntil (const std::function<bool()>& condition, int timeoutMilliseconds = 5000);

    // What the instance has sent, in order.
    std::vector<juce::String>& fromInstance();

    // Sends one message after everything the instance has sent so far, by the same route, and
    // waits for it: what arrived before it is all the instance had sent until then. The marker
    // itself is taken out of fromInstance().
    bool sendMarkerAndWait();

    // The hub settles the owner, and the instance takes it without question.
    void announceOwner (const juce::String& owner);

    // Delivers every message posted so far, the Value listeners' included.
    static void deliverPendingMessages();

    LinkTesting::FakeHub hub;
    std::unique_ptr<SorvelAudioProcessor> processor;
    std::unique_ptr<SorvelAudioProcessorEditor> editor;
    juce::String id;

private:
    int markers = 0;
};
} // namespace EditorTesting
