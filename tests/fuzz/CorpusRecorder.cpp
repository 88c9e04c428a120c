// Records the fuzz targets' seed corpora from real processors.
//
// link/: every kind of message exactly as the instances write it, captured off the wire in two
// rounds. First a recording hub holds the port and one processor joins it as a member, so that
// what a member sends is caught as the hub side receives it: its announcement, its properties
// before and after its parameters are set, a drag of another instance's source, an overlay claim,
// the owner's overlay changes, the release, and its goodbye. Then a real hub with two members
// greets a recording client, which catches the greeting as every client receives it. The ids are
// random; each is written as a fixed alias, and the instance that the fuzzer's processor plays
// (the dragged one, and the member that never set anything) as the fuzzer's placeholder for its
// own id. Messages of one exchange are joined with the fuzzer's separator.
//
// state/: what getStateInformation writes, fresh and after each kind of change it keeps, and the
// last of these damaged in each way that a restore must absorb.
//
// Usage: halvane_fuzz_corpus_recorder <corpus directory>   (port 2037 must be free)

#include "engine/ParameterIds.h"
#include "engine/SorvelAudioProcessor.h"
#include "tests/support/LinkedInstanceTools.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace
{
using LinkedInstanceTools::entryFor;
using LinkedInstanceTools::setDegrees;

const juce::String selfAlias = "00000000000040008000000000005e1f";
const juce::String hubAlias = "000000000000400080000000000000a1";
const juce::String memberAlias = "000000000000400080000000000000b2";

[[noreturn]] void fail (const juce::String& reason)
{
    std::fprintf (stderr, "%s\n", reason.toRawUTF8());
    std::exit (1);
}

void awaitOrFail (const std::function<bool()>& condition, const char* what)
{
    if (! LinkedInstanceTools::pumpUntil (condition))
        fail (juce::String ("Timed out waiting for ") + what);
}

void pumpFor (int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }

bool lists (const SorvelAudioProcessor& processor, const juce::String& id)
{
    return entryFor (processor, id) != nullptr;
}

// One end of a connection that keeps every message it receives.
class RecordingConnection : public juce::InterprocessConnection
{
public:
    ~RecordingConnection() override { disconnect(); }

    void connectionMade() override {}
    void connectionLost() override {}
    void messageReceived (const juce::MemoryBlock& message) override { received.push_back (message); }

    void sendText (const juce::String& text)
    {
        sendMessage (juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()));
    }

    // The next message not yet taken, waiting for it if need be.
    juce::MemoryBlock next()
    {
        awaitOrFail ([this] { return received.size() > taken; }, "the next message");
        return received[taken++];
    }

    std::vector<juce::MemoryBlock> received;
    size_t taken = 0;
};

// Holds the link's port in place of a hub and records what its clients send.
class RecordingHub : public juce::InterprocessConnectionServer
{
public:
    ~RecordingHub() override
    {
        stop();
        connections.clear();
    }

    RecordingConnection* firstConnection()
    {
        const juce::ScopedLock lock (connectionsLock);
        return connections.getFirst();
    }

protected:
    juce::InterprocessConnection* createConnectionObject() override
    {
        const juce::ScopedLock lock (connectionsLock);
        return connections.add (new RecordingConnection());
    }

private:
    juce::CriticalSection connectionsLock;
    juce::OwnedArray<RecordingConnection> connections;
};

juce::File createdDirectory (const juce::File& directory)
{
    if (! directory.createDirectory())
        fail ("Cannot create " + directory.getFullPathName());

    return directory;
}

void writeFile (const juce::File& file, const juce::MemoryBlock& bytes)
{
    if (! file.replaceWithData (bytes.getData(), bytes.getSize()))
        fail ("Cannot write " + file.getFullPathName());
}

class Corpus
{
public:
    explicit Corpus (const juce::File& directoryToUse) : directory (directoryToUse) {}

    void alias (const juce::String& id, const juce::String& replacement) { aliases[id] = replacement; }

    void write (const juce::String& name, const std::vector<juce::MemoryBlock>& messages)
    {
        juce::MemoryOutputStream bytes;

        for (size_t i = 0; i < messages.size(); ++i)
        {
            if (i > 0)
                bytes.writeByte ((char) 0xff);

            auto text = messages[i].toString();

            for (const auto& [id, replacement] : aliases)
                text = text.replace (id, replacement);

            bytes << text;
        }

        writeFile (directory.getChildFile (name), bytes.getMemoryBlock());
    }

private:
    juce::File directory;
    std::map<juce::String, juce::String> aliases;
};

