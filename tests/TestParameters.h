#pragma once

// Sets parameters the way a host does: through the normalised value, notifying listeners. Works
// on either plug-in; Nuvel Chords has no sound parameters, and setting one there does nothing.

#include <juce_audio_processors/juce_audio_processors.h>

template <typename Processor>
void setParameter (Processor& processor, const char* id, float realValue)
{
    if (auto* parameter = processor.parameters.getParameter (id))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (realValue));
}
