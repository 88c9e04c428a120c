// The state blob that real processors save and restore, and what a restore announces on a real
// loopback link, seen by a test peer that has joined the instance's hub.

#include "tests/link/LinkTestSupport.h"

#include "engine/ParameterIds.h"
#include "engine/SorvelAudioProcessor.h"
#include "engine/StateProperties.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <thread>

using namespace LinkTesting;

namespace
{
// Read as little-endian because writeInt writes little-endian: the number 0x21324356 goes out
// again as the bytes V, C, 2, ! in that order.
const auto magic = juce::ByteOrder::littleEndianInt ("VC2!");
// Ends in a space, not a line break. The byte-for-byte test compares against this text, so the
// space counts.
const juce::String declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";

// The byte count leaves out the string's terminator, so the block holds text alone and
// blobWithHeader adds the closing zero byte itself.
juce::MemoryBlock utf8 (const juce::String& text) { return { text.toRawUTF8(), text.getNumBytesAsUTF8() }; }

// The bytes of a blob as a host stores them: magic, length field, text, a zero byte.
juce::MemoryBlock blobWithHeader (juce::uint32 magicNumber, juce::uint32 lengthField, const juce::MemoryBlock& text)
{
    juce::MemoryOutputStream out;
    out.writeInt ((int) magicNumber);
    out.writeInt ((int) lengthField);
    // Streaming a MemoryBlock writes its raw bytes without a size of its own. lengthField is
    // therefore the one length in the blob, and a test may let it disagree with the text.
    out << text;
    out.writeByte (0);
    return out.getMemoryBlock();
}

// Builds a well-formed blob around any XML text. The length field counts UTF-8 bytes, not
// characters, and leaves out the closing zero, so a text of n bytes gives a blob of n + 9.
juce::MemoryBlock blobOf (const juce::String& xml)
{
    const auto text = declaration + xml;
    return blobWithHeader (magic, (juce::uint32) text.getNumBytesAsUTF8(), utf8 (text));
}

juce::MemoryBlock save (SorvelAudioProcessor& processor)
{
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    return blob;
}

void restore (SorvelAudioProcessor& processor, const juce::MemoryBlock& blob)
{
    processor.setStateInformation (blob.getData(), (int) blob.getSize());
}

// Skips the 8 header bytes (magic and length) and drops the closing zero: a blob of 109 bytes
// holds 100 bytes of text, 109 - 9. The result is null when the text does not parse, so callers
// check it before using it.
std::unique_ptr<juce::XmlElement> savedRoot (SorvelAudioProcessor& processor)
{
    const auto blob = save (processor);
    return juce::parseXML (
        juce::String::fromUTF8 (static_cast<const char*> (blob.getData()) + 8, (int) blob.getSize() - 9));
}

// Returns the value as the text that was stored, so a test sees how a number was written. An entry
// that exists without a value attribute gives an empty string, which differs from the "(missing)"
// of an absent entry.
juce::String storedParameter (const juce::XmlElement& root, const char* id)
{
    for (auto* child : root.getChildIterator())
        if (child->getStringAttribute ("id") == id)
            return child->getStringAttribute ("value");

    return "(missing)";
}

// Filled by position, as in { 30.0f, -20.0f, 60.0f } for azimuth, elevation and width.
struct Degrees
{
    float azimuth, elevation, width;
};

// Makes three separate changes on whichever thread calls it. Tests run it on a std::thread to act
// as automation, and directly to act as a change on the message thread.
void setDirection (SorvelAudioProcessor& processor, const Degrees& degrees)
{
    setDegrees (processor, ParameterIds::azimuth, degrees.azimuth);
    setDegrees (processor, ParameterIds::elevation, degrees.elevation);
    setDegrees (processor, ParameterIds::width, degrees.width);
}

// Compares without a tolerance, so a value that comes back even slightly rounded fails.
void expectDirection (SorvelAudioProcessor& processor, const Degrees& degrees)
{
    EXPECT_EQ (processor.getParameterValue (ParameterIds::azimuth), degrees.azimuth);
    EXPECT_EQ (processor.getParameterValue (ParameterIds::elevation), degrees.elevation);
    EXPECT_EQ (processor.getParameterValue (ParameterIds::width), degrees.width);
}

// Filled by position: { 300, 200, 640, 480, true } is an open overlay at (300, 200), 640 wide and
// 480 high.
struct Geometry
{
    int x, y, width, height;
    bool open;
};

// The overlay as the processor holds it, and the same five values as its state tree holds them.
void expectOverlay (SorvelAudioProcessor& processor, const Geometry& expected)
{
    const auto& overlay = processor.overlayState;
    EXPECT_EQ ((int) overlay.screenX.getValue(), expected.x);
    EXPECT_EQ ((int) overlay.screenY.getValue(), expected.y);
    EXPECT_EQ ((int) overlay.width.getValue(), expected.width);
    EXPECT_EQ ((int) overlay.height.getValue(), expected.height);
    EXPECT_EQ ((bool) overlay.open.getValue(), expected.open);

    // Checking both places catches a restore that updates one and forgets the other. A property
    // the tree lacks casts to 0 or false, the same as one stored with that value.
    const auto& state = processor.parameters.state;
    EXPECT_EQ ((int) state.getProperty (StateProperties::overlayScreenPosX), expected.x);
    EXPECT_EQ ((int) state.getProperty (StateProperties::overlayScreenPosY), expected.y);
    EXPECT_EQ ((int) state.getProperty (StateProperties::overlayWidth), expected.width);
    EXPECT_EQ ((int) state.getProperty (StateProperties::overlayHeight), expected.height);
    EXPECT_EQ ((bool) state.getProperty (StateProperties::overlayOpen), expected.open);
}

// How many of the messages announce the marker colour given.
long withColour (const std::vector<juce::String>& messages, const juce::String& colour)
{
    // The leading " TrackColour " makes the match cover the whole last field: looking for "336699"
    // does not count a message that ends in "TrackColour 80336699".
    return std::count_if (messages.begin(),
                          messages.end(),
                          [&] (const juce::String& message) { return message.endsWith (" TrackColour " + colour); });
}

// True for a fresh instance and false once a blob with readable XML has been restored, even one
// whose root tag is foreign. Tests use it to tell a restore that ran from one that was rejected.
bool isFirstLoad (SorvelAudioProcessor& processor)
{
    return (bool) processor.parameters.state.getProperty (StateProperties::isFirstLoad);
}

class StatePersistence : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, so no test goes on with a port
        // that some other program answers.
        ASSERT_TRUE (isLinkPortFree()) << "Port " << linkPort
                                       << " on 127.0.0.1 is held by another program; the state tests need it free.";
    }

    void TearDown() override
    {
        // The peer leaves before the instance it is connected to is destroyed. The pumping
        // afterwards gives work still queued on the message thread time to run before the next
        // test starts.
        peer.close();
        instances.clear();
        pumpFor (50);
    }

    // Instances are held through unique_ptr, so the returned reference stays valid while the
    // vector grows. It dangles after instances.clear(), which several tests call at the end of
    // each case.
    SorvelAudioProcessor& addInstance()
    {
        instances.push_back (std::make_unique<SorvelAudioProcessor>());
        return *instances.back();
    }

    // The blob of an instance set up by the test, which is gone again before the test goes on, so
    // that nothing it sends reaches the test's peer.
    juce::MemoryBlock savedFrom (const std::function<void (SorvelAudioProcessor&)>& setUp)
    {
        // The blob is complete before the local source is destroyed at the end of this function,
        // and it owns its bytes, so nothing in it refers back to the source.
        SorvelAudioProcessor source;
        setUp (source);
        return save (source);
    }

    // An instance that is the hub of the link and lists itself, joined by the test's peer. What
    // the peer received while joining is dropped.
    SorvelAudioProcessor& linkedInstance()
    {
        auto& instance = addInstance();
        // EXPECT rather than ASSERT, because a function that returns a value cannot use the fatal
        // macros. A failed join is reported here and the test still runs on.
        EXPECT_TRUE (peer.connect());
        peer.send ("NewConnection peer");
        // Waits for both ends: the instance must list itself and the peer, and the peer must have
        // got its own NewConnection back. Waiting for one alone could let a late joining message
        // slip into what the test counts.
        EXPECT_TRUE (pumpUntil (watched,
                                [&]
                                {
                                    const auto ids = sourceIds (instance);
                                    return ids.contains (instance.getInstanceId()) && ids.contains ("peer")
                                           && ! peer.withKeyword ("NewConnection peer").empty();
                                }));
        settle();
        return instance;
    }

    // Lets every message already under way arrive, then forgets them.
    void settle()
    {
        // The order matters: pumping lets messages be sent, polling moves what has arrived into
        // the peer's list, and clearing then empties that list. Clearing before the poll would
        // leave the old messages to turn up later.
        pumpFor (100);
        watched.poll();
        peer.clearReceived();
    }

    // Polls first, so the result includes what has just arrived. The sender's id follows the
    // keyword in these messages, which keeps out those of other senders. Nothing is removed, so a
    // test can wait on this and then call it again for the full list.
    std::vector<juce::String> sentBy (const SorvelAudioProcessor& instance, const char* keyword)
    {
        watched.poll();
        return peer.withKeyword (juce::String (keyword) + " " + instance.getInstanceId());
    }

    FramedSocket peer;
    // Holds the address of peer, so peer must outlive it. Declared after peer, it is destroyed
    // before it.
    const Watched watched { { &peer } };
    std::vector<std::unique_ptr<SorvelAudioProcessor>> instances;
};

