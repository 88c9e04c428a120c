// Painting the overlay's map, as a drag repaints it on every mouse event: the map and every
// linked source with its width line, circles and name, into a software image of the map's size.
// Arguments: the number of sources (this instance's own among them), then the map's width and
// height. Figures are the time per paint.
//
// The overlay is a real window, so this needs an X display with a window manager (xvfb-run and
// scripts/with-window-manager.sh), and the instance joins the link on port 2037, so nothing else
// that uses it may run meanwhile.

#include "engine/ParameterIds.h"
#include "tests/support/LinkedInstanceTools.h"
#include "ui/SorvelAudioProcessorEditor.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
struct OverlayWithSources
{
    explicit OverlayWithSources (int sources)
    {
        editor = std::make_unique<SorvelAudioProcessorEditor> (processor, processor.parameters);
        LinkedInstanceTools::pumpUntil (
            [&] { return LinkedInstanceTools::entryFor (processor, processor.getInstanceId()) != nullptr; });

        // The other instances' entries, filled in as the link's receivers fill them: spread over
        // the map, each with a width, a track name and a colour of its own.
        for (int i = 1; i < sources; ++i)
        {
            const auto id = juce::String::toHexString (0x1000 + i).paddedLeft ('0', 32);
            processor.addSource (id);
            auto& entry = *LinkedInstanceTools::entryFor (processor, id);
            entry.azimuth = -170.0 + 340.0 * i / sources;
            entry.elevation = -80.0 + 160.0 * ((i * 7) % sources) / sources;
            entry.width = 20.0 + (i * 13) % 160;
            entry.trackName = "Track " + juce::String (i);
            entry.colour = juce::String::toHexString ((juce::int64) (0xff000000u | (juce::uint32) (0x4080c0 * i)));
        }

        LinkedInstanceTools::setDegrees (processor, ParameterIds::width, 60.0f);
    }

    SorvelAudioProcessor processor;
    std::unique_ptr<SorvelAudioProcessorEditor> editor;
};

void paintOverlayMap (benchmark::State& state)
{
    const auto sources = (int) state.range (0);
    const auto width = (int) state.range (1);
    const auto height = (int) state.range (2);

    OverlayWithSources overlay (sources);
    auto& map = overlay.editor->overlayContent;
    map.setSize (width, height);

    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        juce::Graphics g (image);
        map.paintEntireComponent (g, true);
        benchmark::ClobberMemory();
    }

    state.counters["sources"] = (double) overlay.processor.sourceList.size();
}

// The floor under every paint above: the one fill of the overlay's faint background over the
// whole map, which JUCE's software renderer blends pixel by pixel.
void fillOverlayBackground (benchmark::State& state)
{
    const auto width = (int) state.range (0);
    const auto height = (int) state.range (1);
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0x1affffff));
        benchmark::ClobberMemory();
    }
}
} // namespace

BENCHMARK (paintOverlayMap)
    ->ArgsProduct ({ { 1, 8, 32 }, { 500 }, { 250 } })
    ->Args ({ 1, 1880, 1000 })
    ->Args ({ 8, 1880, 1000 })
    ->Args ({ 32, 1880, 1000 })
    ->Unit (benchmark::kMicrosecond);

BENCHMARK (fillOverlayBackground)->Args ({ 500, 250 })->Args ({ 1880, 1000 })->Unit (benchmark::kMicrosecond);
