// The list of every linked instance's source, as the link keeps it, and the parameters an
// entry that names this instance sets.

#include "engine/ParameterIds.h"
#include "engine/SorvelAudioProcessor.h"

#include <iterator>

void SorvelAudioProcessor::addSource (const juce::String& id)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

    if (sourceIndex.find (id) != nullptr)
        return;

    auto* entry = sourceList.add (new SourceProperties());
    entry->id = id;
    sourceIndex.add (id, *entry);
    sourceCount = (int) sourceCount.getValue() + 1;
}

void SorvelAudioProcessor::removeSource (const juce::String& id)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

    auto* entry = sourceIndex.find (id);

    if (entry == nullptr)
        return;

    sourceIndex.remove (id);
    sourceList.removeObject (entry);
    sourceCount = (int) sourceCount.getValue() - 1;
}

bool SorvelAudioProcessor::updateListEntry (const SourceProperties& source)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

    // List ids are text and unique, so the entry whose id equals the record's is the only match,
    // also for a record that shares its id with the entry.
    auto* entry = sourceIndex.find (source.id.toString());

    if (entry == nullptr)
        return false;

    entry->azimuth = source.azimuth.getValue();
    entry->elevation = source.elevation.getValue();
    entry->width = source.width.getValue();
    entry->trackName = source.trackName.getValue();
    entry->colour = source.colour.getValue();
    return true;
}

void SorvelAudioProcessor::updateSource (const SourceProperties& source)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

    // A parameter moved off the message thread reaches ownSource only on the next tick of the
    // deferred changes. Handed ownSource itself (a track or colour change), this sets the
    // parameters from it, so it must hold what the parameters hold now: otherwise older angles
    // would go back into them as host gestures and undo the automation.
    if (source.id.refersToSameSourceAs (ownSource.id))
        catchUpOwnSourceWithParameters();

    if (! updateListEntry (source) || source.id.toString() != getInstanceId())
        return;

    for (size_t i = 0; i < std::size (ParameterIds::all); ++i)
    {
        auto* parameter = parameters.getParameter (ParameterIds::all[i]);
        const auto degrees = (float) (double) (source.*parameterFields[i]).getValue();
        const auto target = parameter->convertTo0to1 (degrees);

        // A parameter that would keep its value gets no gesture: the host may hold a newer value
        // that has not reached the processor yet (a VST3 host passes it with the next block), and
        // an edit with the value the processor still has would undo it.
        if (parameter->convertFrom0to1 (target) == currentParameterValue (i))
            continue;

        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (target);
        parameter->endChangeGesture();
    }
}