TEST_F (StatePersistence, AFreshInstanceSavesItsDefaultsByteForByte)
{
    auto& instance = addInstance();
    const auto blob = save (instance);

    // Parameters nobody has set are saved with an id and no value attribute. The order of the
    // attributes is part of the expected bytes, so adding or moving a state property changes this
    // text.
    const juce::String text =
        declaration
        + "<HalvaneParams topDownView=\"0\" isFirstLoad=\"1\" overlayScreenPosX=\"100\" overlayScreenPosY=\"100\" "
          "overlayWidth=\"500\" overlayHeight=\"250\" overlayOpen=\"0\" hasCustomColour=\"0\" "
          "customOverlayColour=\"0\">"
          "<PARAM id=\"azimuth\"/><PARAM id=\"elevation\"/><PARAM id=\"width\"/></HalvaneParams>";
    // Built by hand rather than with blobWithHeader, so the helper and the processor cannot agree
    // on a wrong layout unnoticed.
    juce::MemoryOutputStream expected;
    expected.write ("VC2!", 4);
    expected.writeInt ((int) text.getNumBytesAsUTF8());
    expected << text;
    expected.writeByte (0);

    // The text is compared before the whole blob, because a difference in text is far easier to
    // read in the failure output than one in raw bytes.
    EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (blob.getData()) + 8, (int) blob.getSize() - 9), text);
    ASSERT_EQ (blob, expected.getMemoryBlock());
    // The length field sits at offset 4 and counts the text alone: the blob's size less 4 bytes of
    // magic, 4 of length and 1 closing zero.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (static_cast<const char*> (blob.getData()) + 4), blob.getSize() - 9);
    EXPECT_EQ (blob[blob.getSize() - 1], 0);
}

