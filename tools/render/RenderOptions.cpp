/*
 * Turns the command line into RenderOptions and builds the help text. parseArguments walks the
 * arguments once, hands numbers to parseLimited and ID=VALUE pairs to parseSetting, and stops at
 * the first error. Rules that involve several options wait until the walk is over, so the order in
 * which options are given does not matter to them. No processor is at hand here: whether a
 * parameter or preset exists is decided later, when the options are applied.
 */
#include "chords/Choices.h"
#include "chords/ParameterIds.h"
#include "RenderOptions.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <iterator>

namespace render
{
namespace
{
// Whole numbers, so that messages can print them as such.
struct Limits
{
    // Both ends are allowed values.
    double minimum, maximum;
};

constexpr Limits sampleRateLimits { 8000.0, 384000.0 };
constexpr Limits blockSizeLimits { 1.0, 16384.0 };
constexpr Limits hostTempoLimits { 20.0, 400.0 }; // the processor clamps a host's tempo to this
constexpr Limits tailLimits { 0.0, 600.0 };

// In characters; wrapped breaks the parameter and choice lists to fit it.
constexpr int helpWidth = 92;

juce::Result fail (const juce::String& message) { return juce::Result::fail (message); }

/** The whole text must be a finite number: "96", "0.5", "-2"; not "96bpm", "", "nan". */
std::optional<double> parseNumber (const juce::String& text)
{
    // Kept in a variable because start and end point into its text, which must live until the
    // checks below are done.
    const auto trimmed = text.trim();
    if (trimmed.isEmpty())
        return {};

    char* end = nullptr;
    const auto* start = trimmed.toRawUTF8();
    const auto value = std::strtod (start, &end);
    // Three ways to fail: no number at the start, something left over after it, or a result that
    // is not finite. "96bpm" stops at the b, and "1e999" overflows to infinity. Exponents are
    // accepted, so "1e3" is 1000.
    if (end == start || *end != 0 || ! std::isfinite (value))
        return {};

    return value;
}

// Writes result only on success. Text that is no number, or a fraction where a whole number is
// needed, gets a different message from a number outside the limits.
juce::Result parseLimited (const juce::String& option, const juce::String& text, Limits limits, bool wholeNumber, double& result)
{
    const auto value = parseNumber (text);
    const auto range = juce::String ((juce::int64) limits.minimum) + " to " + juce::String ((juce::int64) limits.maximum);

    // The value is tested, not the spelling: with wholeNumber set "512.0" passes as 512, while
    // "512.5" is refused.
    if (! value || (wholeNumber && *value != std::floor (*value)))
        return fail (option + " takes " + (wholeNumber ? "a whole number" : "a number") + " from " + range + ", not '" + text + "'");

    if (*value < limits.minimum || *value > limits.maximum)
        return fail (option + " " + text + " is out of range (" + range + ")");

    result = *value;
    return juce::Result::ok();
}

juce::Result parseSetting (const juce::String& text, ParameterSetting& setting)
{
    // The first equals sign divides the text, so "a=b=1" gives the value "b=1", which is then
    // refused as no number. The identifier is kept exactly as typed, spaces included, while
    // parseNumber trims the value.
    const auto id = text.upToFirstOccurrenceOf ("=", false, false);
    const auto valueText = text.fromFirstOccurrenceOf ("=", false, false);

    if (! text.contains ("=") || id.isEmpty() || valueText.isEmpty())
        return fail ("--set takes ID=VALUE, not '" + text + "'");

    const auto value = parseNumber (valueText);
    if (! value)
        return fail ("--set " + id + " takes a number, not '" + valueText + "'");

    setting = { id, *value };
    return juce::Result::ok();
}

/** Writing one result over another, or over the MIDI file being read, would lose one of them. */
juce::Result checkDistinctPaths (const RenderOptions& options)
{
    // Pairs each path with the name a message gives it. The pointers refer to the optionals inside
    // options, so options that were not given stay in the table as empty entries and are passed
    // over below. An option that names a further file to write needs a row here to be compared.
    const std::pair<const char*, const std::optional<juce::File>*> paths[] {
        { "the MIDI file", &options.midiFile },
        { "--output", &options.output },
        { "--chord-set", &options.chordSet },
        { "--pattern", &options.pattern },
        { "--progression", &options.progression },
        { "--progression-from", &options.progressionFrom },
        { "--progression-out", &options.progressionOut },
        { "--midi-output", &options.midiOutput },
        { "--state-out", &options.stateOut },
        { "--editor-png", &options.editorPng },
    };

    // Starting j after i compares each pair once and no entry with itself. Inputs are compared
    // with one another as well, so one file cannot serve as both chord set and pattern.
    // parseArguments has made the paths absolute, so "a.wav" and its full path count as the same
    // file.
    for (size_t i = 0; i < std::size (paths); ++i)
        for (size_t j = i + 1; j < std::size (paths); ++j)
            if (*paths[i].second && *paths[j].second && **paths[i].second == **paths[j].second)
                return fail (juce::String (paths[i].first) + " and " + paths[j].first + " name the same file");

    return juce::Result::ok();
}

juce::Result checkCombination (const RenderOptions& options)
{
    // A chord set, pattern or preset alone produces nothing, so at least one file to write must be
    // named.
    if (! options.output && ! options.midiOutput && ! options.stateOut && ! options.editorPng && ! options.progressionOut)
        return fail ("nothing to do: give --output FILE.wav (or --midi-output / --state-out / --editor-png / --progression-out)");

    // The extension is compared without regard to case, so "TAKE.WAV" is accepted.
    if (options.output && ! options.output->hasFileExtension ("wav"))
        return fail ("--output must name a .wav file, not '" + options.output->getFileName() + "'");

    if (options.midiOutput && ! options.midiOutput->hasFileExtension ("mid"))
        return fail ("--midi-output must name a .mid file, not '" + options.midiOutput->getFileName() + "'");

    if (options.progressionOut && ! options.progressionOut->hasFileExtension ("json"))
        return fail ("--progression-out must name a .json file, not '" + options.progressionOut->getFileName() + "'");

    // Both end in the same setProgression call, so the one loaded last would silently replace the
    // other.
    if (options.progression && options.progressionFrom)
        return fail ("give --progression or --progression-from, not both");

    return checkDistinctPaths (options);
}

// Lays the words out after lead and indents further lines by the width of lead, so the words form
// one column: after "Parameters: " they start 12 characters in. A word is never split, even when
// it is wider than the space left for it.
juce::String wrapped (const juce::String& lead, const juce::StringArray& words)
{
    juce::String text, line = lead;
    for (const auto& word : words)
    {
        // The 1 is the space that follows each word. With 80 characters on the line, a word of 11
        // makes 92 and stays, while one of 12 makes 93 and moves to the next line.
        if (line.length() + 1 + word.length() > helpWidth)
        {
            text << line.trimEnd() << "\n";
            line = juce::String::repeatedString (" ", lead.length());
        }
        line << word << " ";
    }
    return text + line.trimEnd() + "\n";
}
} // namespace

// On failure options may be partly filled and must not be used. The caller has to look at
// options.help after success, because a request for help skips the checks on combinations.
juce::Result parseArguments (const juce::StringArray& arguments, RenderOptions& options)
{
    // The options with a value met so far, used to refuse repeats and, after the loop, to tell a
    // --transport that was given from its default.
    juce::StringArray seen;

    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];

