// The source handle's parameter attachments and mouse gestures.

#include "ui/PannerHandle.h"

#include "ui/SorvelAudioProcessorEditor.h"
#include "ui/SourcePanner.h"

#include <cmath>

namespace
{
// Keeps the three angles in step with their parameters and turns mouse gestures into changes of
// those angles or of a linked source. Parameter changes arrive through the attachment callbacks
// and mouse changes through the drag code, and both write the same current fields. A press opens
// gestures and records starting values, a drag works from those or from the pointer, and the
// release closes what was opened. attachToParameters must run before the first mouse event,
// because the handlers use the attachments it creates.
constexpr float pi = 3.1415927f;
// A press takes a source drawn less than this many pixels away.
constexpr int hitDistance = 14;
} // namespace

PannerHandle::PannerHandle (SorvelAudioProcessorEditor& editorToUse, SourcePanner& ownerToUse, bool overlay) :
    editor (editorToUse), owner (ownerToUse), isOverlay (overlay)
{
}

PannerHandle::~PannerHandle()
{
    // The callbacks write into this object's angles and repaint it, so the attachments go before
    // any member is destroyed.
    widthAttachment.reset();
    elevationAttachment.reset();
    azimuthAttachment.reset();
}

void PannerHandle::attachToParameters (juce::RangedAudioParameter& azimuth,
                                       juce::RangedAudioParameter& elevation,
                                       juce::RangedAudioParameter& width)
{
    // current refers to a member field, so the stored callback can go on writing to it after
    // attach has returned.
    const auto attach = [this] (std::unique_ptr<juce::ParameterAttachment>& attachment,
                                juce::RangedAudioParameter& parameter,
                                float& current)
    {
        attachment = std::make_unique<juce::ParameterAttachment> (
            parameter,
            [this, &current] (float newValue)
            {
                // A NaN compares unequal, so it is shown too.
                if (newValue == current)
                    return;

                current = newValue;
                updatePosition();
                resized();
            },
            nullptr);
        // Runs the callback with the parameter's present value, so the handle need not wait for a
        // first change to show it.
        attachment->sendInitialUpdate();
    };

    attach (azimuthAttachment, azimuth, currentAzimuth);
    attach (elevationAttachment, elevation, currentElevation);
    attach (widthAttachment, width, currentWidth);
}

void PannerHandle::setTopDownView (bool topDown)
{
    viewMode = topDown ? 0 : 1;
    resized();
}

float PannerHandle::displayScale() const { return owner.displayScale(); }

juce::Point<int> PannerHandle::positionInView (const juce::MouseEvent& e) const
{
    // Parent coordinates are the space in which the methods below compare a point with viewWidth()
    // and viewHeight().
    return e.getEventRelativeTo (getParentComponent()).getPosition();
}

void PannerHandle::mouseDown (const juce::MouseEvent& e)
{
    const auto& mods = e.mods;

    const auto beginElevationOnly = [this]
    {
        if (isOverlay)
            return;

        elevationAttachment->beginGesture();
        elevationGestureActive = true;
        // mouseDrag applies the whole offset since the press to this value, so rounding does not
        // build up from one drag event to the next.
        elevationAtDragStart = currentElevation;
    };

    if (mods.isLeftButtonDown() && ! mods.isCtrlDown())
    {
        if (mods.isShiftDown())
        {
            beginElevationOnly();
            return;
        }

        // Both gestures open before the first value is set, since setFromMousePosition writes with
        // setValueAsPartOfGesture. The flags tell mouseUp which gestures to end.
        azimuthAttachment->beginGesture();
        elevationAttachment->beginGesture();
        azimuthGestureActive = true;
        elevationGestureActive = true;

        if (isOverlay)
            runHitTest (positionInView (e));
        else
            setFromMousePosition (positionInView (e));

        return;
    }

    // Reached with Ctrl held, whatever the button, or by a press without the left button.
    if (mods.isCtrlDown())
    {
        if (! isOverlay)
        {
            widthAttachment->beginGesture();
            widthGestureActive = true;
            widthAtDragStart = currentWidth;
        }
    }
    else if (mods.isShiftDown())
    {
        beginElevationOnly();
    }
    else if (mods.isRightButtonDown() && ! isOverlay)
    {
        owner.mouseDown (e);
    }
}

void PannerHandle::runHitTest (juce::Point<int> press)
{
    // Cleared first, so that a press on an empty spot leaves -1 and the drag that follows moves
    // nothing.
    draggedSourceIndex = -1;
    draggedSourceId = {};

    const auto& list = editor.audioProcessor.sourceList;
    const auto ownId = editor.audioProcessor.getInstanceId();
    const auto w = viewWidth();
    const auto h = viewHeight();

    for (int i = 0; i < list.size(); ++i)
    {
        const auto& entry = *list.getUnchecked (i);
        const auto isOwn = entry.id.toString() == ownId;
        // This instance's source is where the handle shows it, which may be ahead of its entry.
        const auto azimuth = isOwn ? currentAzimuth : (float) (double) entry.azimuth.getValue();
        const auto elevation = isOwn ? currentElevation : (float) (double) entry.elevation.getValue();

        // The same projection as the marker drawing. In a 400 by 200 view, azimuth 90 and
        // elevation 45 give px 100 and py 50; a press at (110, 58) is 12 away and hits, one at
        // (110, 60) is 14 away and misses.
        const auto px = w * 0.5f - azimuth / 180.0f * 0.5f * w;
        const auto py = h * 0.5f - elevation / 90.0f * 0.5f * h;
        const auto distance = (int) std::hypot ((double) (press.x - (int) px), (double) (press.y - (int) py));

        // No break: of several sources in reach, the one drawn last, on top, is taken.
        if (distance < hitDistance)
        {
            draggedSourceIndex = i;
            draggedSourceId = entry.id.toString();
            // The drag starts from the source's own position, not the press, so a source caught
            // off its centre does not jump to the pointer.
            dragStartPosition = { px, py };
        }
    }
}

