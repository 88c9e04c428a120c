// Alt+S: three PNG images of the window in a folder on the user's Desktop, and nothing but the
// failure line when they cannot all be written.

#include "EditorOnLinkSupport.h"
#include "tests/support/XInput.h"

#include "engine/ParameterIds.h"
#include "tests/support/LinkedInstanceTools.h"
#include "tests/ui/RenderProbe.h"

#include <csignal>
#include <cstdlib>
#include <sys/resource.h>

using namespace EditorTesting;

namespace juce
{
// Readable failure messages for the log lines the tests compare.
inline void PrintTo (const StringArray& lines, std::ostream* out)
{
    *out << "[" << lines.joinIntoString (" | ") << "]";
}
} // namespace juce

namespace
{
// Keeps every line written to JUCE's logger while it lives.
class CapturedLog : private juce::Logger
{
public:
    CapturedLog() { juce::Logger::setCurrentLogger (this); }
    ~CapturedLog() override { juce::Logger::setCurrentLogger (nullptr); }

    juce::StringArray lines;

private:
    void logMessage (const juce::String& message) override { lines.add (message); }
};

// An empty home folder in place of the user's, with a Desktop folder in it, for as long as it lives.
class TemporaryHome
{
public:
    TemporaryHome()
    {
        folder =
            juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("halvane-home", {});
        folder.createDirectory();
        desktop = folder.getChildFile ("Desktop");
        desktop.createDirectory();

        if (const char* home = std::getenv ("HOME"))
        {
            hadHome = true;
            previousHome = juce::String::fromUTF8 (home);
        }

        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~TemporaryHome()
    {
        if (hadHome)
            setenv ("HOME", previousHome.toRawUTF8(), 1);
        else
            unsetenv ("HOME");

        folder.deleteRecursively();
    }

    juce::File folder;
    juce::File desktop;

private:
    juce::String previousHome;
    bool hadHome = false;
};

struct Expected
{
    const char* fileName;
    const char* savedMessage;
    int width, height;
};

const Expected expectedImages[] = {
    { "Halvane_2.png", "Screenshot saved at double resolution to: ", 980, 750 },
    { "Halvane_4.png", "Screenshot saved at quadruple resolution to: ", 1960, 1500 },
    { "Halvane_8.png", "Screenshot saved at eight-times resolution to: ", 3920, 3000 },
};

const juce::String failedMessage = "Failed to save screenshot.";

int countOf (const juce::MemoryBlock& data, const char* text)
{
    const auto length = std::strlen (text);
    int count = 0;

    for (size_t i = 0; i + length <= data.getSize(); ++i)
        count += std::memcmp (static_cast<const char*> (data.getData()) + i, text, length) == 0 ? 1 : 0;

    return count;
}

// The file holds one whole PNG image of the size, and nothing after it.
::testing::AssertionResult holdsOneImage (const juce::File& file, int width, int height)
{
    juce::MemoryBlock data;

    if (! file.loadFileAsData (data))
        return ::testing::AssertionFailure() << file.getFullPathName() << " cannot be read";

    const auto image = juce::ImageFileFormat::loadFrom (data.getData(), data.getSize());

    if (image.getWidth() != width || image.getHeight() != height)
        return ::testing::AssertionFailure()
               << file.getFullPathName() << " is " << image.getWidth() << " x " << image.getHeight();

    if (countOf (data, "IEND") != 1
        || std::memcmp (static_cast<const char*> (data.getData()) + data.getSize() - 8, "IEND", 4) != 0)
        return ::testing::AssertionFailure() << file.getFullPathName() << " holds more than one image";

    return ::testing::AssertionSuccess();
}

juce::StringArray savedLines (const juce::File& folder)
{
    juce::StringArray lines;

    for (const auto& expected : expectedImages)
        lines.add (expected.savedMessage + folder.getChildFile (expected.fileName).getFullPathName());

    return lines;
}

juce::int64 pngSizeOf (const juce::Image& image)
{
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return (juce::int64) out.getDataSize();
}

// While it lives, no file of this process grows beyond the limit, and a write past it fails
// with EFBIG instead of ending the process.
class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit (juce::int64 bytes)
    {
        getrlimit (RLIMIT_FSIZE, &previous);
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        rlimit limit { (rlim_t) bytes, previous.rlim_max };
        setrlimit (RLIMIT_FSIZE, &limit);
    }