// The default blob names its parameters without values, so this checks that a missing value means
// the default. A restore that passed over such entries would leave 30, -20 and 60 in place.
TEST_F (StatePersistence, ADefaultBlobPutsChangedParametersBackToTheirDefaults)
{
    const auto defaults = savedFrom ([] (SorvelAudioProcessor&) {});
    auto& instance = addInstance();
    setDirection (instance, { 30.0f, -20.0f, 60.0f });

    restore (instance, defaults);
    expectDirection (instance, { 0.0f, 0.0f, 0.0f });
}

// The parameter tree copies values into its own tree only on a timer; no timer runs here between
// the change and the save.
TEST_F (StatePersistence, ASaveRightAfterAChangeHoldsTheNewValue)
{
    struct Case
    {
        const char* name;
        // The two flags choose the thread for the change and for the save separately; false means
        // the message thread, where the test itself runs.
        bool changedOffTheMessageThread, savedOnAHostThread;
    };

    const Case cases[] = {
        { "a change and a save on the message thread", false, false },
        { "automation off the message thread, saved on the message thread", true, false },
        { "a change on the message thread, saved on a host thread", false, true },
    };

    for (const auto& each : cases)
    {
        SCOPED_TRACE (each.name);
        auto& instance = addInstance();

        // join returns once the change is complete, yet the message loop has not run since, so a
        // timer on it cannot have copied the value into the tree. The save has to fetch it.
        if (each.changedOffTheMessageThread)
            std::thread ([&] { setDirection (instance, { 42.5f, -7.5f, 90.0f }); }).join();
        else
            setDirection (instance, { 42.5f, -7.5f, 90.0f });

        std::unique_ptr<juce::XmlElement> root;

        if (each.savedOnAHostThread)
            EXPECT_TRUE (LinkedInstanceTools::onHostThread ([&] { root = savedRoot (instance); }));
        else
            root = savedRoot (instance);

        ASSERT_NE (root, nullptr);
        // Compared as text, so the stored form matters too: 90 degrees must be written as "90.0",
        // not "90".
        EXPECT_EQ (storedParameter (*root, ParameterIds::azimuth), "42.5");
        EXPECT_EQ (storedParameter (*root, ParameterIds::elevation), "-7.5");
        EXPECT_EQ (storedParameter (*root, ParameterIds::width), "90.0");
        // Removes this case's instance, so the next one does not start with another instance on
        // the link.
        instances.clear();
    }
}