void PannerHandle::mouseDrag (const juce::MouseEvent& e)
{
    const auto& mods = e.mods;
    const auto h = viewHeight();

    if (mods.isCtrlDown())
    {
        if (isOverlay)
            return;

        const auto dy = e.getDistanceFromDragStartY();
        // Dragging up makes dy negative and widens the source; the full view height is worth 180
        // degrees. With h 200 and a start of 60, 50 pixels up give 105.
        currentWidth = juce::jmax (0.0f, juce::jmin (180.0f, widthAtDragStart - (float) dy / h * 180.0f));
        widthAttachment->setValueAsPartOfGesture (currentWidth);
        return;
    }

    // From above, the pointer's position yields an azimuth only, so elevation needs this drag of
    // its own, worth 90 degrees per view height.
    if (mods.isShiftDown() && viewMode == 0)
    {
        const auto dy = e.getDistanceFromDragStartY();
        currentElevation = juce::jmax (-90.0f, juce::jmin (90.0f, elevationAtDragStart - (float) dy / h * 90.0f));
        elevationAttachment->setValueAsPartOfGesture (currentElevation);
        return;
    }

    if (! isOverlay)
    {
        setFromMousePosition (positionInView (e));
        return;
    }

    if (draggedSourceIndex < 0)
        return;

    // The link may have removed entries since the press: the drag then moves nothing rather than
    // whichever source now sits at that index.
    const auto& list = editor.audioProcessor.sourceList;

    // The size test comes first because getUnchecked does no bounds check of its own.
    if (draggedSourceIndex >= list.size() || list.getUnchecked (draggedSourceIndex)->id.toString() != draggedSourceId)
        return;

    moveSource ({ (int) dragStartPosition.x + e.getDistanceFromDragStartX(),
                  (int) dragStartPosition.y + e.getDistanceFromDragStartY() },
                draggedSourceIndex);
}

void PannerHandle::mouseUp (const juce::MouseEvent&)
{
    const auto end = [] (std::unique_ptr<juce::ParameterAttachment>& attachment, bool& active)
    {
        // Ending only what was begun keeps the begin and end calls the host sees in pairs.
        if (active)
            attachment->endGesture();

        active = false;
    };

    end (azimuthAttachment, azimuthGestureActive);
    end (elevationAttachment, elevationGestureActive);
    end (widthAttachment, widthGestureActive);
}

void PannerHandle::mouseDoubleClick (const juce::MouseEvent&)
{
    if (isOverlay)
        return;

    currentAzimuth = 0.0f;

    // The top-down view keeps its elevation, so the call below then writes back the value it
    // already had.
    if (viewMode == 1)
        currentElevation = 0.0f;

    azimuthAttachment->setValueAsCompleteGesture (0.0f);
    elevationAttachment->setValueAsCompleteGesture (currentElevation);
    // The fields already hold the new angles, so a callback reporting the same value returns early
    // and the repaint has to come from here.
    resized();
}

// Inverse of the projection in runHitTest: x wraps around the sides, y stops at the poles. With w
// 400 and h 200, (100, 50) gives azimuth 90 and elevation 45, while x -10 becomes 390 and gives
// azimuth -171.
juce::Point<float> PannerHandle::rectangularDirectionAt (juce::Point<int> p) const
{
    const auto w = viewWidth();
    const auto h = viewHeight();

    auto x = (float) p.x;

    if (x < 0.0f)
        x += w;

    x = std::fmod (x, w);
    const auto y = juce::jlimit (0.0f, h, (float) p.y);

    return { (w * 0.5f - x) / w * 360.0f, (h * 0.5f - y) / h * 180.0f };
}

void PannerHandle::setFromMousePosition (juce::Point<int> p)
{
    if (viewMode == 0)
    {
        const auto dx = (float) p.x - viewWidth() * 0.5f;
        const auto dy = (float) p.y - viewHeight() * 0.5f;
        // Negating both offsets puts 0 straight above the centre and positive angles to the left:
        // dx -50 with dy 0 gives 90. The distance from the centre plays no part.
        currentAzimuth = std::atan2 (-dx, -dy) * 180.0f / pi;
    }
    else if (viewMode == 1)
    {
        const auto direction = rectangularDirectionAt (p);
        currentAzimuth = direction.x;
        currentElevation = direction.y;
        elevationAttachment->setValueAsPartOfGesture (currentElevation);
    }

    azimuthAttachment->setValueAsPartOfGesture (currentAzimuth);
}

void PannerHandle::moveSource (juce::Point<int> p, int index)
{
    auto& entry = *editor.audioProcessor.sourceList.getUnchecked (index);

    if (entry.id.toString() == editor.audioProcessor.getInstanceId())
    {
        // This instance's source moves through its parameters, inside the gestures that mouseDown
        // opened.
        setFromMousePosition (p);
        return;
    }

    // Another instance's source: its entry shows the move at once, and the message moves that
    // instance's own parameters.
    const auto direction = rectangularDirectionAt (p);
    // Both angles are set before the send, which is handed the entry itself.
    entry.azimuth = (double) direction.x;
    entry.elevation = (double) direction.y;
    editor.audioProcessor.connectionManager.sendSourceProperties (entry);
}
