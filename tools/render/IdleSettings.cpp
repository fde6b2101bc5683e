/*
 * Finds the --set options that cannot be heard under the rest of the setup and words a reason for
 * each. idleSettings goes through the given settings and tests each identifier against a table of
 * rules, whose functions read the processor and the render options through a Setup. The rules
 * judge the values the processor holds at that moment, so the settings, chord set and progression
 * must be applied before the call. Nothing is changed here; the caller gets the lines and decides
 * what to do with them.
 */
#include "IdleSettings.h"

#include "chords/Choices.h"
#include "chords/ParameterIds.h"
#include "performer/ChordPerformer.h"
#include "ProcessorSetup.h"

#include <functional>
#include <vector>

namespace render
{
namespace
{
using nuvel::ChordPerformer;

/** What the rules read: the parameters as the processor holds them, and the host. */
struct Setup
{
    // Both are references, so a Setup must not outlive the call it is built for.
    NuvelProcessor& processor;
    const RenderOptions& options;

    // Choice parameters hold their index as a float; the cast cuts off any fraction.
    int choice (const char* id) const { return (int) processor.value (id); }
    bool isOn (const char* id) const { return processor.value (id) > 0.5f; }

    /** "keyMode=0 (Chromatic)": a choice parameter's value and its text. */
    juce::String named (const char* id) const
    {
        // The index is clamped to the list before the lookup, so a value out of range names the
        // nearest end instead of reading past the texts.
        const auto& texts = choices::of (id);
        const auto index = juce::jlimit (0, (int) texts.count - 1, choice (id));
        return juce::String (id) + "=" + juce::String (index) + " (" + texts.hostTexts[(size_t) index] + ")";
    }
};

// One reason for settings to be idle, shared by all its identifiers. Call why only after idle has
// returned true for the same setup: the tempo rule's why dereferences hostTempo, which its idle
// has just checked.
struct Rule
{
    juce::StringArray ids;
    std::function<bool (const Setup&)> idle;
    std::function<juce::String (const Setup&)> why;
};

/** The identifiers of the rows after first up to last, both named by identifier. */
juce::StringArray idsAfter (const char* first, const char* last)
{
    // Starts one row past first, so the switch itself stays out: padEnabled=0 is not reported as
    // idle, while the rows behind it are. The range follows the table's order, so a parameter
    // inserted between the two names falls under the rule as well.
    juce::StringArray ids;
    for (auto row = parameterTable::row (first) + 1; row <= parameterTable::row (last); ++row)
        ids.add (parameterTable::ids[row]);
    return ids;
}

// An identifier may stand in several rules, but those that share one exclude each other. With
// pattern=1, rate fails the rule on mode, which asks for the pattern to be off, and meets only the
// pattern's; bassOctave is split in the same way by bass. Keep this when adding a rule, or one
// setting gets several lines.
const std::vector<Rule>& rules()
{
    // Built once, on the first call. The lambdas capture nothing and receive the Setup as an
    // argument, so the table can serve any processor and options.
    static const std::vector<Rule> table {
        { { "scale" }, [] (const Setup& s) { return s.choice ("keyMode") == 0; },
          [] (const Setup& s) { return s.named ("keyMode") + " plays no scale; a scale plays in a key, keyMode=1 or 2"; } },
        { { "extensionsFromKey" }, [] (const Setup& s) { return s.choice ("keyMode") == 0; },
          [] (const Setup& s) { return s.named ("keyMode") + " has no key; the extensions come from a key with keyMode=1 or 2"; } },
        { { "chord" }, [] (const Setup& s) { return s.choice ("keyMode") != 0; },
          [] (const Setup& s) { return "with " + s.named ("keyMode") + " the scale gives each chord its type; the chord type plays with keyMode=0"; } },
        { { "strum" }, [] (const Setup& s) { return s.choice ("mode") != ChordPerformer::strumMode && ! s.isOn ("pattern"); },
          [] (const Setup& s) { return s.named ("mode") + " strums nothing; the strum time plays with mode=1 (Strum) or a pattern's strums"; } },
        { { "rate", "gate" }, [] (const Setup& s) { return s.choice ("mode") < ChordPerformer::arpUpMode && ! s.isOn ("pattern"); },
          [] (const Setup& s) { return s.named ("mode") + " plays no steps; the rate and the gate shape the arpeggios and the pulse, mode=2 to 5"; } },
        { { "rate", "gate", "mode" }, [] (const Setup& s) { return s.isOn ("pattern"); },
          [] (const Setup&) { return juce::String ("the pattern plays every chord (pattern=1), at its own rate and gates"); } },
        { { "gridLock" }, [] (const Setup& s) { return ! s.options.hostTempo.has_value(); },
          [] (const Setup&) { return juce::String ("without --host-tempo there is no host grid to lock to"); } },
        { { "tempo" }, [] (const Setup& s) { return s.isOn ("sync") && s.options.hostTempo.has_value(); },
          [] (const Setup& s) { return "sync=1 follows the host's tempo (--host-tempo " + numberText (*s.options.hostTempo) + "); set sync=0 to play at this one"; } },
        { { "sync" }, [] (const Setup& s) { return ! s.options.hostTempo.has_value(); },
          [] (const Setup&) { return juce::String ("without --host-tempo there is no host tempo to follow, and the instrument plays at its own"); } },
        { { "bassOctave", "bassLevel" }, [] (const Setup& s) { return ! s.isOn ("bass"); },
          [] (const Setup&) { return juce::String ("the bass is off (bass=0)"); } },
        { { "bassOctave" }, [] (const Setup& s) { return s.isOn ("bass") && s.isOn ("progression") && ! s.processor.progression().isEmpty(); },
          [] (const Setup&) { return juce::String ("a progression's chords hold their own bass, their lowest note (progression=1)"); } },
        { { "customChords" }, [] (const Setup& s) { return s.isOn ("customChords") && s.processor.chordSet().isEmpty(); },
          [] (const Setup&) { return juce::String ("no key holds a chord; --chord-set gives them, or a state with --state-in"); } },
        { { "progression" }, [] (const Setup& s) { return s.isOn ("progression") && s.processor.progression().isEmpty(); },
          [] (const Setup&) { return juce::String ("there is no progression to play; --progression or --progression-from gives one, or a state with --state-in"); } },
        { idsAfter ("padEnabled", "pad8"), [] (const Setup& s) { return ! s.isOn ("padEnabled"); },
          [] (const Setup&) { return juce::String ("the legacy pad control is off (padEnabled=0)"); } },
        { idsAfter ("knobEnabled", "knob8"), [] (const Setup& s) { return ! s.isOn ("knobEnabled"); },
          [] (const Setup&) { return juce::String ("the legacy knob control is off (knobEnabled=0)"); } },
    };
    return table;
}
} // namespace

// Returns one line for each idle setting, in the order given, or an empty array when every setting
// counts. An identifier that no rule lists is never reported.
juce::StringArray idleSettings (NuvelProcessor& processor, const RenderOptions& options)
{
    const Setup setup { processor, options };
    juce::StringArray lines, named;

    // The last value of an identifier given twice is the one that holds.
    for (auto setting = options.settings.rbegin(); setting != options.settings.rend(); ++setting)
    {
        // The walk runs from the back, so the first meeting with an identifier is its last value
        // and earlier ones are skipped. Given rate=1, gate=0.5, rate=2, it looks at rate=2, then
        // gate, and passes over rate=1.
        if (named.contains (setting->id))
            continue;
        named.add (setting->id);

        // Inserting at the front undoes the backward walk: in that example, with both idle, gate's
        // line comes before the one for rate=2. The number printed is the one from the option,
        // while the rules look at the processor's values.
        for (const auto& rule : rules())
            if (rule.ids.contains (setting->id) && rule.idle (setup))
                lines.insert (0, "--set " + setting->id + "=" + numberText (setting->value) + " has no effect: " + rule.why (setup));
    }

    return lines;
}
} // namespace render
