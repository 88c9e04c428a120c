/*
 * Turns a tokenised text command into calls on one hosted plug-in instance and returns the reply
 * as lines that end in a status. Loading picks the first plug-in found in the bundle; after that,
 * execute chooses a handler by command name and argument count. A successful prepare sizes the
 * buffer that render fills, processes in place and writes out, so render refuses to run before it.
 * The two share that buffer without a lock, so the caller must not let them overlap. Edits made by
 * the plug-in arrive separately, through parameter listeners, and wait in a locked list until they
 * are collected.
 */
#include "HostedPlugin.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace
{
const juce::String ok = "ok";

// The reason becomes the whole reply, so an error never comes with data lines before it.
juce::StringArray failure (const juce::String& reason) { return { "error " + reason }; }

// An empty field keeps its place: "a", "" and "b" give two tabs in a row, so a reader can still
// count columns.
juce::String line (std::initializer_list<juce::String> fields)
{
    juce::StringArray parts;

    for (const auto& field : fields)
        parts.add (field);

    return parts.joinIntoString ("\t");
}

// Nine significant digits give back every float exactly when read again.
juce::String exactly (float value)
{
    char text[32];
    std::snprintf (text, sizeof (text), "%.9g", (double) value);
    return text;
}

// Accepts the text only if strtod consumes all of it: "0.5" passes, while "0.5x" stops at the x
// and fails. Empty text needs its own test, because there the end pointer equals both the start
// and the end of the string. The value is written even on failure, so callers check the result
// first.
bool parseNumber (const juce::String& text, double& value)
{
    // Kept in a local because the end pointer points into its characters.
    const auto utf8 = text.toStdString();
    char* end = nullptr;
    value = std::strtod (utf8.c_str(), &end);
    return ! utf8.empty() && end == utf8.c_str() + utf8.size();
}
} // namespace

std::unique_ptr<HostedPlugin> HostedPlugin::load (const juce::String& bundlePath, juce::String& error)
{
    // JUCE wants the bundle as a plain absolute path, without "." or ".." in it.
    std::error_code pathError;
    // The overload with an error code reports a missing path there instead of throwing.
    const auto bundle = std::filesystem::canonical (bundlePath.toStdString(), pathError);

    if (pathError)
    {
        error = "no bundle at " + bundlePath;
        return nullptr;
    }

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, juce::String::fromUTF8 (bundle.u8string().c_str()));

    if (types.isEmpty())
    {
        error = "no plug-in found in " + bundlePath;
        return nullptr;
    }

    // The rate and size only seed the instance; "prepare" sets the ones a test renders with.
    auto instance = format.createInstanceFromDescription (*types[0], 48000.0, 512, error);

    if (instance == nullptr)
        return nullptr;

    // The constructor is private, so std::make_unique cannot reach it. The description is copied
    // into the object, since the array that owns it goes away on return.
    return std::unique_ptr<HostedPlugin> (new HostedPlugin (*types[0], std::move (instance)));
}

HostedPlugin::HostedPlugin (const juce::PluginDescription& descriptionToUse,
                            std::unique_ptr<juce::AudioPluginInstance> instanceToUse) :
    description (descriptionToUse),
    instance (std::move (instanceToUse))
{
}

// Only answers the question; execute does not check or switch threads, so the caller has to ask
// first and run the command on the right one.
bool HostedPlugin::runsOnAudioThread (const juce::String& command) { return command == "render"; }

// A known command with the wrong number of arguments ends in the same failure as an unknown one:
// "set Width" has one argument, matches no case and falls through. An empty token list does too,
// as JUCE gives an empty string for the missing first token.
juce::StringArray HostedPlugin::execute (const juce::StringArray& tokens)
{
    const auto command = tokens[0];
    const auto arguments = tokens.size() - 1;

    if (command == "info" && arguments == 0)
        return info();
    if (command == "set" && arguments == 2)
        return setParameter (tokens[1], tokens[2]);
    if (command == "get" && arguments == 1)
        return getParameter (tokens[1]);
    if (command == "prepare" && arguments == 2)
        return prepare (tokens[1], tokens[2]);
    if (command == "render" && arguments == 2)
        return render (tokens[1], tokens[2]);
    if (command == "savestate" && arguments == 1)
        return saveState (tokens[1]);
    if (command == "loadstate" && arguments == 1)
        return loadState (tokens[1]);
    if (command == "track" && arguments == 2)
        return reportTrack (tokens[1], tokens[2]);
    if (command == "watch" && arguments == 0)
        return watchParameters();
    if (command == "heard" && arguments == 0)
        return heardParameters();
    if (command == "openeditor" && arguments == 0)
        return openEditor();
    if (command == "editorsize" && arguments == 0)
        return editorSize();
    if (command == "closeeditor" && arguments == 0)
        return closeEditor();

    return failure ("unknown command or wrong arguments: " + tokens.joinIntoString (" "));
}