    ~ScopedFileSizeLimit()
    {
        setrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, previousHandler);
    }

private:
    rlimit previous {};
    void (*previousHandler) (int) = nullptr;
};

class ScreenshotTest : public EditorOnLinkTest
{
protected:
    void SetUp() override
    {
        EditorOnLinkTest::SetUp();

        if (HasFatalFailure())
            return;

        openEditor();
    }

    juce::File folder() const { return home.desktop.getChildFile ("PluginScreenshots"); }

    // The window on the screen with the keyboard focus, so that keys typed go to it.
    void focusEditor()
    {
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        ASSERT_TRUE (probe::giveKeyboardFocus (*editor));
    }

    TemporaryHome home;
    CapturedLog log;
};
} // namespace

TEST_F (ScreenshotTest, AltSWritesThreeImagesAndASecondPressReplacesThem)
{
    focusEditor();
    ASSERT_FALSE (folder().exists());

    ASSERT_TRUE (XInput().pressKey ({ "Alt_L" }, "s"));
    ASSERT_TRUE (pumpUntil ([&] { return log.lines.size() >= 3; }));
    EXPECT_EQ (log.lines.joinIntoString ("\n"), savedLines (folder()).joinIntoString ("\n"));

    juce::MemoryBlock first;
    ASSERT_TRUE (folder().getChildFile ("Halvane_2.png").loadFileAsData (first));

    for (const auto& expected : expectedImages)
        EXPECT_TRUE (holdsOneImage (folder().getChildFile (expected.fileName), expected.width, expected.height));

    // Something else to see, so that the second images differ from the first.
    LinkedInstanceTools::setDegrees (*processor, ParameterIds::azimuth, 90.0f);
    deliverPendingMessages();
    log.lines.clear();

    ASSERT_TRUE (XInput().pressKey ({ "Alt_L" }, "s"));
    ASSERT_TRUE (pumpUntil ([&] { return log.lines.size() >= 3; }));
    EXPECT_EQ (log.lines.joinIntoString ("\n"), savedLines (folder()).joinIntoString ("\n"));

    juce::MemoryBlock second;
    ASSERT_TRUE (folder().getChildFile ("Halvane_2.png").loadFileAsData (second));
    EXPECT_NE (first, second);

    for (const auto& expected : expectedImages)
        EXPECT_TRUE (holdsOneImage (folder().getChildFile (expected.fileName), expected.width, expected.height));

    EXPECT_EQ (folder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 3);
}

TEST_F (ScreenshotTest, NoOtherKeyCombinationTakesScreenshots)
{
    focusEditor();

    struct Combination
    {
        std::initializer_list<const char*> modifiers;
        const char* key;
    };

    const Combination others[] = {
        { { "Alt_L", "Shift_L" }, "s" }, { { "Control_L" }, "s" }, { { "Alt_L", "Control_L" }, "s" }, { {}, "s" },
        { { "Shift_L" }, "s" },          { { "Alt_L" }, "d" },
    };

    for (const auto& combination : others)
        ASSERT_TRUE (XInput().pressKey (combination.modifiers, combination.key));

    // Alt+S last, as a marker typed the same way: once its images are there, every key before it
    // has been handled.
    ASSERT_TRUE (XInput().pressKey ({ "Alt_L" }, "s"));
    ASSERT_TRUE (pumpUntil ([&] { return log.lines.size() >= 3; }));
    deliverPendingMessages();
    EXPECT_EQ (log.lines.joinIntoString ("\n"), savedLines (folder()).joinIntoString ("\n"));

    // The window lets every other key go on to the host.
    const std::pair<juce::KeyPress, bool> table[] = {
        { juce::KeyPress ('s', juce::ModifierKeys::altModifier | juce::ModifierKeys::shiftModifier, 0), false },
        { juce::KeyPress ('s', juce::ModifierKeys::ctrlModifier, 0), false },
        { juce::KeyPress ('s', juce::ModifierKeys::altModifier | juce::ModifierKeys::ctrlModifier, 0), false },
        { juce::KeyPress ('s', juce::ModifierKeys::noModifiers, 's'), false },
        { juce::KeyPress ('d', juce::ModifierKeys::altModifier, 0), false },
        { juce::KeyPress ('S', juce::ModifierKeys::altModifier, 0), true },
    };

    log.lines.clear();

    for (const auto& [key, consumed] : table)
        EXPECT_EQ (editor->keyPressed (key), consumed) << key.getTextDescription();

    EXPECT_EQ (log.lines.joinIntoString ("\n"), savedLines (folder()).joinIntoString ("\n"));
}

