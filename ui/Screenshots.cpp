// Alt+S: the plug-in window rendered at two, four and eight times its size, as PNG files in a
// folder on the user's Desktop.

#include "ui/DesktopFolder.h"
#include "ui/SorvelAudioProcessorEditor.h"

#include <array>
#include <memory>

namespace
{
struct Screenshot
{
    float scale;
    const char* fileName;
    const char* savedMessage;
};

constexpr std::array<Screenshot, 3> screenshots { {
    { 2.0f, "Halvane_2.png", "Screenshot saved at double resolution to: " },
    { 4.0f, "Halvane_4.png", "Screenshot saved at quadruple resolution to: " },
    { 8.0f, "Halvane_8.png", "Screenshot saved at eight-times resolution to: " },
} };

constexpr const char* failedMessage = "Failed to save screenshot.";

// The stream holds only the new image afterwards, and every byte of it reached the file.
bool replaceWithImage (juce::FileOutputStream& stream, const juce::Image& image)
{
    if (! stream.setPosition (0) || stream.truncate().failed())
        return false;

    if (! juce::PNGImageFormat().writeImageToStream (image, stream))
        return false;

    // A write cut short by a full disk or a file size limit sets no error status: only the file's
    // length shows whether every byte the stream took reached it.
    stream.flush();
    return stream.getStatus().wasOk() && stream.getFile().getSize() == stream.getPosition();
}
} // namespace

void SorvelAudioProcessorEditor::saveScreenshots()
{
    std::array<juce::Image, screenshots.size()> images;

    for (size_t i = 0; i < screenshots.size(); ++i)
        images[i] = createComponentSnapshot (getLocalBounds(), false, screenshots[i].scale);

    const auto folder = findDesktopFolder().getChildFile ("PluginScreenshots");

    if (! folder.exists())
        folder.createDirectory();

    std::array<std::unique_ptr<juce::FileOutputStream>, screenshots.size()> streams;
    auto allOpened = true;

    for (size_t i = 0; i < screenshots.size(); ++i)
    {
        streams[i] = folder.getChildFile (screenshots[i].fileName).createOutputStream();
        allOpened = allOpened && streams[i] != nullptr && streams[i]->openedOk();
    }

    if (! allOpened)
    {
        juce::Logger::writeToLog (failedMessage);
        return;
    }

    for (size_t i = 0; i < screenshots.size(); ++i)
    {
        // A full disk or a stream error after opening must not pass for a saved image.
        if (! replaceWithImage (*streams[i], images[i]))
        {
            juce::Logger::writeToLog (failedMessage);
            return;
        }

        juce::Logger::writeToLog (screenshots[i].savedMessage + streams[i]->getFile().getFullPathName());
    }
}
