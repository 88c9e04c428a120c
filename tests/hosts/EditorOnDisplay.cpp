/*
 * Judges a plug-in window from outside its process, by polling the X server and comparing pixels
 * of a screenshot. Both checks wait through waitFor(): one for the window's geometry, the other
 * for a picture in which the first two landmarks show their colours. All landmarks are then tested
 * on that last picture, without taking another.
 */
#include "EditorOnDisplay.h"

#include "tests/support/XWindows.h"

#include <chrono>
#include <juce_graphics/juce_graphics.h>

namespace EditorOnDisplay
{
namespace
{
struct Landmark
{
    int x, y;
    juce::uint32 argb;
    const char* what;
};

// Points of the editor, in its own pixels, that show one colour each once it has painted. The
// first two tell that it has.
const Landmark landmarks[] {
    { 3, 3, 0xff323232u, "the window's background" },      { 12, 100, 0xff424242u, "a panel" },
    { 12, 300, 0xff424242u, "the lower panel" },           { 30, 40, 0xff000000u, "the main map's black" },
    { 440, 300, 0xff323232u, "the bar below the panels" },
};

// A failed or unfinished import gives a null image, which picturedPainted() takes as a reason to
// try again.
juce::Image takePicture (const juce::File& picture)
{
    juce::ChildProcess import;

    if (! import.start (juce::StringArray { "import", "-window", "root", picture.getFullPathName() })
        || ! import.waitForProcessToFinish (60000) || import.getExitCode() != 0)
        return {};

    return juce::ImageFileFormat::loadFrom (picture);
}
} // namespace

// The condition is tested before the deadline, so it runs at least once. A running condition is
// not interrupted: one slow picture can take the wait past its timeout.
bool waitFor (const std::function<bool()>& condition, int timeoutMilliseconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMilliseconds);

    while (! condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;

        juce::Thread::yield();
    }

    return true;
}

::testing::AssertionResult showsAtItsSize (unsigned long window)
{
    XWindows::Bounds bounds;

    if (waitFor (
            [&]
            {
                return XWindows::isViewable (window) && XWindows::screenBounds (window, bounds) && bounds.width == width
                       && bounds.height == height;
            }))
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "the window shows at " << bounds.width << " x " << bounds.height;
}

::testing::AssertionResult picturedPainted (unsigned long window, const juce::File& picture)
{
    picture.deleteFile();
    XWindows::Bounds bounds;
    juce::Image image;
    // Landmarks count from the window's corner and the picture from the display's: with the window
    // at 200, 50, the landmark 12, 100 is read at 212, 150.
    const auto shows = [&] (const Landmark& landmark)
    { return image.getPixelAt (bounds.x + landmark.x, bounds.y + landmark.y).getARGB() == landmark.argb; };

    if (! waitFor (
            [&]
            {
                image = takePicture (picture);
                // The order matters: screenBounds() must fill the bounds before shows() adds them
                // to a landmark.
                return XWindows::screenBounds (window, bounds) && bounds.width == width && image.isValid()
                       && shows (landmarks[0]) && shows (landmarks[1]);
            }))
        return ::testing::AssertionFailure()
               << "import -window root (Debian's imagemagick) took no picture with the editor in it";

    std::string wrong;

    // Collects each mismatch instead of stopping at the first, so one failure tells how much of
    // the editor is wrong.
    for (const auto& landmark : landmarks)
        if (! shows (landmark))
            wrong +=
                std::string (landmark.what) + " is "
                + image.getPixelAt (bounds.x + landmark.x, bounds.y + landmark.y).toDisplayString (true).toStdString()
                + "; ";

    if (wrong.empty())
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << wrong;
}
} // namespace EditorOnDisplay
