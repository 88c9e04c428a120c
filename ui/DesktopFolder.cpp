#include "ui/DesktopFolder.h"

#if JUCE_WINDOWS
    #include <shlobj.h>
    #include <windows.h>
#endif

juce::File findDesktopFolder()
{
#if JUCE_WINDOWS
    wchar_t path[MAX_PATH] = {};

    if (SHGetSpecialFolderPathW (nullptr, path, CSIDL_DESKTOP, FALSE))
        return juce::File (juce::String (path));

    return {};
#else
    // The XDG desktop entry when it names an existing folder, otherwise ~/Desktop.
    return juce::File::getSpecialLocation (juce::File::userDesktopDirectory);
#endif
}