juce::StringArray HostedPlugin::info() const
{
    juce::StringArray reply { line ({ "name", description.name }),
                              line ({ "vendor", description.manufacturerName }),
                              line ({ "version", description.version }),
                              line ({ "category", description.category }) };

    // Inputs come before outputs, and the index starts again at 0 for each direction.
    for (const bool isInput : { true, false })
    {
        for (int index = 0; index < instance->getBusCount (isInput); ++index)
        {
            const auto* bus = instance->getBus (isInput, index);
            reply.add (line ({ "bus",
                               isInput ? "input" : "output",
                               juce::String (index),
                               bus->getName(),
                               juce::String (bus->getNumberOfChannels()),
                               bus->getCurrentLayout().getDescription() }));
        }
    }

    const auto& parameters = instance->getParameters();

    // The index printed here is the one findParameter accepts. Asking for the text at 0 and 1 only
    // formats those values; the parameter does not move.
    for (int index = 0; index < parameters.size(); ++index)
    {
        const auto* parameter = parameters[index];
        reply.add (line ({ "parameter",
                           juce::String (index),
                           parameter->getName (1024),
                           parameter->getLabel(),
                           exactly (parameter->getDefaultValue()),
                           parameter->getText (0.0f, 1024),
                           parameter->getText (1.0f, 1024) }));
    }

    reply.add (ok);
    return reply;
}

// Text made only of digits is taken as an index, so a parameter whose name is a number can be
// reached only by its index. An index past the end gives nullptr, because JUCE's Array checks its
// bounds. If names repeat, the first match wins.
juce::AudioProcessorParameter* HostedPlugin::findParameter (const juce::String& indexOrName) const
{
    const auto& parameters = instance->getParameters();

    if (indexOrName.containsOnly ("0123456789"))
        return parameters[indexOrName.getIntValue()];

    for (auto* parameter : parameters)
        if (parameter->getName (1024) == indexOrName)
            return parameter;

    return nullptr;
}

// Checks everything before touching the plug-in, and both ends of the range, 0 and 1, are allowed.
// setValue does not itself call the parameter's listeners, as setValueNotifyingHost would.
juce::StringArray HostedPlugin::setParameter (const juce::String& name, const juce::String& value)
{
    auto* parameter = findParameter (name);
    double normalised = 0.0;

    if (parameter == nullptr)
        return failure ("no parameter " + name);
    if (! parseNumber (value, normalised) || normalised < 0.0 || normalised > 1.0)
        return failure ("not a normalised value: " + value);

    // What a host does when the user moves a control: the plug-in hears of it at once and in
    // the next block.
    parameter->setValue ((float) normalised);
    return { ok };
}

juce::StringArray HostedPlugin::getParameter (const juce::String& name) const
{
    const auto* parameter = findParameter (name);

    if (parameter == nullptr)
        return failure ("no parameter " + name);

    // Read once, so that the number and the text describe the same value even if the plug-in
    // changes it meanwhile.
    const float value = parameter->getValue();
    return { line ({ "value", exactly (value), parameter->getText (value, 1024) }), ok };
}

juce::StringArray HostedPlugin::prepare (const juce::String& sampleRateText, const juce::String& blockSizeText)
{
    double sampleRate = 0.0, blockSize = 0.0;

    if (! parseNumber (sampleRateText, sampleRate) || sampleRate <= 0.0)
        return failure ("not a sample rate: " + sampleRateText);
    // The round trip through int rejects fractions: 512.5 becomes 512 and no longer compares
    // equal.
    if (! parseNumber (blockSizeText, blockSize) || blockSize < 1.0 || blockSize != (double) (int) blockSize)
        return failure ("not a block size: " + blockSizeText);

    // Set only after both arguments have passed, so a refused prepare leaves the earlier setup in
    // force. A value above zero is also what tells render that it may run.
    preparedBlockSize = (int) blockSize;
    // processBlock reads its input from and writes its output to the same channels, so the buffer
    // needs the larger of the two counts: 1 in and 2 out takes 2.
    const int channels = juce::jmax (instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels());
    buffer.setSize (channels, preparedBlockSize);
    instance->prepareToPlay (sampleRate, preparedBlockSize);
    return { ok };
}