TEST_F (StatePersistence, ARestoreAppliesTheStoredOverlayAndColourAndAnnouncesThemOnce)
{
    const auto blob = savedFrom (
        [] (SorvelAudioProcessor& source)
        {
            setDirection (source, { 30.0f, -20.0f, 60.0f });
            source.setOverlayPosition ({ 300, 200 }, false);
            source.setOverlaySize (640, 480, false);
            source.setOverlayOpen (true, false);
            source.setMarkerColour (juce::Colour (0x80336699));
        });

    auto& target = linkedInstance();
    const auto id = target.getInstanceId();
    const auto listed = sourceIds (target);
    // Starts from values that differ from the blob's, such as azimuth 90 against 30, so the checks
    // below cannot pass on a restore that did nothing. settle then drops the announcements these
    // changes caused.
    setDirection (target, { 90.0f, 10.0f, 0.0f });
    settle();

    restore (target, blob);

    // Checked without any pumping in between: the overlay, parameters and colour must be in place
    // when the restore returns, not after a later tick.
    expectOverlay (target, { 300, 200, 640, 480, true });
    expectDirection (target, { 30.0f, -20.0f, 60.0f });
    EXPECT_TRUE (target.hasCustomMarkerColour());
    EXPECT_EQ (target.getMarkerColour(), juce::Colour (0x80336699));
    EXPECT_EQ (target.parameters.state.getProperty (StateProperties::customOverlayColour).toString(), "80336699");
    EXPECT_EQ (target.ownSource.colour.toString(), "80336699");
    EXPECT_FALSE (isFirstLoad (target));

    // A restore leaves the link's own business alone.
    EXPECT_EQ (target.overlayState.ownerId.toString(), "none");
    EXPECT_EQ (sourceIds (target), listed);
    EXPECT_EQ (target.trackColour, 0u);

    // Waiting for the first Overlay message shows that one was sent; the further 100 ms gives a
    // duplicate time to arrive, and the comparison with a list of one would then fail.
    ASSERT_TRUE (pumpUntil (watched, [&] { return ! sentBy (target, "Overlay").empty(); }));
    pumpFor (100);
    EXPECT_EQ (sentBy (target, "Overlay"), std::vector<juce::String> { "Overlay " + id + " 1 300 200 640 480" });
    // Restored parameters may announce the source as well, so the number of messages is left open.
    // What must hold is that the last one carries the full restored state and that a single one
    // carries the new colour. The two spaces after TrackName enclose an empty name.
    const auto announced = sentBy (target, "SourceProperties");
    ASSERT_FALSE (announced.empty());
    EXPECT_EQ (announced.back(),
               "SourceProperties " + id + " " + id + " 30.0 -20.0 60.0 TrackName  TrackColour 80336699");
    EXPECT_EQ (withColour (announced, "80336699"), 1);
}

// Re-applying the colour sets the parameters from the instance's own source; they must end at the
// restored values whichever thread restores, also when automation has just moved a parameter and
// its publication still waits for the message thread's next tick.
enum class RestoreCall
{
    onTheMessageThread,
    onAHostThread,
    // Azimuth alone is moved off the message thread, and the restore follows on the message thread
    // before it has had a tick.
    rightAfterAutomation,
};

// GoogleTest builds a new fixture for each parameter value, so every way of restoring gets its own
// instance, peer, SetUp and TearDown.
class CustomColourRestore : public StatePersistence, public ::testing::WithParamInterface<RestoreCall>
{
};

TEST_P (CustomColourRestore, LeavesTheParametersAtTheRestoredValues)
{
    const Degrees restored { 30.0f, -20.0f, 60.0f };
    const auto blob = savedFrom (
        [&] (SorvelAudioProcessor& source)
        {
            setDirection (source, restored);
            source.setMarkerColour (juce::Colour (0x80336699));
        });

    auto& target = linkedInstance();
    const auto id = target.getInstanceId();
    // All three values differ from the restored ones, so any parameter set back from an outdated
    // source shows up in the checks.
    setDirection (target, { 90.0f, 10.0f, 120.0f });
    settle();

    switch (GetParam())
    {
        case RestoreCall::onTheMessageThread:
            restore (target, blob);
            break;
        case RestoreCall::onAHostThread:
            EXPECT_TRUE (LinkedInstanceTools::onHostThread ([&] { restore (target, blob); }));
            break;
        case RestoreCall::rightAfterAutomation:
            // Automation sets azimuth to 30, the very value in the blob, so restoring it changes
            // nothing in the processor while the instance's own source may still say 90.
            // Re-applying the colour from that source unrefreshed would pull azimuth back to 90.
            std::thread ([&] { setDegrees (target, ParameterIds::azimuth, restored.azimuth); }).join();
            restore (target, blob);
            break;
    }

    expectDirection (target, restored);
    // The own source must match as well, because re-applying the colour reads the parameters from
    // it.
    EXPECT_EQ ((double) target.ownSource.azimuth.getValue(), 30.0);
    EXPECT_EQ ((double) target.ownSource.elevation.getValue(), -20.0);
    EXPECT_EQ ((double) target.ownSource.width.getValue(), 60.0);

    const auto announced = "SourceProperties " + id + " " + id + " 30.0 -20.0 60.0 TrackName  TrackColour 80336699";
    // Looks through all the messages instead of comparing the last or counting them, since the
    // announcements may be grouped differently depending on the thread that restores.
    EXPECT_TRUE (pumpUntil (watched,
                            [&]
                            {
                                const auto sent = sentBy (target, "SourceProperties");
                                return std::find (sent.begin(), sent.end(), announced) != sent.end();
                            }));

    // Later ticks publish nothing that moves the parameters again.
    pumpFor (100);
    expectDirection (target, restored);
}

