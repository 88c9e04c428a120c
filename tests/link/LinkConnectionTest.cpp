// Link connections against hand-driven peers on real loopback sockets. One on its own: messages
// that arrive together reach the message thread one at a time and in order, and output held
// back for one write keeps the same order and the same bound as output queued for the writer.
// Several in one process, which share one reader thread: a peer that stops half-way through a
// frame keeps no other connection's frames from arriving, and its frame arrives whole once the
// rest of it does.

#include "LinkTestSupport.h"

#include "link/LinkConnection.h"
#include "link/LinkFrames.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

using namespace LinkTesting;

namespace
{
// Writes down every callback as it comes; disconnects itself on one message if asked to.
class RecordingConnection : public LinkConnection
{
public:
    ~RecordingConnection() override { disconnect(); }

    void connectionMade() override { events.push_back ("made"); }
    void connectionLost() override { events.push_back ("lost"); }

    void messageReceived (const juce::MemoryBlock& message) override
    {
        events.push_back (message.toString());

        if (message.toString() == disconnectOn)
            disconnect();
    }

    std::vector<juce::String> events;
    juce::String disconnectOn;
};

juce::MemoryBlock payload (const juce::String& text) { return { text.toRawUTF8(), text.getNumBytesAsUTF8() }; }

class LinkConnectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (isLinkPortFree()) << "port 2037 on 127.0.0.1 is held by another program";
        ASSERT_TRUE (peerSide.listen());
        ASSERT_TRUE (connection.connectToSocket ("127.0.0.1", linkPort, 1000));
        ASSERT_TRUE (pumpUntil (watched(), [&] { return ! peerSide.clients.empty() && ! connection.events.empty(); }));
        ASSERT_EQ (connection.events, std::vector<juce::String> { "made" });
    }

    void TearDown() override
    {
        connection.disconnect();
        peerSide.closeAll();
    }

    Watched watched() { return { {}, &peerSide }; }
    FramedSocket& peer() { return *peerSide.clients.front(); }

    // Everything the message thread was handed before now has been delivered once this returns.
    void deliverEverythingQueued()
    {
        std::atomic<bool> marker { false };
        juce::MessageManager::callAsync ([&] { marker = true; });
        ASSERT_TRUE (pumpUntil (watched(), [&] { return marker.load(); }));
    }

    FakeHub peerSide;
    RecordingConnection connection;
};

std::vector<juce::String> numbered (const char* prefix, int first, int last)
{
    std::vector<juce::String> texts;

    for (int i = first; i <= last; ++i)
        texts.push_back (prefix + juce::String (i));

    return texts;
}

// A second connection beside the fixture's, with a peer of its own on the same hand-driven side.
class TwoLinkConnectionsTest : public LinkConnectionTest
{
protected:
    void SetUp() override
    {
        LinkConnectionTest::SetUp();
        ASSERT_TRUE (other.connectToSocket ("127.0.0.1", linkPort, 1000));
        ASSERT_TRUE (pumpUntil (watched(), [&] { return peerSide.clients.size() == 2 && ! other.events.empty(); }));
        ASSERT_EQ (other.events, std::vector<juce::String> { "made" });
    }

    void TearDown() override
    {
        other.disconnect();
        LinkConnectionTest::TearDown();
    }

    FramedSocket& otherPeer() { return *peerSide.clients[1]; }

    // Each frame reaches the other connection before its peer sends the next.
    void expectOtherReceivesEachInTurn (const juce::String& prefix, int count)
    {
        for (const auto& text : numbered (prefix.toRawUTF8(), 1, count))
        {
            otherPeer().send (text);
            ASSERT_TRUE (pumpUntil (
                watched(),
                [&] { return other.events.back() == text; },
                30000))
                << "the other connection was held up before " << text;
        }
    }

    RecordingConnection other;
};
} // namespace