        // Ends the walk at once, so whatever follows is not looked at; an error in an earlier
        // argument is still reported instead.
        if (argument == "--help" || argument == "-h")
        {
            options.help = true;
            return juce::Result::ok();
        }

        if (argument == "--quiet")
        {
            options.quiet = true;
            continue;
        }

        if (! argument.startsWith ("-"))
        {
            if (options.midiFile)
                return fail ("only one MIDI file can be rendered, got '" + options.midiFile->getFileName() + "' and '" + argument + "'");
            // A relative name is resolved against the working directory; an absolute path is taken
            // as it is.
            options.midiFile = juce::File::getCurrentWorkingDirectory().getChildFile (argument);
            continue;
        }

        // An option with a value needs both an entry here and a branch in the chain below. With
        // the entry alone it would be accepted and its value dropped without a message.
        static const juce::StringArray valueOptions { "--output", "--midi-output", "--preset", "--set", "--rate", "--block", "--host-tempo",
                                                      "--transport", "--tail", "--state-in", "--chord-set", "--pattern", "--progression",
                                                      "--progression-from", "--progression-out", "--state-out", "--editor-png" };
        if (! valueOptions.contains (argument))
            return fail ("unknown option '" + argument + "' (see --help)");

        // The next argument is the value whatever it looks like: "--tail -1" reaches the range
        // check, and "--output --quiet" takes "--quiet" as the file name, which checkCombination
        // then refuses for its extension.
        if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty())
            return fail (argument + " needs a value");

        // Only --set may be repeated; a second value for another option would silently replace the
        // first.
        if (argument != "--set" && seen.contains (argument))
            return fail (argument + " is given twice");
        seen.add (argument);

        // Steps past the value, so that the loop does not read it again as an argument of its own.
        const auto& value = arguments[++i];
        // Called only in the branches that take a file; the other values are not paths.
        const auto file = [&value] { return juce::File::getCurrentWorkingDirectory().getChildFile (value); };
        auto result = juce::Result::ok();
        double number = 0.0;

        if (argument == "--output")
            options.output = file();
        else if (argument == "--midi-output")
            options.midiOutput = file();
        else if (argument == "--state-in")
            options.stateIn = file();
        else if (argument == "--chord-set")
            options.chordSet = file();
        else if (argument == "--pattern")
            options.pattern = file();
        else if (argument == "--progression")
            options.progression = file();
        else if (argument == "--progression-from")
            options.progressionFrom = file();
        else if (argument == "--progression-out")
            options.progressionOut = file();
        else if (argument == "--state-out")
            options.stateOut = file();
        else if (argument == "--editor-png")
            options.editorPng = file();
        else if (argument == "--preset")
            options.preset = value;
        else if (argument == "--set")
        {
            // Settings are stored in the order given, because applySettings applies them in that
            // order.
            ParameterSetting setting;
            result = parseSetting (value, setting);
            if (result.wasOk())
                options.settings.push_back (setting);
        }
        else if (argument == "--rate")
        {
            // After a failure number is still 0 and is stored all the same; the test at the end of
            // the loop returns before anything can use it. The other numeric options work the same
            // way.
            result = parseLimited (argument, value, sampleRateLimits, false, number);
            options.sampleRate = number;
        }
        else if (argument == "--block")
        {
            // Checked as a whole number within the limits, so the cast to int loses nothing.
            result = parseLimited (argument, value, blockSizeLimits, true, number);
            options.blockSize = (int) number;
        }
        else if (argument == "--host-tempo")
        {
            result = parseLimited (argument, value, hostTempoLimits, false, number);
            // Having a value here, whatever it is, makes renderOffline set up a play head.
            options.hostTempo = number;
        }
        else if (argument == "--tail")
        {
            result = parseLimited (argument, value, tailLimits, false, number);
            options.tailSeconds = number;
        }
        else if (argument == "--transport")
        {
            if (value != "play" && value != "stop")
                return fail ("--transport takes play or stop, not '" + value + "'");
            options.transportPlaying = value == "play";
        }

        if (result.failed())
            return result;
    }

    // Checked after the loop, so --transport may come before --host-tempo. The seen list is needed
    // because transportPlaying alone does not show whether the option was given.
    if (seen.contains ("--transport") && ! options.hostTempo)
        return fail ("--transport needs --host-tempo: without it there is no host play head");

    return checkCombination (options);
}