// The lambda supplies the last part of each test's name, as in
// FromEveryCaller/CustomColourRestore.LeavesTheParametersAtTheRestoredValues/OnAHostThread.
// GoogleTest wants these names unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P (FromEveryCaller,
                          CustomColourRestore,
                          ::testing::Values (RestoreCall::onTheMessageThread,
                                             RestoreCall::onAHostThread,
                                             RestoreCall::rightAfterAutomation),
                          [] (const ::testing::TestParamInfo<RestoreCall>& call)
                          {
                              switch (call.param)
                              {
                                  case RestoreCall::onTheMessageThread:
                                      return "OnTheMessageThread";
                                  case RestoreCall::onAHostThread:
                                      return "OnAHostThread";
                                  case RestoreCall::rightAfterAutomation:
                                      return "RightAfterAutomation";
                              }

                              // Each enumerator has returned above, so this is reached only by a
                              // value outside the enum. A new enumerator needs its own case, or
                              // its test gets an empty name.
                              return "";
                          });

TEST_F (StatePersistence, TheRootTagIsMatchedWithoutRegardToCase)
{
    for (const juce::String tag : { "HalvaneParams", "halvaneparams", "HALVANEPARAMS" })
    {
        SCOPED_TRACE (tag);
        auto& instance = addInstance();
        restore (instance,
                 blobOf ("<" + tag + " overlayWidth=\"640\"><PARAM id=\"azimuth\" value=\"45\"/></" + tag + ">"));

        EXPECT_EQ (instance.getParameterValue (ParameterIds::azimuth), 45.0f);
        EXPECT_EQ ((int) instance.overlayState.width.getValue(), 640);

        // The restored tree keeps the stored tag's case, and the next save writes it so.
        const auto root = savedRoot (instance);
        ASSERT_NE (root, nullptr);
        EXPECT_EQ (root->getTagName(), tag);

        // By now the tree itself may carry a tag such as "halvaneparams", so this restore checks
        // the match in the other direction: a differently cased tag in the processor against the
        // usual one in the blob.
        restore (instance, blobOf ("<HalvaneParams><PARAM id=\"azimuth\" value=\"-45\"/></HalvaneParams>"));
        EXPECT_EQ (instance.getParameterValue (ParameterIds::azimuth), -45.0f);
        instances.clear();
    }
}

