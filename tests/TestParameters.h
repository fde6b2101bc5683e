#pragma once

// Sets parameters the way a host does: through the normalised value, notifying listeners.

#include "plugins/NuvelProcessor.h"

inline void setParameter (NuvelProcessor& processor, const char* id, float realValue)
{
    auto* parameter = processor.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (realValue));
}
