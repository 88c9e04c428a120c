#pragma once

#include "engine/SorvelAudioProcessor.h"

// How every test, tool and exercise moves a processor's parameters.
namespace ParameterTools
{
// As a host or a slider does: through the parameter, which snaps to its 0.5 degree grid.
inline void setDegrees (SorvelAudioProcessor& processor, const char* parameterId, float degrees)
{
    auto* parameter = processor.parameters.getParameter (parameterId);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (degrees));
}
} // namespace ParameterTools