// A foreign tree is not taken over, but the restore still clears isFirstLoad and announces the
// overlay, both with the values the instance already had.
TEST_F (StatePersistence, AForeignRootTagLeavesTheTreeButTheRestStillRuns)
{
    struct Case
    {
        const char* name;
        const char* xml;
        // The blob's hasCustomColour decides whether the colour is applied again, although the
        // blob's own colour is ignored: in the first case ff00ff00 is announced once more, never
        // ff0000ff.
        bool colourAnnounced;
    };

    const Case cases[] = {
        { "with geometry and colour attributes",
          "<OtherParams overlayScreenPosX=\"999\" overlayWidth=\"1\" overlayOpen=\"1\" hasCustomColour=\"1\" "
          "customOverlayColour=\"ff0000ff\" isFirstLoad=\"1\"><PARAM id=\"azimuth\" value=\"90\"/></OtherParams>",
          true },
        { "without them", "<OtherParams><PARAM id=\"azimuth\" value=\"90\"/></OtherParams>", false },
    };

    for (const auto& each : cases)
    {
        SCOPED_TRACE (each.name);
        auto& target = linkedInstance();
        const auto id = target.getInstanceId();
        setDegrees (target, ParameterIds::azimuth, 20.0f);
        target.setOverlayPosition ({ 10, 20 }, false);
        target.setOverlaySize (300, 200, false);
        target.setMarkerColour (juce::Colour (0xff00ff00));
        settle();

        restore (target, blobOf (each.xml));

        EXPECT_EQ (target.parameters.state.getType().toString(), "HalvaneParams");
        EXPECT_EQ (target.getParameterValue (ParameterIds::azimuth), 20.0f);
        expectOverlay (target, { 10, 20, 300, 200, false });
        EXPECT_EQ (target.getMarkerColour(), juce::Colour (0xff00ff00));
        EXPECT_FALSE (isFirstLoad (target));

        ASSERT_TRUE (pumpUntil (watched, [&] { return ! sentBy (target, "Overlay").empty(); }));
        pumpFor (100);
        // The overlay announced is the instance's own, closed at (10, 20) and 300 x 200; the
        // blob's 999, 1 and open flag must not appear.
        EXPECT_EQ (sentBy (target, "Overlay"), std::vector<juce::String> { "Overlay " + id + " 0 10 20 300 200" });
        EXPECT_EQ (withColour (sentBy (target, "SourceProperties"), "ff00ff00"), each.colourAnnounced ? 1 : 0);

        // The hub and its peer must be gone before the next case, whose new instance has to become
        // the hub on the same port.
        peer.close();
        instances.clear();
        pumpFor (50);
    }
}

// Once geometry is present, the blob supplies all five values and those it lacks become 0 or false
// instead of keeping their old ones: overlayScreenPosY of -50 with overlayOpen gives { 0, -50, 0,
// 0, true }. overlayOpen by itself does not count as geometry, so the overlay stays closed at its
// defaults.
TEST_F (StatePersistence, TheOverlayComesFromTheStoredTreeOnlyWhenItCarriesGeometry)
{
    struct Case
    {
        const char* attributes;
        // Numbers are read leniently: 499.9 is cut to 499, "12x" gives 12, "abc" and "nan" give 0,
        // and 1e40 is held at the largest int. Negative sizes pass through unchanged, and "open"
        // does not read as true.
        Geometry expected;
    };

    // The instance starts closed at (100, 100), 500 x 250.
    const Case cases[] = {
        { "overlayScreenPosX=\"300\" overlayScreenPosY=\"200\" overlayWidth=\"640\" overlayHeight=\"480\" "
          "overlayOpen=\"1\"",
          { 300, 200, 640, 480, true } },
        { "overlayWidth=\"499.9\" overlayHeight=\"-20\"", { 0, 0, 499, -20, false } },
        { "overlayScreenPosY=\"-50\" overlayOpen=\"1\"", { 0, -50, 0, 0, true } },
        { "overlayScreenPosX=\"abc\" overlayScreenPosY=\"12x\" overlayWidth=\"nan\" overlayHeight=\"1e40\" "
          "overlayOpen=\"open\"",
          { 0, 12, 0, std::numeric_limits<int>::max(), false } },
        { "overlayOpen=\"1\"", { 100, 100, 500, 250, false } },
        { "", { 100, 100, 500, 250, false } },
    };

    for (const auto& each : cases)
    {
        SCOPED_TRACE (each.attributes);
        auto& instance = addInstance();
        restore (instance, blobOf ("<HalvaneParams " + juce::String (each.attributes) + "/>"));
        expectOverlay (instance, each.expected);
        instances.clear();
    }
}