// What one member sends, as the hub side receives it.
void recordMember (Corpus& corpus)
{
    RecordingHub hub;

    if (! hub.beginWaitingForSocket (InterPluginManager::port, InterPluginManager::address))
        fail ("Port 2037 on 127.0.0.1 is held by another program.");

    auto member = std::make_unique<SorvelAudioProcessor>();
    const auto memberId = member->getInstanceId();
    const auto draggedId = juce::Uuid().toString();
    corpus.alias (memberId, memberAlias);
    corpus.alias (draggedId, selfAlias);

    awaitOrFail ([&] { return hub.firstConnection() != nullptr; }, "the member to connect");
    auto& link = *hub.firstConnection();
    std::vector<juce::MemoryBlock> session;

    const auto record = [&] (const char* name)
    {
        session.push_back (link.next());

        if (name != nullptr)
            corpus.write (name, { session.back() });
    };

    record ("new-connection");

    juce::AudioProcessor::TrackProperties track;
    track.name = "Lead  Vocal";
    track.colour = juce::Colour (0xff3366cc);
    member->updateTrackProperties (track);
    record ("source-properties-unset-angles");

    setDegrees (*member, ParameterIds::azimuth, 45.0f);
    record ("source-properties-partly-set");
    setDegrees (*member, ParameterIds::elevation, -12.5f);
    record (nullptr);
    setDegrees (*member, ParameterIds::width, 30.0f);
    record ("source-properties");

    member->setMarkerColour (juce::Colour (0xffe4a010));
    record ("source-properties-marker-colour");

    // The overlay's drag of another instance's source writes the new direction into that
    // instance's entry and sends the entry.
    link.sendText ("NewConnection " + draggedId);
    awaitOrFail ([&] { return lists (*member, draggedId); }, "the dragged instance's entry");
    auto* dragged = entryFor (*member, draggedId);
    dragged->azimuth = -37.5;
    dragged->elevation = 10.0;
    member->connectionManager.sendSourceProperties (*dragged);
    record ("source-properties-of-another-instance");

    member->requestOverlayIfFree();
    record ("overlay-owner-claim");

    link.sendText ("OverlayOwner " + memberId);
    awaitOrFail ([&] { return member->overlayState.ownerId.toString() == memberId; }, "the member to own the overlay");

    member->setOverlayOpen (true, true);
    record ("overlay");
    member->setOverlayPosition ({ 320, -40 }, true);
    record (nullptr);
    member->setOverlaySize (640, 360, true);
    record (nullptr);

    member->connectionManager.releaseOverlayOwnership();
    record ("overlay-owner-release");

    member.reset();
    record ("remove-instance");

    corpus.write ("member-session", session);
}

// The hub's greeting, as a client that has just connected receives it.
void recordGreeting (Corpus& corpus)
{
    auto hub = std::make_unique<SorvelAudioProcessor>();
    awaitOrFail ([&] { return hub->connectionManager.isHub() && lists (*hub, hub->getInstanceId()); }, "the hub");

    auto member = std::make_unique<SorvelAudioProcessor>();
    awaitOrFail ([&] { return lists (*hub, member->getInstanceId()) && lists (*member, member->getInstanceId()); },
                 "the member to join");

    setDegrees (*member, ParameterIds::azimuth, 45.0f);
    setDegrees (*member, ParameterIds::elevation, -12.5f);
    setDegrees (*member, ParameterIds::width, 30.0f);
    juce::AudioProcessor::TrackProperties track;
    track.name = "Pad";
    track.colour = juce::Colour (0xff8e44ad);
    member->updateTrackProperties (track);
    member->requestOverlayIfFree();
    awaitOrFail ([&] { return hub->overlayState.ownerId.toString() == member->getInstanceId(); }, "the overlay claim");
    member->setOverlayOpen (true, true);

    auto unset = std::make_unique<SorvelAudioProcessor>();
    awaitOrFail (
        [&]
        {
            auto* memberEntry = entryFor (*hub, member->getInstanceId());
            return memberEntry != nullptr && memberEntry->trackName.toString().isNotEmpty()
                   && (bool) hub->overlayState.open.getValue() && lists (*hub, unset->getInstanceId())
                   && lists (*unset, unset->getInstanceId());
        },
        "the link to settle");
    pumpFor (200);

    corpus.alias (hub->getInstanceId(), hubAlias);
    corpus.alias (member->getInstanceId(), memberAlias);
    corpus.alias (unset->getInstanceId(), selfAlias);

    RecordingConnection client;

    if (! client.connectToSocket (InterPluginManager::address, InterPluginManager::port, 500))
        fail ("Cannot connect to the hub.");

    // The overlay, its owner, every entry's announcement twice, and every entry's properties;
    // what the members answer to it follows and is left out.
    const size_t greetingLength = 2 + 3 * 3;
    std::vector<juce::MemoryBlock> greeting;

    while (greeting.size() < greetingLength)
        greeting.push_back (client.next());

    corpus.write ("greeting", greeting);
    corpus.write ("hub-overlay", { greeting.front() });
    corpus.write ("hub-overlay-owner", { greeting[1] });
    corpus.write ("greeting-source-properties-unset", { greeting.back() });

    client.disconnect();
    unset.reset();
    member.reset();
    hub.reset();
}
juce::MemoryBlock withLengthField (juce::MemoryBlock blob, juce::uint32 length)
{
    const auto field = juce::ByteOrder::swapIfBigEndian (length);
    blob.copyFrom (&field, 4, sizeof (field));
    return blob;
}