juce::StringArray HostedPlugin::render (const juce::String& inputPath, const juce::String& outputPath)
{
    const int ins = instance->getTotalNumInputChannels();
    const int outs = instance->getTotalNumOutputChannels();
    juce::MemoryBlock input;

    if (preparedBlockSize == 0)
        return failure ("render before prepare");
    if (! juce::File (inputPath).loadFileAsData (input))
        return failure ("cannot read " + inputPath);

    // With 2 inputs a frame is 8 bytes, so a 32-byte file holds 4 frames: samples 0 to 3 are the
    // first channel and 4 to 7 the second.
    const auto bytesPerFrame = (size_t) ins * sizeof (float);

    // The test for zero inputs must come first, as it keeps the remainder from dividing by zero.
    if (ins == 0 || input.getSize() % bytesPerFrame != 0)
        return failure ("input is not whole frames of " + juce::String (ins) + " channels");

    const int frames = (int) (input.getSize() / bytesPerFrame);

    if (frames > preparedBlockSize)
        return failure ("block of " + juce::String (frames) + " frames exceeds the prepared size");

    // The last argument keeps the memory allocated by prepare when the block is shorter. Old
    // samples may remain in it, so the clear below matters for channels that have no input.
    buffer.setSize (buffer.getNumChannels(), frames, false, false, true);
    buffer.clear();
    const auto* samples = static_cast<const float*> (input.getData());

    for (int channel = 0; channel < ins; ++channel)
        buffer.copyFrom (channel, 0, samples + (size_t) channel * (size_t) frames, frames);

    midi.clear();
    instance->processBlock (buffer, midi);

    // An empty block gives an empty file rather than none.
    juce::File outputFile (outputPath);
    // FileOutputStream appends to an existing file, so an older result has to go first.
    outputFile.deleteFile();
    juce::FileOutputStream output (outputFile);

    for (int channel = 0; channel < outs; ++channel)
        output.write (buffer.getReadPointer (channel), (size_t) frames * sizeof (float));

    // Pushes buffered bytes out before the status is read, so that a late write error is still
    // reported.
    output.flush();

    if (! output.openedOk() || output.getStatus().failed())
        return failure ("cannot write " + outputPath);

    return { ok };
}

juce::StringArray HostedPlugin::saveState (const juce::String& path)
{
    juce::MemoryBlock state;
    instance->getStateInformation (state);

    if (! juce::File (path).replaceWithData (state.getData(), state.getSize()))
        return failure ("cannot write " + path);

    return { line ({ "bytes", juce::String ((juce::int64) state.getSize()) }), ok };
}

juce::StringArray HostedPlugin::loadState (const juce::String& path)
{
    juce::MemoryBlock state;

    if (! juce::File (path).loadFileAsData (state))
        return failure ("cannot read " + path);

    // This call returns nothing, so "ok" means that the bytes were handed over, not that the
    // plug-in accepted them.
    instance->setStateInformation (state.getData(), (int) state.getSize());
    return { ok };
}

juce::StringArray HostedPlugin::reportTrack (const juce::String& name, const juce::String& colour)
{
    // Eight digits are the most that fit in 32 bits. Shorter text fills the low digits: "ff8000"
    // is read as 00ff8000, which has zero alpha.
    if (colour.isEmpty() || ! colour.containsOnly ("0123456789abcdefABCDEF") || colour.length() > 8)
        return failure ("not a hexadecimal ARGB colour: " + colour);

    juce::AudioProcessor::TrackProperties properties;
    properties.name = name;
    properties.colour = juce::Colour ((juce::uint32) colour.getHexValue32());
    instance->updateTrackProperties (properties);
    return { ok };
}
HostedPlugin::EditRecorder::EditRecorder (juce::AudioPluginInstance& instanceToWatch) : instance (instanceToWatch)
{
    for (auto* parameter : instance.getParameters())
        parameter->addListener (this);
}

// Walks the instance's parameters again, so the instance must outlive the recorder.
HostedPlugin::EditRecorder::~EditRecorder()
{
    for (auto* parameter : instance.getParameters())
        parameter->removeListener (this);
}

// Copies and clears under one hold of the lock, so an edit arriving in between cannot be lost.
juce::StringArray HostedPlugin::EditRecorder::takeAll()
{
    const juce::ScopedLock held (lock);
    auto taken = lines;
    lines.clear();
    return taken;
}

void HostedPlugin::EditRecorder::add (const juce::String& text)
{
    const juce::ScopedLock held (lock);
    lines.add (text);
}

void HostedPlugin::EditRecorder::parameterValueChanged (int parameterIndex, float newValue)
{
    add (line ({ "value", instance.getParameters()[parameterIndex]->getName (1024), exactly (newValue) }));
}

void HostedPlugin::EditRecorder::parameterGestureChanged (int parameterIndex, bool gestureIsStarting)
{
    add (line ({ gestureIsStarting ? "begin" : "end", instance.getParameters()[parameterIndex]->getName (1024) }));
}

// A repeated watch starts an empty record; edits not yet collected go with the old recorder.
juce::StringArray HostedPlugin::watchParameters()
{
    editRecorder = std::make_unique<EditRecorder> (*instance);
    return { ok };
}

// Recording carries on afterwards. With no new edits the reply is just the status line.
juce::StringArray HostedPlugin::heardParameters()
{
    if (editRecorder == nullptr)
        return failure ("heard before watch");

    auto reply = editRecorder->takeAll();
    reply.add (ok);
    return reply;
}