// The canonical form is lower-case hex without leading zeros: FF8800FF becomes ff8800ff and
// 00336699 becomes 336699, both in the state tree and in the announcement.
TEST_F (StatePersistence, AStoredCustomColourIsReappliedInItsCanonicalForm)
{
    struct Case
    {
        const char* attributes;
        // hasCustomColour alone decides this. With the flag set but no colour text, the instance
        // counts as having a custom colour, its marker colour reads 0 and no source is announced.
        bool custom;
        juce::uint32 markerColour;
        const char* announcedColour; // nullptr: no "SourceProperties" at all
    };

    // No track colour has been reported, so the marker colour without a custom one is 0.
    const Case cases[] = {
        { "hasCustomColour=\"1\" customOverlayColour=\"FF8800FF\"", true, 0xff8800ff, "ff8800ff" },
        { "hasCustomColour=\"1\" customOverlayColour=\"00336699\"", true, 0x00336699, "336699" },
        { "hasCustomColour=\"0\" customOverlayColour=\"ff8800ff\"", false, 0, nullptr },
        { "customOverlayColour=\"ff8800ff\"", false, 0, nullptr },
        { "hasCustomColour=\"1\"", true, 0, nullptr },
        { "", false, 0, nullptr },
    };

    for (const auto& each : cases)
    {
        SCOPED_TRACE (each.attributes);
        auto& target = linkedInstance();

        // JUCE's parameter tree tells its listeners of the first value set on each parameter even
        // when it is unchanged, and re-applying the colour sets all three. Once they have been set,
        // as in any session, only the colour's own announcement goes out.
        setDirection (target, { 0.0f, 0.0f, 0.0f });
        settle();

        restore (target, blobOf ("<HalvaneParams " + juce::String (each.attributes) + "/>"));

        EXPECT_EQ (target.hasCustomMarkerColour(), each.custom);
        EXPECT_EQ (target.getMarkerColour().getARGB(), each.markerColour);

        // Every case announces the overlay, so its arrival shows that the restore's messages are
        // coming through. Only after that and the extra 100 ms does an empty SourceProperties list
        // mean that none was sent.
        ASSERT_TRUE (pumpUntil (watched, [&] { return ! sentBy (target, "Overlay").empty(); }));
        pumpFor (100);
        const auto announced = sentBy (target, "SourceProperties");

        if (each.announcedColour == nullptr)
        {
            EXPECT_TRUE (announced.empty());
        }
        else
        {
            EXPECT_EQ (target.parameters.state.getProperty (StateProperties::customOverlayColour).toString(),
                       each.announcedColour);
            EXPECT_EQ (announced.size(), 1u);
            EXPECT_EQ (withColour (announced, each.announcedColour), 1);
        }

        peer.close();
        instances.clear();
        pumpFor (50);
    }
}

TEST_F (StatePersistence, BlobsWithoutReadableXmlChangeNothingAndSendNothing)
{
    const auto text =
        declaration + "<HalvaneParams overlayWidth=\"640\"><PARAM id=\"azimuth\" value=\"45\"/></HalvaneParams>";
    const auto length = (juce::uint32) text.getNumBytesAsUTF8();
    const auto valid = blobWithHeader (magic, length, utf8 (text));
    auto notUtf8 = utf8 (text);
    // The length given for this blob is length + 1, so the stray byte lies inside the counted
    // text. It opens a two-byte sequence that nothing completes.
    notUtf8.append ("\xd2", 1);
    // UTF-8 that JUCE's own check lets through, of which every save would lose a byte.
    const auto withBytesInTagName = [] (const char* bytes)
    {
        // Assembled in a std::string, which keeps the bytes as they are. They land inside the tag
        // name, between P and AM. For instance, c0 ad spells U+002D, which needs one byte, and f4
        // 90 80 80 spells U+110000, one past the last character.
        const auto xml = std::string ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <HalvaneParams><P") + bytes
                         + "AM id=\"azimuth\" value=\"45\"/></HalvaneParams>";
        return blobWithHeader (magic, (juce::uint32) xml.size(), juce::MemoryBlock (xml.data(), xml.size()));
    };

    struct Case
    {
        const char* name;
        juce::MemoryBlock blob;
    };

    // The first cases break the header, the later ones the text. A length with its top bit set is
    // negative as a signed int, 11 is the byte count of "hello world", and the blob cut in half
    // still states its full length.
    const Case cases[] = {
        { "empty", {} },
        { "the magic number alone", juce::MemoryBlock ("VC2!", 4) },
        { "8 bytes", juce::MemoryBlock (valid.getData(), 8) },
        { "another magic number", blobWithHeader (juce::ByteOrder::littleEndianInt ("VC1!"), length, utf8 (text)) },
        { "a length of 0", blobWithHeader (magic, 0, utf8 (text)) },
        { "a length with its top bit set", blobWithHeader (magic, 0x80000000u | length, utf8 (text)) },
        { "a length of -1", blobWithHeader (magic, 0xffffffffu, utf8 (text)) },
        { "no text", blobWithHeader (magic, 1, {}) },
        { "text that is not XML", blobWithHeader (magic, 11, utf8 ("hello world")) },
        { "XML followed by a byte that is not UTF-8", blobWithHeader (magic, length + 1, notUtf8) },
        { "XML cut short", juce::MemoryBlock (valid.getData(), valid.getSize() / 2) },
        { "a character in a longer form than it needs", withBytesInTagName ("\xc0\xad") },
        { "a surrogate half", withBytesInTagName ("\xed\xa0\x80") },
        { "a character beyond U+10FFFF", withBytesInTagName ("\xf4\x90\x80\x80") },
        // Well-formed, but never written by a save, and more than JUCE's XML parser can be trusted
        // with: it would loop for ever on the first, and expand the second's entities.
        { "a processing instruction inside the element",
          blobOf (
              "<HalvaneParams overlayWidth=\"640\"><?pi?>text<PARAM id=\"azimuth\" value=\"45\"/></HalvaneParams>") },
        { "a document type declaration",
          blobOf ("<!DOCTYPE HalvaneParams [<!ENTITY w \"640\">]><HalvaneParams overlayWidth=\"&w;\"/>") },
        // The parser reads past the end of the text on a character reference left open.
        { "an unterminated character reference", blobOf ("<HalvaneParams overlayWidth=\"640\">&#x") },
        { "an unknown entity", blobOf ("<HalvaneParams overlayWidth=\"640\">&<a>&#x;</HalvaneParams>") },
    };

    // One target serves all the cases, so each must leave it exactly as it was. Its values differ
    // from both the defaults and the blobs' contents, which exposes a reset as well as a partial
    // restore.
    auto& target = linkedInstance();
    setDirection (target, { 20.0f, -10.0f, 30.0f });
    target.setOverlayPosition ({ 10, 20 }, false);
    target.setOverlaySize (300, 200, false);
    target.setOverlayOpen (true, false);
    target.setMarkerColour (juce::Colour (0xff00ff00));
    settle();
    const auto before = save (target);

    for (const auto& each : cases)
    {
        SCOPED_TRACE (each.name);
        restore (target, each.blob);

        // Comparing whole saves also covers properties that have no check of their own below.
        EXPECT_EQ (save (target), before);
        expectOverlay (target, { 10, 20, 300, 200, true });
        expectDirection (target, { 20.0f, -10.0f, 30.0f });
        EXPECT_TRUE (isFirstLoad (target));
        // Silence cannot be waited for, so a message sent by mistake gets 50 ms to arrive. front()
        // is evaluated only when the check fails, and then the list is not empty.
        pumpFor (50);
        watched.poll();
        EXPECT_TRUE (peer.received.empty()) << peer.received.front();
    }
}

