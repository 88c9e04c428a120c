// The link's transport against peers that break the frame protocol or stop reading: the frame
// reader on its own, then hostile peers on a real loopback socket against a hub and a member in
// this process.

#include "LinkTestFixture.h"

#include "link/LinkConnection.h"
#include "link/LinkFrames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace LinkTesting;

namespace
{
constexpr juce::uint32 wrongMagic = 0x2cb49ef2u;

// What a hostile peer would have the hub take and pass on, were it ever delivered.
const juce::String evilText = "SourceProperties hostile hostile 1 2 3 TrackName evil TrackColour 0";

std::string header (juce::uint32 magic, juce::uint32 length)
{
    const juce::uint32 fields[] = { juce::ByteOrder::swapIfBigEndian (magic),
                                    juce::ByteOrder::swapIfBigEndian (length) };
    return std::string (reinterpret_cast<const char*> (fields), sizeof (fields));
}

std::string framed (const juce::String& text)
{
    return header (LinkFrames::magic, (juce::uint32) text.getNumBytesAsUTF8()) + text.toStdString();
}

// The payload of exactly the cap: a "SourceProperties" whose track name fills it up.
juce::String messageOfExactlyTheCap (const juce::String& id)
{
    const auto start = "SourceProperties " + id + " " + id + " 1.0 2.0 3.0 TrackName ";
    const juce::String end = " TrackColour ff00ff00";
    const auto nameBytes =
        (int) LinkFrames::maxPayloadBytes - (int) (start.getNumBytesAsUTF8() + end.getNumBytesAsUTF8());
    return start + juce::String::repeatedString ("n", nameBytes) + end;
}

size_t residentBytes()
{
    std::ifstream statm ("/proc/self/statm");
    size_t pages = 0, residentPages = 0;
    statm >> pages >> residentPages;
    return residentPages * (size_t) sysconf (_SC_PAGESIZE);
}

// Generous against allocator noise, and far below what one announced length once cost. Under a
// sanitizer every new thread's stack also has shadow memory of its own.
#if defined(__has_feature)
    #if __has_feature(thread_sanitizer) || __has_feature(address_sanitizer)
        #define HALVANE_SHADOW_MEMORY 1
    #endif
#endif

#if defined(HALVANE_SHADOW_MEMORY)
constexpr size_t residentGrowthAllowance = 64 * 1024 * 1024;
#else
constexpr size_t residentGrowthAllowance = 8 * 1024 * 1024;
#endif

struct ReadCase
{
    const char* name;
    std::string bytes;
    std::vector<std::string> frames;
    bool broken;
    bool endsBetweenFrames;
};

std::vector<ReadCase> readCases()
{
    const std::string cap (LinkFrames::maxPayloadBytes, 'c');
    return {
        { "two frames", framed ("ab") + framed ("c"), { "ab", "c" }, false, true },
        { "exactly the cap", header (LinkFrames::magic, (juce::uint32) cap.size()) + cap, { cap }, false, true },
        { "cap + 1", header (LinkFrames::magic, (juce::uint32) cap.size() + 1) + cap + "c", {}, true, false },
        { "0x7fffffff", header (LinkFrames::magic, 0x7fffffffu) + "abc", {}, true, false },
        { "0xffffffff", header (LinkFrames::magic, 0xffffffffu) + "abc", {}, true, false },
        { "zero", header (LinkFrames::magic, 0) + framed ("after"), {}, true, false },
        { "wrong magic", header (wrongMagic, 2) + "ab", {}, true, false },
        { "a frame, then a wrong magic",
          framed ("ok") + header (wrongMagic, 2) + "ab" + framed ("no"),
          { "ok" },
          true,
          false },
        { "a header alone", header (LinkFrames::magic, 10), {}, false, false },
        { "a payload cut short", header (LinkFrames::magic, 10) + "abcd", {}, false, false },
    };
}
} // namespace