// The text in a blob of its own, framed as copyXmlToBinary frames it.
juce::MemoryBlock withText (const juce::String& text)
{
    juce::MemoryOutputStream blob;
    blob.write ("VC2!", 4);
    blob.writeInt ((int) text.getNumBytesAsUTF8());
    blob << text;
    blob.writeByte (0);
    return blob.getMemoryBlock();
}

// Each kind of damage that restoring must absorb, made from a blob the processor saved. (The empty
// blob needs no file: libFuzzer runs an empty input first of all.)
void recordDamagedState (const juce::File& directory, const juce::MemoryBlock& saved)
{
    const auto text =
        juce::String::fromUTF8 (static_cast<const char*> (saved.getData()) + 8, (int) saved.getSize() - 9);
    const auto length = (juce::uint32) text.getNumBytesAsUTF8();

    auto otherMagic = saved;
    otherMagic[3] = '?';

    // A lead byte with nothing behind it in place of the zero byte, which follows it instead.
    auto notUtf8 = withLengthField (saved, length + 1);
    notUtf8[notUtf8.getSize() - 1] = (char) 0xd2;
    notUtf8.append ("", 1);

    const auto element = text.fromFirstOccurrenceOf ("?> ", false, false);

    const std::pair<const char*, juce::MemoryBlock> damaged[] = {
        { "damaged-header-only", juce::MemoryBlock (saved.getData(), 8) },
        { "damaged-other-magic", otherMagic },
        { "damaged-length-zero", withLengthField (saved, 0) },
        { "damaged-length-negative", withLengthField (saved, 0x80000000u | length) },
        { "damaged-length-beyond-data", withLengthField (saved, length + 1000) },
        { "damaged-cut-short", juce::MemoryBlock (saved.getData(), saved.getSize() / 2) },
        { "damaged-not-xml", withText ("not XML at all") },
        { "damaged-not-utf8", notUtf8 },
        { "foreign-root-tag", withText (text.replace ("HalvaneParams", "OtherParams")) },
        { "root-tag-lower-case", withText (text.replace ("HalvaneParams", "halvaneparams")) },
        { "attributes-not-numbers",
          withText (text.replace ("overlayScreenPosX=\"", "overlayScreenPosX=\"x")
                        .replace ("overlayWidth=\"", "overlayWidth=\"nan")
                        .replace ("overlayHeight=\"", "overlayHeight=\"1e40")
                        .replace ("value=\"", "value=\"nan")) },
        // Well-formed XML that no save writes and JUCE's parser mishandles.
        { "processing-instruction-in-element", withText (text.replace ("><PARAM", "><?pi?>text<PARAM")) },
        { "document-type-declaration",
          withText ("<!DOCTYPE HalvaneParams [<!ENTITY w \"640\">]>"
                    + element.replace ("overlayWidth=\"640\"", "overlayWidth=\"&w;\"")) },
    };

    for (const auto& [name, blob] : damaged)
        writeFile (directory.getChildFile (name), blob);
}

// What the processor saves: fresh, then after each kind of change that the state keeps; then the
// last of them damaged in every way the restore absorbs.
void recordState (const juce::File& directory)
{
    SorvelAudioProcessor processor;
    juce::MemoryBlock state;

    const auto save = [&] (const char* name)
    {
        processor.getStateInformation (state);
        writeFile (directory.getChildFile (name), state);
    };

    save ("fresh");

    setDegrees (processor, ParameterIds::azimuth, -37.5f);
    setDegrees (processor, ParameterIds::elevation, 12.5f);
    setDegrees (processor, ParameterIds::width, 90.0f);
    save ("parameters");

    processor.setMarkerColour (juce::Colour (0xffe4a010));
    save ("custom-marker-colour");

    processor.setOverlayPosition ({ 320, -40 }, false);
    processor.setOverlaySize (640, 360, false);
    processor.setOverlayOpen (true, false);
    save ("overlay-open-moved-resized");

    recordDamagedState (directory, state);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
        fail ("Usage: halvane_fuzz_corpus_recorder <corpus directory>");

    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const auto root = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);

    Corpus linkCorpus (createdDirectory (root.getChildFile ("link")));
    recordMember (linkCorpus);
    pumpFor (100);
    recordGreeting (linkCorpus);
    pumpFor (100);
    recordState (createdDirectory (root.getChildFile ("state")));
    return 0;
}