TEST_F (StatePersistence, ALengthBeyondTheDataReadsTheBytesThatArePresent)
{
    const auto text =
        declaration + "<HalvaneParams overlayWidth=\"640\"><PARAM id=\"azimuth\" value=\"45\"/></HalvaneParams>";
    // The header claims 1000 bytes more than exist, so the restore has to limit the length to the
    // data it was handed. The XML itself is whole, unlike that of the blob cut short in the test
    // above.
    const auto blob = blobWithHeader (magic, (juce::uint32) text.getNumBytesAsUTF8() + 1000, utf8 (text));

    for (const auto size : { blob.getSize(), blob.getSize() - 1 })
    {
        SCOPED_TRACE (size == blob.getSize() ? "with the zero byte" : "without the zero byte");
        auto& instance = addInstance();
        // Calls the processor directly because the size passed may be one less than the block's,
        // which leaves out the closing zero byte.
        instance.setStateInformation (blob.getData(), (int) size);

        EXPECT_EQ (instance.getParameterValue (ParameterIds::azimuth), 45.0f);
        EXPECT_EQ ((int) instance.overlayState.width.getValue(), 640);
        EXPECT_FALSE (isFirstLoad (instance));
        instances.clear();
    }
}

TEST_F (StatePersistence, StoredParameterValuesThatAreNotNumbersLeaveTheAudioFinite)
{
    auto& instance = addInstance();
    // Starts away from the defaults, so an azimuth and width of 0 afterwards come from the
    // restore.
    setDirection (instance, { 30.0f, -20.0f, 60.0f });

    restore (instance,
             blobOf ("<HalvaneParams><PARAM id=\"azimuth\" value=\"nan\"/><PARAM id=\"elevation\" value=\"inf\"/>"
                     "<PARAM id=\"width\" value=\"-NaN\" value=\"nan\"/></HalvaneParams>"));

    // NaN counts as missing, so the parameter takes its default; infinity is limited to the range.
    expectDirection (instance, { 0.0f, 90.0f, 0.0f });

    constexpr int frames = 64;
    instance.prepareToPlay (48000.0, frames);
    juce::AudioBuffer<float> buffer (4, frames);
    juce::MidiBuffer midi;

    // The second block runs on whatever state the first left in the processor, so a bad value that
    // is carried over shows up too.
    for (int block = 0; block < 2; ++block)
    {
        // processBlock writes its output into the same buffer, so the input is filled in again for
        // each block.
        for (int channel = 0; channel < 4; ++channel)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), 0.5f, frames);

        instance.processBlock (buffer, midi);

        for (int channel = 0; channel < 4; ++channel)
            for (int k = 0; k < frames; ++k)
                ASSERT_TRUE (std::isfinite (buffer.getSample (channel, k)))
                    << "channel " << channel << ", sample " << k;
    }
}
} // namespace
