#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// One instance of a VST3 bundle, hosted through JUCE's own VST3 support and driven by the
// text commands of the test host. Every command answers with zero or more data lines (fields
// separated by tabs) and then one status line, "ok" or "error <reason>". Parameters are named
// by index or by name; values are normalised (0..1) and printed with nine significant digits.
//
//   info                    name, vendor, version, category (one line each, key then value);
//                           "bus <input|output> <index> <name> <channels> <layout>" per bus;
//                           "parameter <index> <name> <label> <default> <text at 0> <text at 1>"
//   set <parameter> <value> sets it as a host control does
//   get <parameter>         "value <normalised> <text>"
//   prepare <rate> <block>  prepareToPlay; render needs it first
//   render <in> <out>       one block: <in> holds each input channel in turn as native 32-bit
//                           floats, its size gives the frame count (at most the prepared block);
//                           <out> gets every output channel in turn the same way
//   savestate <file>        the instance's state as the host stores it; "bytes <size>"
//   loadstate <file>        restores a state saved by savestate
//   track <name> <colour>   reports the track's properties, as a host does when the user
//                           renames or recolours the track; the colour in hexadecimal ARGB
//   watch                   from now on, records what the plug-in tells the host about its
//                           parameters: its begin, perform and end edits
//   heard                   the edits recorded since the last "heard", in order, one line each:
//                           "begin <name>", "value <name> <normalised>" or "end <name>"
//   openeditor              opens the plug-in's editor in a window of its own on the display;
//                           "size <width> <height>" of the editor, "window <native id>" of the
//                           window (decimal), "process <pid>"
//   editorsize              "size <width> <height>" of the open editor
//   closeeditor             closes the window and deletes the editor, as a host does
class HostedPlugin
{
public:
    // Loads the first plug-in class of the bundle; on failure returns nullptr and sets error.
    // Call on the message thread.
    static std::unique_ptr<HostedPlugin> load (const juce::String& bundlePath, juce::String& error);

    // A host renders on its audio thread and does everything else on its message thread; the
    // test host keeps that split so the plug-in sees the threads it sees in a real host.
    static bool runsOnAudioThread (const juce::String& command);

    juce::StringArray execute (const juce::StringArray& tokens);

private:
    HostedPlugin (const juce::PluginDescription& description, std::unique_ptr<juce::AudioPluginInstance> instance);

    juce::StringArray info() const;
    juce::StringArray setParameter (const juce::String& parameter, const juce::String& value);
    juce::StringArray getParameter (const juce::String& parameter) const;
    juce::StringArray prepare (const juce::String& sampleRate, const juce::String& blockSize);
    juce::StringArray render (const juce::String& inputPath, const juce::String& outputPath);
    juce::StringArray saveState (const juce::String& path);
    juce::StringArray loadState (const juce::String& path);
    juce::StringArray reportTrack (const juce::String& name, const juce::String& colour);
    juce::StringArray watchParameters();
    juce::StringArray heardParameters();
    juce::StringArray openEditor();
    juce::StringArray editorSize() const;
    juce::StringArray closeEditor();

    juce::AudioProcessorParameter* findParameter (const juce::String& indexOrName) const;

    // The plug-in reports its edits on whichever thread it makes them, its own message thread
    // included, so the record is kept under a lock.
    class EditRecorder : public juce::AudioProcessorParameter::Listener
    {
    public:
        explicit EditRecorder (juce::AudioPluginInstance& instance);
        ~EditRecorder() override;
        juce::StringArray takeAll();

    private:
        void parameterValueChanged (int parameterIndex, float newValue) override;
        void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;
        void add (const juce::String& line);

        juce::AudioPluginInstance& instance;
        juce::CriticalSection lock;
        juce::StringArray lines;
    };

    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    int preparedBlockSize = 0;
    std::unique_ptr<EditRecorder> editRecorder;

    // After the instance, so that the editor goes first, as every host must have it.
    std::unique_ptr<juce::DocumentWindow> editorWindow;
};
