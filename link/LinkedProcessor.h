#pragma once

#include "link/OverlayState.h"
#include "link/SourceProperties.h"

#include <juce_graphics/juce_graphics.h>

// What the link needs of the instance it serves: the source list that the link keeps, the
// instance's own source and parameters as the hub's greeting and received records read them,
// and the overlay that every instance shares. The processor implements it.
//
// Threads: message thread only, or a thread that holds the message manager's lock, like the
// link's callbacks and senders that call it. The values behind it are not safe to use from two
// threads at once; debug builds check every call that reaches them.
class LinkedProcessor
{
public:
    virtual ~LinkedProcessor() = default;

    // The source list: one entry per instance that the link knows, this one included.
    virtual void addSource (const juce::String& id) = 0;
    virtual void removeSource (const juce::String& id) = 0;

    // Copies a record's values into the list entry with its id and, when the record describes
    // this instance, sets the parameters from it as host gestures.
    virtual void updateSource (const SourceProperties& source) = 0;

    // Copies a record's values into the first list entry with its id; false when none has it.
    virtual bool updateListEntry (const SourceProperties& source) = 0;

    virtual const juce::OwnedArray<SourceProperties>& getSourceList() const noexcept = 0;

    // This instance's source as it announces it.
    virtual const SourceProperties& getOwnSource() const noexcept = 0;

    // The three parameters' current values in degrees, as the audio path reads them.
    struct ParameterAngles
    {
        float azimuth = 0.0f;
        float elevation = 0.0f;
        float width = 0.0f;
    };

    virtual ParameterAngles getParameterAngles() const noexcept = 0;

    // The overlay that every instance shares. The link writes its owner directly, and the other
    // fields only through the setters, which keep the saved state in step with them; with notify
    // false the setters send nothing.
    virtual OverlayState& getOverlayState() noexcept = 0;
    virtual void setOverlayOpen (bool open, bool notify) = 0;
    virtual void setOverlayPosition (juce::Point<int> screenPosition, bool notify) = 0;
    virtual void setOverlaySize (int width, int height, bool notify) = 0;

    // True while the editor builds itself: the senders hold their messages back meanwhile.
    virtual bool areLinkMessagesSuppressed() const noexcept = 0;
};