TEST (LinkFrameReader, CutsFramesWithoutTrustingTheAnnouncedLength)
{
    for (const auto& testCase : readCases())
    {
        // Whole, and one byte at a time as the slowest peer would send it.
        for (const size_t chunk : { testCase.bytes.size(), (size_t) 1 })
        {
            SCOPED_TRACE (std::string (testCase.name) + ", chunks of " + std::to_string (chunk));
            LinkFrameReader reader;
            std::vector<std::string> frames;
            size_t mostHeld = 0;

            for (size_t at = 0; at < testCase.bytes.size(); at += chunk)
            {
                reader.append (testCase.bytes.data() + at,
                               std::min (chunk, testCase.bytes.size() - at),
                               [&] (juce::MemoryBlock&& frame)
                               { frames.emplace_back (static_cast<const char*> (frame.getData()), frame.getSize()); });
                mostHeld = std::max (mostHeld, reader.bytesHeld());
            }

            EXPECT_EQ (frames, testCase.frames);
            EXPECT_EQ (reader.isBroken(), testCase.broken);
            EXPECT_EQ (reader.bytesHeld() == 0, testCase.endsBetweenFrames);

            // Never more than what has arrived of one frame.
            EXPECT_LE (mostHeld,
                       std::min (testCase.bytes.size(), LinkFrames::headerBytes + LinkFrames::maxPayloadBytes));
        }
    }
}

namespace
{
struct HostileCase
{
    const char* name;
    std::string bytes;
    bool peerCloses; // otherwise the hub must close the connection
};

std::vector<HostileCase> hostileCases()
{
    const auto text = evilText.toStdString();
    const auto length = (juce::uint32) text.size();
    const auto cap = (juce::uint32) LinkFrames::maxPayloadBytes;
    return {
        { "announces 0x7fffffff", header (LinkFrames::magic, 0x7fffffffu) + text, false },
        { "announces 0xffffffff", header (LinkFrames::magic, 0xffffffffu) + text, false },
        { "announces the cap + 1", header (LinkFrames::magic, cap + 1) + text, false },
        { "announces exactly the cap, sends less and closes", header (LinkFrames::magic, cap) + text, true },
        { "announces zero", header (LinkFrames::magic, 0) + framed (evilText), false },
        { "wrong magic", header (wrongMagic, length) + text, false },
        { "a header, then a close", header (LinkFrames::magic, length), true },
        { "a payload cut short", header (LinkFrames::magic, length) + text.substr (0, text.size() - 5), true },
    };
}

class LinkTransport : public LinkTest
{
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        startHubAndMember();
        watcher = joinPeer ("watcher");
    }

    // Hostile peers announce themselves first (joinPeer), so that the hub names them when their
    // connection goes. Here the hub has dropped the connection and announced the departure as
    // for any lost one, and passed on nothing that the peer sent after its announcement.
    void expectDroppedWithoutDelivery (const juce::String& id)
    {
        const auto departure = "RemoveInstance " + id;
        EXPECT_TRUE (
            pumpUntil (Watched { { watcher.get() } }, [&] { return ! watcher->withKeyword (departure).empty(); }))
            << "the hub did not drop the connection";

        for (const auto& message : watcher->received)
        {
            EXPECT_FALSE (message.contains ("evil")) << message;

            if (message == departure)
                break;
        }

        EXPECT_TRUE (pumpUntil (Watched { { watcher.get() } },
                                [&]
                                { return ! sourceIds (*hub).contains (id) && ! sourceIds (*member).contains (id); }))
            << "an instance still lists the departed peer";
    }

    // A record of the watcher's own comes back through the hub and reaches the member.
    void expectStillRelaying()
    {
        const auto name = "mark" + juce::String (++marks);
        watcher->send ("SourceProperties watcher watcher 1 2 3 TrackName " + name + " TrackColour 0");
        EXPECT_TRUE (pumpUntil (Watched { { watcher.get() } },
                                [&]
                                {
                                    return entryFor (*member, "watcher").trackName.toString() == name
                                           && ! watcher->received.empty() && watcher->received.back().contains (name);
                                }))
            << "the link stopped relaying";
    }

    std::unique_ptr<FramedSocket> watcher;
    int marks = 0;
};
} // namespace

TEST_F (LinkTransport, HostileFramesCloseTheirConnectionAndDeliverNothing)
{
    const auto residentAtStart = residentBytes();

    for (const auto& testCase : hostileCases())
    {
        SCOPED_TRACE (testCase.name);
        watcher->clearReceived();
        auto hostile = joinPeer ("hostile");
        hostile->sendRaw (testCase.bytes.data(), testCase.bytes.size());

        if (testCase.peerCloses)
            hostile->close();

        expectDroppedWithoutDelivery ("hostile");

        if (! testCase.peerCloses)
        {
            EXPECT_TRUE (pumpUntil (Watched { { hostile.get() } }, [&] { return ! hostile->isConnected(); }))
                << "the hub left the hostile connection open";
        }

        EXPECT_LT (residentBytes(), residentAtStart + residentGrowthAllowance);
        expectStillRelaying();
        EXPECT_TRUE (everyListIs ({ hub->getInstanceId(), member->getInstanceId(), "watcher" }, { { watcher.get() } }));
    }
}

