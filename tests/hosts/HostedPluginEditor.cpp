// The test host's editor commands: the plug-in's own window in a window of the host's, as a
// host shows it.

#include "HostedPlugin.h"

#include <unistd.h>

namespace
{
class EditorWindow : public juce::DocumentWindow
{
public:
    explicit EditorWindow (juce::AudioProcessorEditor* editor) :
        juce::DocumentWindow ("halvane_test_host", juce::Colours::black, juce::DocumentWindow::closeButton, true)
    {
        setUsingNativeTitleBar (true);
        setContentOwned (editor, true);
        setTopLeftPosition (40, 40);
        setVisible (true);
    }

    // The test closes the editor with its own command, never through the window manager.
    void closeButtonPressed() override {}
};

juce::String sizeLine (const juce::Component& editor)
{
    return "size\t" + juce::String (editor.getWidth()) + "\t" + juce::String (editor.getHeight());
}
} // namespace

juce::StringArray HostedPlugin::openEditor()
{
    if (editorWindow != nullptr)
        return { "error the editor is open already" };

    if (! instance->hasEditor())
        return { "error the plug-in has no editor" };

    auto* editor = instance->createEditorIfNeeded();

    if (editor == nullptr)
        return { "error the plug-in made no editor" };

    editorWindow = std::make_unique<EditorWindow> (editor);
    const auto window = (juce::pointer_sized_uint) editorWindow->getWindowHandle();
    return { sizeLine (*editor),
             "window\t" + juce::String ((juce::uint64) window),
             "process\t" + juce::String ((int) getpid()),
             "ok" };
}

juce::StringArray HostedPlugin::editorSize() const
{
    if (editorWindow == nullptr)
        return { "error no editor is open" };

    return { sizeLine (*editorWindow->getContentComponent()), "ok" };
}

juce::StringArray HostedPlugin::closeEditor()
{
    if (editorWindow == nullptr)
        return { "error no editor is open" };

    editorWindow.reset();
    return { "ok" };
}