TEST_F (LinkConnectionTest, MessagesArrivingTogetherAreDeliveredInOrderAndNoneAfterADisconnect)
{
    // All in one write, so that the reader finds them together.
    const auto texts = numbered ("m", 1, 300);
    juce::MemoryOutputStream together;

    for (const auto& text : texts)
        together << frame (text);

    connection.disconnectOn = "m200";
    peer().sendRaw (together.getData(), together.getDataSize());

    ASSERT_TRUE (pumpUntil (watched(), [&] { return connection.events.back() == "m200"; }));
    deliverEverythingQueued();

    auto expected = std::vector<juce::String> { "made" };
    expected.insert (expected.end(), texts.begin(), texts.begin() + 200);
    EXPECT_EQ (connection.events, expected);
    EXPECT_FALSE (connection.isConnected());
}

TEST_F (LinkConnectionTest, HeldOutputKeepsItsPlaceInTheStream)
{
    ASSERT_TRUE (connection.sendMessage (payload ("before")));
    connection.holdOutput();

    for (const auto& text : numbered ("held", 1, 100))
        ASSERT_TRUE (connection.sendMessage (payload (text)));

    connection.releaseOutput();
    ASSERT_TRUE (connection.sendMessage (payload ("after")));

    auto expected = std::vector<juce::String> { "before" };

    for (const auto& text : numbered ("held", 1, 100))
        expected.push_back (text);

    expected.push_back ("after");
    ASSERT_TRUE (pumpUntil (watched(), [&] { return peer().received.size() >= expected.size(); }));
    EXPECT_EQ (peer().received, expected);
}

TEST_F (LinkConnectionTest, HeldOutputBeyondTheBoundDropsTheConnection)
{
    // Held output reaches no socket from the sender, so at least what the bound allows is taken;
    // a writer thread still busy with earlier output may pass a few held frames on meanwhile.
    const juce::String text = juce::String::repeatedString ("x", 1000);
    const auto frameBytes = LinkFrames::headerBytes + (size_t) text.length();
    const auto bound = LinkConnection::maxPendingOutputBytes / frameBytes * frameBytes;
    size_t taken = 0;

    connection.holdOutput();

    while (connection.sendMessage (payload (text)) && taken <= 4 * bound)
        taken += frameBytes;

    EXPECT_GE (taken, bound);
    EXPECT_LE (taken, 2 * bound) << "held output was not bounded";
    EXPECT_FALSE (connection.isConnected());
    EXPECT_FALSE (connection.sendMessage (payload (text)));
    ASSERT_TRUE (pumpUntil (watched(), [&] { return connection.events.back() == "lost"; }));
    connection.releaseOutput();
}

TEST_F (TwoLinkConnectionsTest, APeerStoppedInsideAFrameHoldsUpNoOtherConnection)
{
    const auto text = juce::String::repeatedString ("held", 2500);
    const auto whole = frame (text);
    const auto* bytes = static_cast<const char*> (whole.getData());

    // The peer stops inside the header, half-way through the payload and one byte short of the
    // end, and each time stays connected while the other connection's peer sends frames.
    const size_t stops[] = { 3, LinkFrames::headerBytes + (size_t) text.length() / 2, whole.getSize() - 1 };
    size_t sent = 0;

    for (const auto stop : stops)
    {
        SCOPED_TRACE ("stopped after " + std::to_string (stop) + " bytes");
        peer().sendRaw (bytes + sent, stop - sent);
        sent = stop;
        expectOtherReceivesEachInTurn ("after" + juce::String (stop) + "-", 20);
        EXPECT_EQ (connection.events, std::vector<juce::String> { "made" }) << "part of a frame was delivered";
    }

    // The rest of the frame, and one more behind it: both arrive, the first whole.
    peer().sendRaw (bytes + sent, whole.getSize() - sent);
    peer().send ("next");
    ASSERT_TRUE (pumpUntil (watched(), [&] { return connection.events.back() == "next"; }));
    EXPECT_EQ (connection.events, (std::vector<juce::String> { "made", text, "next" }));
    EXPECT_TRUE (connection.isConnected());
    EXPECT_TRUE (other.isConnected());
}