TEST_F (LinkTransport, AFrameOfExactlyTheCapIsDeliveredAndOneByteMoreIsNot)
{
    auto large = joinPeer ("large");
    const auto message = messageOfExactlyTheCap ("large");
    ASSERT_EQ (message.getNumBytesAsUTF8(), LinkFrames::maxPayloadBytes);
    large->send (message);

    ASSERT_TRUE (pumpUntil (Watched { { watcher.get(), large.get() } },
                            [&] { return entryFor (*member, "large").trackName.toString().length() > 60000; }));
    EXPECT_TRUE (large->isConnected());
    EXPECT_TRUE (watcher->withKeyword ("RemoveInstance large").empty());

    // One byte more is no message of this system: the sender does not even queue it.
    SourceProperties tooLong;
    tooLong.id = hub->getInstanceId();
    tooLong.trackName = juce::String::repeatedString ("n", (int) LinkFrames::maxPayloadBytes);
    hub->connectionManager.sendSourceProperties (tooLong);
    expectStillRelaying();
    EXPECT_TRUE (watcher->withKeyword ("RemoveInstance large").empty());
    EXPECT_TRUE (large->isConnected());
}

TEST_F (LinkTransport, TwelveConnectionsAnnouncingTwoGigabytesLeaveTheHubSmallAndRelaying)
{
    const auto residentAtStart = residentBytes();
    std::vector<std::unique_ptr<FramedSocket>> hostiles;

    for (int i = 0; i < 12; ++i)
        hostiles.push_back (joinPeer ("hostile" + juce::String (i)));

    // A header, a few bytes and a close: what once had the hub take 2 GB for each.
    const auto bytes = header (LinkFrames::magic, 0x7fffffffu) + evilText.toStdString();

    for (auto& hostile : hostiles)
    {
        hostile->sendRaw (bytes.data(), bytes.size());
        hostile->close();
    }

    for (int i = 0; i < 12; ++i)
        expectDroppedWithoutDelivery ("hostile" + juce::String (i));

    const auto growth = (long long) residentBytes() - (long long) residentAtStart;
    RecordProperty ("residentGrowthBytes", std::to_string (growth));
    EXPECT_LT (growth, (long long) residentGrowthAllowance);
    expectStillRelaying();
}

TEST_F (LinkTransport, APeerThatStopsReadingIsDroppedWithoutHoldingUpTheHub)
{
    // The stalled peer announces itself and then never reads again.
    auto stalled = joinPeer ("stalled");

    // Far more than the sockets and the bounded queue together hold. Each change is written
    // without waiting for any peer; the watcher reads as it goes, and so does the member.
    constexpr int changes = 100000;

    for (int i = 1; i <= changes; ++i)
    {
        hub->setOverlaySize (i, 300, true);

        if (i % 1000 == 0)
        {
            watcher->poll();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        }
    }

    expectDroppedWithoutDelivery ("stalled");

    const auto hubId = hub->getInstanceId();
    const auto last = "Overlay " + hubId + " 0 100 100 " + juce::String (changes) + " 300";
    ASSERT_TRUE (pumpUntil (Watched { { watcher.get() } },
                            [&] { return (int) member->overlayState.width.getValue() == changes; }));
    ASSERT_TRUE (pumpUntil (Watched { { watcher.get() } },
                            [&] { return ! watcher->received.empty() && watcher->received.back() == last; }));

    // The reading peer got every change, in order.
    int expectedWidth = 1;

    for (const auto& message : watcher->withKeyword ("Overlay " + hubId))
        if (message.startsWith ("Overlay " + hubId + " 0 100 100 " + juce::String (expectedWidth) + " "))
            ++expectedWidth;

    EXPECT_EQ (expectedWidth, changes + 1);

    // The link goes on: a new instance joins and everyone lists it.
    auto& newcomer = addInstance();
    EXPECT_TRUE (everyListIs ({ hub->getInstanceId(), member->getInstanceId(), newcomer.getInstanceId(), "watcher" },
                              { { watcher.get() } }));
}
