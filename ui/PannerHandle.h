#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SorvelAudioProcessorEditor;
class SourcePanner;

// The layer of a source map that draws the sources and turns the mouse into direction and width.
// In the plug-in window it moves this instance's parameters as host gestures; in the overlay it
// takes any linked instance's source and moves it, another instance's over the link.
//
// Message thread only: the attachments deliver parameter changes there, and the link writes the
// source list there too.
class PannerHandle : public juce::Component
{
public:
    PannerHandle (SorvelAudioProcessorEditor& editor, SourcePanner& owner, bool isOverlay);
    ~PannerHandle() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    // Repaints: the parameter callbacks, the double-click and the view's layout call it to redraw.
    void resized() override;

    void attachToParameters (juce::RangedAudioParameter& azimuth,
                             juce::RangedAudioParameter& elevation,
                             juce::RangedAudioParameter& width);

    void setFromMousePosition (juce::Point<int> p);
    void moveSource (juce::Point<int> p, int index);

    void updatePosition();
    void paintTopDown (juce::Graphics& g);
    void paintRectangular (juce::Graphics& g);
    void drawSourceMarker (juce::Graphics& g,
                           float azimuth,
                           float elevation,
                           float width,
                           const juce::Colour& colour,
                           const juce::String& name);

    void setTopDownView (bool topDown);
    bool isTopDownView() const noexcept { return viewMode == 0; }

    float getCurrentAzimuth() const noexcept { return currentAzimuth; }
    float getCurrentElevation() const noexcept { return currentElevation; }
    int getDraggedSourceIndex() const noexcept { return draggedSourceIndex; }

    // The view sets the mode of its handle together with its own.
    int viewMode = 1;

private:
    // The display scale the drawing and hit sizes follow: the plug-in window's, for the overlay.
    float displayScale() const;
    float viewWidth() const { return (float) getParentWidth(); }
    float viewHeight() const { return (float) getParentHeight(); }
    juce::Point<int> positionInView (const juce::MouseEvent& e) const;
    void runHitTest (juce::Point<int> press);
    // The direction of the rectangular view at a map position: x wraps once, y is limited.
    juce::Point<float> rectangularDirectionAt (juce::Point<int> p) const;

    SorvelAudioProcessorEditor& editor;
    SourcePanner& owner;

    std::unique_ptr<juce::ParameterAttachment> azimuthAttachment;
    std::unique_ptr<juce::ParameterAttachment> elevationAttachment;
    std::unique_ptr<juce::ParameterAttachment> widthAttachment;

    bool azimuthGestureActive = false;
    bool elevationGestureActive = false;
    bool widthGestureActive = false;

    juce::Point<float> position;
    juce::Point<float> leftPosition;
    juce::Point<float> rightPosition;

    float currentAzimuth = 0.0f;
    float currentElevation = 0.0f;
    float currentWidth = 0.0f;

    bool isOverlay;

    float widthAtDragStart = 0.0f;
    float elevationAtDragStart = 0.0f;
    juce::Point<float> dragStartPosition;
    int draggedSourceIndex = -1;
    // The id of the entry the index named at the press, to tell whether it still does.
    juce::String draggedSourceId;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PannerHandle)
};