TEST_F (ScreenshotTest, UsesTheDesktopTheUserDirectoriesName)
{
    const auto desktop = home.folder.getChildFile ("Skrivebord");
    ASSERT_TRUE (desktop.createDirectory());
    ASSERT_TRUE (home.folder.getChildFile (".config").createDirectory());
    ASSERT_TRUE (
        home.folder.getChildFile (".config/user-dirs.dirs").replaceWithText ("XDG_DESKTOP_DIR=\"$HOME/Skrivebord\"\n"));

    editor->saveScreenshots();

    EXPECT_EQ (log.lines, savedLines (desktop.getChildFile ("PluginScreenshots")));
    EXPECT_FALSE (folder().exists());
}

TEST_F (ScreenshotTest, AFileInTheWayGivesTheFailureLineAndNoImage)
{
    // A file where the folder belongs.
    ASSERT_TRUE (folder().replaceWithText ("not a folder"));
    editor->saveScreenshots();
    EXPECT_EQ (log.lines, juce::StringArray { failedMessage });
    EXPECT_EQ (folder().loadFileAsString(), "not a folder");
    log.lines.clear();
    ASSERT_TRUE (folder().deleteFile());

    // One image that cannot be opened for writing (a folder of its name, since root may write
    // any file): the other two are not written either.
    ASSERT_TRUE (folder().createDirectory());
    ASSERT_TRUE (folder().getChildFile ("Halvane_2.png").replaceWithText ("earlier"));
    ASSERT_TRUE (folder().getChildFile ("Halvane_4.png").createDirectory());

    editor->saveScreenshots();

    EXPECT_EQ (log.lines, juce::StringArray { failedMessage });
    EXPECT_EQ (folder().getChildFile ("Halvane_2.png").loadFileAsString(), "earlier");
    EXPECT_EQ (folder().getChildFile ("Halvane_8.png").getSize(), 0);
}

TEST_F (ScreenshotTest, AWriteThatFailsAfterOpeningIsNotReportedAsSaved)
{
    const auto first = pngSizeOf (editor->createComponentSnapshot (editor->getLocalBounds(), false, 2.0f));
    ASSERT_TRUE (folder().createDirectory());

    struct Case
    {
        juce::int64 limit;
        int imagesSaved;
    };

    // A limit one byte short of the first image cuts its very last write short; a limit that
    // takes the first image whole stops the second.
    const Case table[] = { { 1, 0 }, { first - 1, 0 }, { first, 1 } };

    for (const auto& row : table)
    {
        log.lines.clear();

        {
            const ScopedFileSizeLimit limit (row.limit);
            editor->saveScreenshots();
        }

        auto expected = savedLines (folder());
        expected.removeRange (row.imagesSaved, expected.size());
        expected.add (failedMessage);
        EXPECT_EQ (log.lines.joinIntoString ("\n"), expected.joinIntoString ("\n")) << "limit " << row.limit;
    }

    log.lines.clear();
    editor->saveScreenshots();
    EXPECT_EQ (log.lines.joinIntoString ("\n"), savedLines (folder()).joinIntoString ("\n"));
}
