#pragma once

// Renders a processor one sample per block and records, to the sample, when each voice starts
// and when its note is released, so tests can assert the instrument's timing exactly.

#include "OfflineDriver.h"
#include "ProcessorProbe.h"

#include <vector>

struct VoiceEvent
{
    int64_t sample;
    int note;
    bool bass;
    bool start; // false: the note was released

    bool operator== (const VoiceEvent& other) const
    {
        return sample == other.sample && note == other.note && bass == other.bass && start == other.start;
    }
};

inline std::ostream& operator<< (std::ostream& stream, const VoiceEvent& event)
{
    return stream << (event.start ? "start " : "release ") << (event.bass ? "bass " : "") << event.note << " at " << event.sample;
}

class VoiceLog
{
public:
    VoiceLog (NuvelProcessor& processorToWatch, OfflineDriver& driverToUse)
        : processor (processorToWatch), driver (driverToUse) {}

    /** The driver must render one sample per block. */
    void render (int64_t numSamples)
    {
        for (int64_t i = 0; i < numSamples; ++i)
        {
            const auto before = ProcessorProbe::synth (processor).voices;
            const auto sample = driver.renderedSamples();
            driver.render (1);
            const auto& after = ProcessorProbe::synth (processor).voices;

            for (size_t v = 0; v < after.size(); ++v)
            {
                if (after[v].active && after[v].age == 1)
                    events.push_back ({ sample, after[v].note, after[v].bass, true });
                else if (before[v].active && before[v].gate && ! after[v].gate)
                    events.push_back ({ sample, before[v].note, before[v].bass, false });
            }
        }
    }

    std::vector<VoiceEvent> chordEvents (bool starts) const
    {
        std::vector<VoiceEvent> result;
        for (const auto& event : events)
            if (! event.bass && event.start == starts)
                result.push_back (event);
        return result;
    }

    std::vector<VoiceEvent> events;

private:
    NuvelProcessor& processor;
    OfflineDriver& driver;
};
