#pragma once

// Drives the processor through an offline bounce as a host does: play configuration, non-realtime
// mode and prepare, then blocks of the chosen size with each MIDI event in the block's MidiBuffer
// at its exact sample position, under a host play head when a host tempo is given, until the tail
// after the last event has been rendered.

#include "MidiInput.h"
#include "PlayedNotes.h"
#include "RenderOptions.h"
#include "plugins/NuvelProcessor.h"

#include <functional>

namespace render
{
/** Receives each rendered block (exactly the block's samples); returning false stops the render. */
using BlockConsumer = std::function<bool (const juce::AudioBuffer<float>& block)>;

/** Samples up to the last event plus the tail. */
juce::int64 renderLength (const TimedEvents& events, const RenderOptions& options);

/** False when the consumer stopped the render. When given, notes records what was played. */
bool renderOffline (NuvelProcessor& processor, const TimedEvents& events, const RenderOptions& options, const BlockConsumer& consumer,
                    PlayedNotes* notes = nullptr);
} // namespace render
