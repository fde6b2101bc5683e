/*
 * Turns a pattern into a record of JSON values and back, and holds the rules a record must meet.
 * toRecord writes the pattern's own fields and has recordOf write each step, leaving out what
 * equals a default. fromRecord checks the field names first, then each value, and hands the steps
 * to readStep; the first refusal ends the reading with its message. Each reader fills a local
 * value and copies it out only at the end. The text tables serve both directions, so what is
 * written can be read again.
 */
#include "chords/PatternRecord.h"

#include "chords/NuvelJsonFiles.h"
#include "instruments/CleanText.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace patternRecords
{
namespace
{
using nuvel::Pattern;
using nuvel::PatternStep;

// Chord tones count from 1. The bound also keeps each note within the uint8_t that readNotes
// stores it in.
constexpr int highestNoteIndex = 32;

// A rate beside its written form. rateText uses the rate's value as an index into the table, while
// rateOf searches it, so an entry out of place would write one rate as another.
struct RateText
{
    Pattern::Rate rate;
    const char* text;
};

// In the order of the rates' values.
constexpr std::array<RateText, 8> rateTexts { {
    { Pattern::Rate::quarter, "1/4" },
    { Pattern::Rate::eighth, "1/8" },
    { Pattern::Rate::eighthTriplet, "1/8T" },
    { Pattern::Rate::sixteenth, "1/16" },
    { Pattern::Rate::sixteenthTriplet, "1/16T" },
    { Pattern::Rate::thirtySecond, "1/32" },
    { Pattern::Rate::dottedEighth, "1/8." },
    { Pattern::Rate::dottedSixteenth, "1/16." },
} };

// Here and in strumTexts the position is the enum's value: toRecord and recordOf index with it,
// and the readers cast the index found back to the enum. "bar" is found at 1 and becomes the Start
// of value 1, so the order must follow the enums.
constexpr std::array<const char*, 2> startTexts { "chord", "bar" };
constexpr std::array<const char*, 3> strumTexts { "none", "up", "down" };

// A field missing from these lists is refused on reading, so one that toRecord or recordOf starts
// to write has to be added here too.
const juce::StringArray patternFields { "name", "rate", "swing", "start", "steps" };
const juce::StringArray stepFields { "rest", "tie", "notes", "octave", "velocity", "gate", "strum", "ratchet" };

juce::Result fail (const juce::String& message) { return juce::Result::fail (message); }

/** "\"1/4\", \"1/8\" or \"1/16\"": the texts a field takes, as a refusal lists them. */
template <size_t count>
juce::String listOf (const std::array<const char*, count>& texts)
{
    juce::String list;
    for (size_t i = 0; i < count; ++i)
        list << (i == 0 ? "" : i + 1 < count ? ", " : " or ") << "\"" << texts[i] << "\"";
    return list;
}

/** The index of a keyword among texts, in any case and with spaces around it. */
template <size_t count>
std::optional<size_t> keywordOf (const juce::var& value, const std::array<const char*, count>& texts)
{
    // A number or a bool is no keyword, whatever it would read like as text.
    if (! value.isString())
        return {};

    for (size_t i = 0; i < count; ++i)
        if (value.toString().trim().equalsIgnoreCase (texts[i]))
            return i;

    return {};
}

// Whole numbers count as well, since a gate written as 1 is read as an integer and not as a
// double.
bool isJsonNumber (const juce::var& value)
{
    return instruments::isJsonInteger (value) || value.isDouble();
}

/** The shortest decimal that reads back as the same gate, so that a file says 0.05 where the gate
    holds the float nearest to it. */
double shortestDecimal (float value)
{
    // Tries one significant digit, then two, and so on. The float nearest 0.05 is about
    // 0.0500000007; one digit prints "0.05", which gives the same float again, so 0.05 is
    // returned. Nine digits are enough to tell any two floats apart, so the loop finds a match for
    // every finite gate.
    for (int digits = 1; digits < 10; ++digits)
    {
        std::array<char, 32> text {};
        std::snprintf (text.data(), text.size(), "%.*g", digits, (double) value);
        const auto decimal = std::strtod (text.data(), nullptr);
        if ((float) decimal == value)
            return decimal;
    }

    return value;
}

juce::String stepLabel (int index)
{
    return "Step " + juce::String (index + 1);
}

/** A step's list of chord tones, or the whole chord (no list). */
juce::Result readNotes (const juce::var& notes, const juce::String& label, PatternStep& step)
{
    // Leaves step.count at 0, which stands for the whole chord; recordOf reads it the same way.
    // The step passed in must therefore be a fresh one.
    if (notes.isVoid() || (notes.isString() && notes.toString().trim().equalsIgnoreCase ("chord")))
        return juce::Result::ok();

    const auto* list = notes.getArray();
    if (list == nullptr)
        return fail (label + ": its \"notes\" must be \"chord\" or a list of chord tones.");

    if (list->isEmpty() || list->size() > PatternStep::maxNotes)
        return fail (label + " has " + juce::String (list->size()) + " notes; a step plays 1 to " + juce::String (PatternStep::maxNotes)
                     + " chord tones, or \"chord\".");

    for (const auto& note : *list)
    {
        // Checked before the cast below, which would otherwise cut a larger number down to some
        // other note.
        if (! nuvelFiles::isWholeNumberIn (note, 1, highestNoteIndex))
            return fail (label + ": its notes must be whole numbers from 1 to " + juce::String (highestNoteIndex) + ".");

        const auto index = (uint8_t) (int) note;
        // Only the notes stored so far are searched. For [1, 3, 1] the third note is looked up
        // among 1 and 3, found, and the step refused.
        const auto end = step.notes.begin() + step.count;
        if (std::find (step.notes.begin(), end, index) != end)
            return fail (label + " holds note " + juce::String ((int) index) + " twice.");

        step.notes[(size_t) step.count++] = index;
    }

    return juce::Result::ok();
}

/** Reads a whole-number field of a step or leaves its default where the step has none. */
juce::Result readInteger (const juce::DynamicObject& record, const char* field, int lowest, int highest, const juce::String& label, int& into)
{
    const auto value = record.getProperty (field);
    // A field the record lacks reads as a void value, and into keeps the default its caller gave
    // it.
    if (value.isVoid())
        return juce::Result::ok();

    if (! nuvelFiles::isWholeNumberIn (value, lowest, highest))
        return fail (label + ": its \"" + field + "\" must be a whole number from " + juce::String (lowest) + " to " + juce::String (highest) + ".");

    into = (int) value;
    return juce::Result::ok();
}

juce::Result readStep (const juce::var& value, int index, PatternStep& into)
{
    const auto label = stepLabel (index);
    auto* record = value.getDynamicObject();
    if (record == nullptr)
        return fail (label + " is not a record of a hit, a rest or a tie.");

    for (const auto& field : record->getProperties())
        if (! stepFields.contains (field.name.toString()))
            return fail (label + " has a field \"" + field.name.toString() + "\" that steps do not have.");

    PatternStep step;
    // The type is checked before the conversions below, which would also turn a number into a
    // bool. A missing flag is void and converts to false, so a step with neither flag, or with
    // both false, is a hit.
    for (const auto* flag : { "rest", "tie" })
    {
        const auto set = record->getProperty (flag);
        if (! set.isVoid() && ! set.isBool())
            return fail (label + ": its \"" + flag + "\" must be true or false.");
    }

    const auto rest = (bool) record->getProperty ("rest");
    const auto tie = (bool) record->getProperty ("tie");
    if (rest && tie)
        return fail (label + " is both a rest and a tie.");
    step.kind = rest ? PatternStep::Kind::rest : tie ? PatternStep::Kind::tie : PatternStep::Kind::hit;

    // Notes and the fields below are read and checked for rests and ties too, since these may keep
    // the values of the hit they were.
    if (const auto notes = readNotes (record->getProperty ("notes"), label, step); notes.failed())
        return notes;

    // All three fields are read before the first result is looked at, in the order listed, so the
    // earliest bad one is reported. What the others stored is lost with the local step.
    for (const auto& read : { readInteger (*record, "octave", PatternStep::minOctave, PatternStep::maxOctave, label, step.octave),
                              readInteger (*record, "velocity", PatternStep::minVelocity, PatternStep::maxVelocity, label, step.velocity),
                              readInteger (*record, "ratchet", PatternStep::minRatchet, PatternStep::maxRatchet, label, step.ratchet) })
        if (read.failed())
            return read;

    if (const auto gate = record->getProperty ("gate"); ! gate.isVoid())
    {
        if (! isJsonNumber (gate) || (double) gate < PatternStep::minGate || (double) gate > PatternStep::maxGate)
            return fail (label + ": its \"gate\" must be a number from 0.05 to 1.");
        step.gate = (float) (double) gate;
    }

    if (const auto strum = record->getProperty ("strum"); ! strum.isVoid())
    {
        const auto read = keywordOf (strum, strumTexts);
        if (! read)
            return fail (label + ": its \"strum\" must be " + listOf (strumTexts) + ".");
        step.strum = (PatternStep::Strum) *read;
    }

    into = step;
    return juce::Result::ok();
}

juce::var recordOf (const PatternStep& step)
{
    // A default step to compare with: a field equal to its default is left out, and readStep fills
    // in the same default again. A whole-chord hit at velocity 110 becomes { "notes": "chord",
    // "velocity": 110 }.
    const PatternStep hit;
    auto* record = new juce::DynamicObject();
    const juce::var made (record);

    if (step.kind == PatternStep::Kind::rest)
        record->setProperty ("rest", true);
    else if (step.kind == PatternStep::Kind::tie)
        record->setProperty ("tie", true);

    // A rest or tie writes its notes only if it holds a list; without one, the missing field is
    // read back as the whole chord.
    if (step.count > 0)
    {
        juce::Array<juce::var> notes;
        for (int i = 0; i < step.count; ++i)
            notes.add ((int) step.notes[(size_t) i]);
        record->setProperty ("notes", notes);
    }
    else if (step.kind == PatternStep::Kind::hit)
    {
        record->setProperty ("notes", "chord");
    }

    if (step.octave != hit.octave)
        record->setProperty ("octave", step.octave);
    if (step.velocity != hit.velocity)
        record->setProperty ("velocity", step.velocity);
    if (step.gate != hit.gate)
        record->setProperty ("gate", shortestDecimal (step.gate));
    if (step.strum != hit.strum)
        record->setProperty ("strum", strumTexts[(size_t) step.strum]);
    if (step.ratchet != hit.ratchet)
        record->setProperty ("ratchet", step.ratchet);

    return made;
}
} // namespace

juce::String rateText (Pattern::Rate rate)
{
    return rateTexts[(size_t) rate].text;
}

std::optional<Pattern::Rate> rateOf (const juce::String& text)
{
    // With case and whitespace gone, "1/8 Triplet" is "1/8triplet". At the entry "1/8T" the short
    // form is "1/8t" and the base "1/8", so base + "triplet" matches. A form without an entry,
    // such as "1/4 triplet", gives no rate.
    const auto compact = text.toLowerCase().removeCharacters (" \t\r\n");

    for (const auto& [rate, written] : rateTexts)
    {
        const auto shortForm = juce::String (written).toLowerCase();
        const auto base = shortForm.trimCharactersAtEnd ("t.");
        const auto triplet = shortForm.endsWithChar ('t');
        const auto dotted = shortForm.endsWithChar ('.');

        if (compact == shortForm || (triplet && compact == base + "triplet")
            || (dotted && (compact == "dotted" + base || compact == base + "dotted")))
            return rate;
    }

    return {};
}

juce::String keptName (const juce::String& name)
{
    // The second trim is for a cut that falls just after a space. A name already kept comes out
    // unchanged, so it survives being written and read again.
    return name.trim().substring (0, nuvelFiles::longestName).trim();
}

juce::var toRecord (const NamedPattern& named)
{
    const auto& pattern = named.pattern;
    auto* record = new juce::DynamicObject();
    const juce::var made (record);

    record->setProperty ("name", keptName (named.name));
    record->setProperty ("rate", rateText (pattern.rate));
    record->setProperty ("swing", pattern.swing);
    record->setProperty ("start", startTexts[(size_t) pattern.start]);

    juce::Array<juce::var> steps;
    // At least one step is written even for a length of 0, because fromRecord refuses an empty
    // list.
    for (int i = 0; i < juce::jlimit (1, Pattern::maxSteps, pattern.length); ++i)
        steps.add (recordOf (pattern.steps[(size_t) i]));
    record->setProperty ("steps", steps);

    return made;
}

juce::Result fromRecord (const juce::var& value, NamedPattern& into, const juce::StringArray& ignoredFields)
{
    auto* record = value.getDynamicObject();
    if (record == nullptr)
        return fail ("The pattern is not a record of its fields.");

    // Unknown fields are refused and not passed over, so a misspelt "swign" is reported instead of
    // quietly leaving the swing at its default.
    for (const auto& field : record->getProperties())
        if (const auto name = field.name.toString(); ! patternFields.contains (name) && ! ignoredFields.contains (name))
            return fail ("The pattern has a field \"" + name + "\" that patterns do not have.");

    // Read whole, then kept as every pattern's name is: trimmed before it is cut.
    NamedPattern read;
    if (const auto named = nuvelFiles::readName (record->getProperty ("name"), "pattern", std::numeric_limits<int>::max(), read.name); named.failed())
        return named;
    read.name = keptName (read.name);

    auto& pattern = read.pattern;
    if (const auto rate = record->getProperty ("rate"); ! rate.isVoid())
    {
        // A rate that is not text, such as the number 8, is refused with the same message as an
        // unknown one.
        const auto known = rate.isString() ? rateOf (rate.toString()) : std::nullopt;
        if (! known)
        {
            std::array<const char*, rateTexts.size()> texts {};
            for (size_t i = 0; i < texts.size(); ++i)
                texts[i] = rateTexts[i].text;
            return fail ("The pattern's \"rate\" must be " + listOf (texts) + ".");
        }
        pattern.rate = *known;
    }

    if (const auto swing = record->getProperty ("swing"); ! swing.isVoid())
    {
        if (! nuvelFiles::isWholeNumberIn (swing, Pattern::minSwing, Pattern::maxSwing))
            return fail ("The pattern's \"swing\" must be a whole number from 50 to 75.");
        pattern.swing = (int) swing;
    }

    if (const auto start = record->getProperty ("start"); ! start.isVoid())
    {
        const auto known = keywordOf (start, startTexts);
        if (! known)
            return fail ("The pattern's \"start\" must be " + listOf (startTexts) + ".");
        pattern.start = (Pattern::Start) *known;
    }

    // The one field without a default: a missing "steps" and one that is not a list both give a
    // null pointer here.
    const auto* steps = record->getProperty ("steps").getArray();
    if (steps == nullptr)
        return fail ("The pattern has no list of \"steps\".");

    // Comes before the loop below, which uses the list's positions as indices into pattern.steps.
    if (steps->isEmpty() || steps->size() > Pattern::maxSteps)
        return fail ("The pattern has " + juce::String (steps->size()) + " steps; a pattern holds 1 to " + juce::String (Pattern::maxSteps) + ".");

    pattern.length = steps->size();
    for (int i = 0; i < steps->size(); ++i)
        if (const auto step = readStep (steps->getReference (i), i, pattern.steps[(size_t) i]); step.failed())
            return step;

    // Reached only when every field and step was accepted, so a refusal at the last step still
    // leaves into as it was.
    into = read;
    return juce::Result::ok();
}
} // namespace patternRecords