juce::String helpText (const juce::StringArray& presetNames)
{
    juce::String text;
    // The options and their defaults are written out by hand and have to be kept in step with the
    // parser. The presets, parameters and choices that follow are built from the lists themselves,
    // so they change along with those.
    text << "Usage: nuvel-render [options] [FILE.mid]\n"
            "\n"
            "Plays a standard MIDI file (all tracks, with its tempo map) through the Nuvel instrument\n"
            "and writes a 24-bit stereo WAV file. Without a MIDI file it plays a built-in demo\n"
            "progression of four bars, or, given a progression, that progression once through from\n"
            "its tonic (with --midi-output, the clip the editor drags out of it).\n"
            "\n"
            "Options:\n"
            "  --output FILE.wav       where to write the audio; needed unless only --midi-output,\n"
            "                          --state-out or --editor-png is asked for\n"
            "  --midi-output FILE.mid  also, or instead, write what Nuvel played (its chord and bass\n"
            "                          notes, with their velocities and channels) as a standard MIDI\n"
            "                          file at the render's tempo, 960 ticks per quarter note\n"
            "  --preset N|NAME         load a factory preset: its index 0 to 11, or its name, with or\n"
            "                          without the number (\"09  Soft Circuit\" or \"soft circuit\")\n"
            "  --set ID=VALUE          set a parameter in its own units: a choice index (the choices\n"
            "                          are listed below), 0 or 1 for a switch, otherwise the value\n"
            "                          itself (mode=3, tempo=96); may be repeated; applied in order\n"
            "                          after the preset; a setting that does nothing as the instrument\n"
            "                          is then set up (a scale in Chromatic, say) is named with the\n"
            "                          reason on standard error, and the render goes on\n"
            "  --state-in FILE         load a saved plug-in state first, as a host reopening a project\n"
            "  --chord-set FILE        play with the chord set of a chord set file (JSON), custom\n"
            "                          chords on; a damaged file is refused with the reason\n"
            "  --pattern FILE          play every chord with the pattern of a pattern file (JSON),\n"
            "                          the pattern switch on; a damaged file is refused with the\n"
            "                          reason\n"
            "  --progression FILE      play with the progression of a progression file (JSON), the\n"
            "                          progression switch on; a damaged file is refused with the reason;\n"
            "                          without a MIDI file, its tonic is held for one pass of it\n"
            "  --progression-from FILE.mid\n"
            "                          read the chords of a MIDI file beat by beat as a progression\n"
            "                          and play with it; a file with no chords is refused\n"
            "  --progression-out FILE.json\n"
            "                          write the progression as a progression file; asked alone (with\n"
            "                          --progression-from), nothing is rendered\n"
            "  --state-out FILE        save the plug-in state, after the preset and the settings\n"
            "  --editor-png FILE       save a picture of the editor with these settings (needs a\n"
            "                          display; xvfb-run provides one)\n"
            "  --rate HZ               sample rate (default 48000)\n"
            "  --block N               samples per block (default 512)\n"
            "  --host-tempo BPM        play under a host play head with this tempo, its transport at\n"
            "                          quarter note 0 (the start of a 4/4 bar) on the first sample;\n"
            "                          without it there is no play head and the instrument uses its\n"
            "                          own tempo\n"
            "  --transport play|stop   the host transport's state with --host-tempo (default play)\n"
            "  --tail SECONDS          time rendered after the last MIDI event (default 4)\n"
            "  --quiet                 no progress bar\n"
            "  --help                  show this text\n"
            "\n"
            "Presets:\n";

    // The loop index is the number --preset takes, which can differ from the number inside a
    // preset's name.
    for (int i = 0; i < presetNames.size(); ++i)
        text << juce::String (i).paddedLeft (' ', 4) << "  " << presetNames[i] << "\n";

    juce::StringArray ids;
    for (const auto* id : parameterTable::ids)
        ids.add (id);

    text << "\n" << wrapped ("Parameters: ", ids) << "\nChoices, by the index --set takes:\n";

    // The longest identifier sets one column for every row. With a longest of 10 each lead is
    // padded to 14 characters: two of indent, the identifier and at least two spaces before the
    // values.
    size_t longestId = 0;
    for (const auto& choice : choices::table)
        longestId = std::max (longestId, std::strlen (choice.id));

    for (const auto& choice : choices::table)
    {
        juce::StringArray values;
        // Index, text and comma form a single word for wrapped, so a line break cannot part a
        // choice from its index. The last value gets no comma.
        for (size_t i = 0; i < choice.count; ++i)
            values.add (juce::String ((int) i) + " " + choice.hostTexts[i] + (i + 1 < choice.count ? "," : ""));
        text << wrapped (("  " + juce::String (choice.id)).paddedRight (' ', (int) longestId + 4), values);
    }

    return text + "  D Dorian: --set key=2 --set keyMode=2 --set scale=1 (a scale plays in keyMode 1 or 2)\n";
}
} // namespace render
