#include "chords/ParameterIds.h"
#include "ComponentTestSupport.h"
#include "PlayedNotes.h"
#include "TestParameters.h"
#include "plugins/NuvelChordsProcessor.h"
#include "plugins/NuvelProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>


// Loads the bundles the user installs through the framework's own plug-in hosting, the way a
// host does, so the shipped binaries are checked outside this test process's own copy of the code.

namespace
{
using playedNotes::off;
using playedNotes::on;

struct BuiltPlugin
{
    const char* formatName;
    const char* bundle;
    const char* identifier; // what the format's scan takes: a bundle path or a plug-in URI
    bool carriesTail;       // LV2 has no way to report a tail to the host
    bool linearValues;      // LV2 publishes real values, which its host normalises without skew
};

// Keeps the test names readable: gtest would otherwise print the record's bytes.
void PrintTo (const BuiltPlugin& plugin, std::ostream* stream)
{
    *stream << plugin.formatName;
}

std::unique_ptr<juce::AudioPluginFormat> makeFormat (const juce::String& name)
{
    if (name == "VST3")
        return std::make_unique<juce::VST3PluginFormat>();
    return std::make_unique<juce::LV2PluginFormat>();
}

/** Loads a built bundle through the framework's hosting, as a host's scan and insert do. */
std::unique_ptr<juce::AudioPluginInstance> loadBuilt (const BuiltPlugin& plugin, std::unique_ptr<juce::AudioPluginFormat>& format)
{
    const juce::File bundle (plugin.bundle);
    EXPECT_TRUE (bundle.exists()) << bundle.getFullPathName();
    format = makeFormat (plugin.formatName);

    // The LV2 host finds plug-ins by URI among the bundles of its search path.
    if (juce::String (plugin.formatName) == "LV2")
        format->searchPathsForPlugins (juce::FileSearchPath (bundle.getParentDirectory().getFullPathName()), false, false);

    juce::OwnedArray<juce::PluginDescription> found;
    format->findAllTypesForFile (found, plugin.identifier);
    EXPECT_EQ (found.size(), 1);

    if (found.isEmpty())
        return {};

    juce::String error;
    auto instance = format->createInstanceFromDescription (*found[0], 48000.0, 512, error);
    EXPECT_NE (instance, nullptr) << error;
    return instance;
}

/** The parameters as a host lists them: by name from a VST3 instance, and by identifier from an
    LV2 bundle's description, which is where an LV2 host reads their order. The format's own
    (bypass, program) come after the plug-in's. */
juce::StringArray publishedOrder (juce::AudioPluginInstance& instance, const BuiltPlugin& plugin)
{
    juce::StringArray order;
    if (juce::String (plugin.formatName) == "VST3")
    {
        for (auto* parameter : instance.getParameters())
            order.add (parameter->getName (100));
    }
    else
    {
        const auto description = juce::File (plugin.bundle).getChildFile ("dsp.ttl").loadFileAsString();
        for (const auto& line : juce::StringArray::fromLines (description))
            if (line.startsWith ("plug:"))
                order.add (line.fromFirstOccurrenceOf ("plug:", false, false).trim());
    }
    return order;
}

/** The list a host should see of the reference processor's parameters. */
juce::StringArray expectedOrder (juce::AudioProcessor& reference, const BuiltPlugin& plugin)
{
    juce::StringArray order;
    for (auto* parameter : reference.getParameters())
        order.add (juce::String (plugin.formatName) == "VST3" ? parameter->getName (100)
                                                              : dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter)->paramID);
    return order;
}

/** The value a host reads of a parameter of the reference processor, in the format's own terms. */
float hostValueOf (const juce::AudioProcessorParameter& parameter, const BuiltPlugin& plugin)
{
    const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (&parameter);
    if (! plugin.linearValues)
        return ranged->getValue();

    const auto& range = ranged->getNormalisableRange();
    return (range.convertFrom0to1 (ranged->getValue()) - range.start) / (range.end - range.start);
}

/** Every parameter of the reference whose value the host reads differently, with both values. */
std::string valuesTheHostReadsWrong (juce::AudioPluginInstance& instance, juce::AudioProcessor& reference, const BuiltPlugin& plugin)
{
    std::map<juce::String, juce::AudioProcessorParameter*> published;
    for (auto* parameter : instance.getParameters())
        published[parameter->getName (100)] = parameter;

    juce::StringArray wrong;
    for (auto* parameter : reference.getParameters())
    {
        const auto name = parameter->getName (100);
        const auto expected = hostValueOf (*parameter, plugin);
        if (published.count (name) == 0 || std::abs (published[name]->getValue() - expected) > 1.0e-6f)
            wrong.add (name + " reads " + (published.count (name) == 0 ? juce::String ("nothing") : juce::String (published[name]->getValue()))
                       + " for " + juce::String (expected));
    }
    return wrong.joinIntoString ("; ").toStdString();
}

/** Sets a parameter of a loaded plug-in as the host does, to the value the reference has once
    set to it. */
void setAsTheHostDoes (juce::AudioPluginInstance& instance, juce::AudioProcessor& reference, const BuiltPlugin& plugin, const char* id,
                       float realValue)
{
    auto& core = dynamic_cast<PluginCore&> (reference);
    setParameter (core, id, realValue);
    const auto* own = core.parameters.getParameter (id);
    for (auto* parameter : instance.getParameters())
        if (parameter->getName (100) == own->getName (100))
            parameter->setValue (hostValueOf (*own, plugin));
}

// A session under a host's play head, at 48 kHz in blocks of 500: an arpeggio up of eighths of C
// (60 64 67, without the ninth and the bass), gated at 72 %. At 120 beats per minute an eighth is
// 12000 samples; a step of L samples sounds for trunc (0.72 x L).
struct GridSession
{
    const char* name;
    performerTests::HostSong song;
    bool locked;
    playedNotes::Input keys;
    int64_t length;
    std::vector<playedNotes::NoteEvent> expected;
};

performerTests::HostSong songOf (std::vector<performerTests::HostSong::Stretch> stretches)
{
    return { std::move (stretches) };
}

const GridSession gridSessions[] {
    // C from quarter note 1. At sample 42000 (quarter note 1.75) the tempo halves: quarter note 2
    // falls a quarter of 48000 later, at 54000, and the step there lasts 24000. At 90000 the host
    // loops back to the song's start: a step at once, the next on 0.5, 24000 on. The stop at
    // 120000 ends the chord; D after it steps from its note-on at the host's tempo.
    { "a new tempo, a relocation and a stop",
      songOf ({ { 0, 0.0, 120.0 }, { 42000, 1.75, 60.0 }, { 90000, 0.0, 60.0 }, { 120000, 0.625, 60.0, false } }), true,
      { { 24000, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) }, { 130000, juce::MidiMessage::noteOn (1, 62, (juce::uint8) 100) } },
      154001,
      { on (24000, 60), off (32640, 60), on (36000, 64), off (44640, 64), on (54000, 67), off (71280, 67), on (78000, 60), off (90000, 60),
        on (90000, 64), off (107280, 64), on (114000, 67), off (120000, 67), on (130000, 62), off (147280, 62), on (154000, 66) } },
    // C 1000 after quarter note 1: the next eighth (36000) is more than half a step away.
    { "struck late", songOf ({ { 0, 0.0, 120.0 } }), true, { { 25000, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) } }, 48001,
      { on (25000, 60), off (32920, 60), on (36000, 64), off (44640, 64), on (48000, 67) } },
    { "the switch off: steps from the note-on", songOf ({ { 0, 0.0, 120.0 } }), false,
      { { 25000, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) } }, 49001,
      { on (25000, 60), off (33640, 60), on (37000, 64), off (45640, 64), on (49000, 67) } },
    { "a play head without a position: steps from the note-on", songOf ({ { 0, 0.0, 120.0, true, false } }), true,
      { { 25000, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) } }, 49001,
      { on (25000, 60), off (33640, 60), on (37000, 64), off (45640, 64), on (49000, 67) } },
};

class HostLoading : public ::testing::TestWithParam<BuiltPlugin>
{
protected:
    std::unique_ptr<juce::AudioPluginInstance> load() { return loadBuilt (GetParam(), format); }

    /** Selects every program through the host, as its preset menu does, and reads every value
        back through the host: at once, and in a new instance restored from the host's state saved
        right after the change. The Reference plug-in loads the same program in-process. */
    template <typename Reference>
    void expectEveryProgramReachesTheHost (int numChannels)
    {
        auto instance = load();
        ASSERT_NE (instance, nullptr);
        instance->setPlayConfigDetails (0, numChannels, 48000.0, 512);
        instance->prepareToPlay (48000.0, 512);
        juce::AudioBuffer<float> buffer (numChannels, 512);
        juce::MidiBuffer midi;

        // The host runs its message loop and plays blocks, handing over with each what it
        // learnt, until it reads the reference's values or a few seconds have passed: the
        // plug-in may run a message thread of its own, which reports in its own time.
        const auto hostRuns = [&] (juce::AudioPluginInstance& plugin, juce::AudioProcessor& reference)
        {
            const auto deadline = juce::Time::getMillisecondCounter() + 5000;
            auto wrong = valuesTheHostReadsWrong (plugin, reference, GetParam());
            for (int blocks = 0; blocks < 4 || (! wrong.empty() && juce::Time::getMillisecondCounter() < deadline); ++blocks)
            {
                componentTests::deliverPendingMessages();
                plugin.processBlock (buffer, midi);
                juce::Thread::sleep (1);
                wrong = valuesTheHostReadsWrong (plugin, reference, GetParam());
            }
            return wrong;
        };

        for (const auto program : { 3, 1, 5, 6, 8, 9, 10, 11, 2, 4, 7, 0 })
        {
            Reference reference { juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("nuvel-host", ".json") };
            reference.setCurrentProgram (program);

            // An LV2 host lists the presets in an order of its own: it is chosen by name.
            auto listed = -1;
            for (int index = 0; index < instance->getNumPrograms(); ++index)
                if (instance->getProgramName (index) == reference.getProgramName (program))
                    listed = index;
            ASSERT_GE (listed, 0) << reference.getProgramName (program);

            instance->setCurrentProgram (listed);
            juce::MemoryBlock rightAfter;
            instance->getStateInformation (rightAfter);
            EXPECT_EQ (hostRuns (*instance, reference), "") << "program " << program;

            // The host's state, saved right after the change and once the host has sent back
            // what it learnt (which must not undo the program), restored into a new instance.
            juce::MemoryBlock later;
            instance->getStateInformation (later);
            for (const auto* state : { &rightAfter, &later })
            {
                auto reopened = load();
                ASSERT_NE (reopened, nullptr);
                reopened->setPlayConfigDetails (0, numChannels, 48000.0, 512);
                reopened->prepareToPlay (48000.0, 512);
                reopened->setStateInformation (state->getData(), (int) state->getSize());
                EXPECT_EQ (hostRuns (*reopened, reference), "")
                    << "program " << program << (state == &later ? ", restored later" : ", restored right after the change");
                reopened->releaseResources();
            }
        }

        instance->releaseResources();
    }

    /** An instance that starts with a learned controller setup (its startup default, in the
        test run's own home folder). The host moves "Knob MIDI encoding", whose legacy switch is
        off, plays a block and saves the project; reopened, the learned pad's note must still be
        taken by the pad and play nothing, while an ordinary key plays. */
    void expectATouchedLegacyParameterKeepsTheLearnedSetup (int outputChannels)
    {
        using Map = instruments::ControllerMap;
        Map setup { "Nuvel", false, {} };
        const auto defaultFile = setup.defaultFile();
        ASSERT_TRUE (defaultFile.isAChildOf (juce::File::getSpecialLocation (juce::File::tempDirectory)));

        setup.selectAkai();
        ASSERT_TRUE (setup.setBinding (3, { Map::note, 4, 50, 0, true }).wasOk());
        ASSERT_TRUE (setup.makeDefault().wasOk());
        auto instance = load();
        defaultFile.deleteFile();
        ASSERT_NE (instance, nullptr);

        juce::AudioBuffer<float> buffer (outputChannels, 512);
        juce::MidiBuffer midi;
        const auto playSounds = [&] (juce::AudioPluginInstance& plugin, std::optional<juce::MidiMessage> message)
        {
            buffer.clear();
            midi.clear();
            if (message)
                midi.addEvent (*message, 0);
            plugin.processBlock (buffer, midi);
            return outputChannels > 0 ? buffer.getMagnitude (0, 512) > 0.0f : ! midi.isEmpty();
        };

        instance->setPlayConfigDetails (0, outputChannels, 48000.0, 512);
        instance->prepareToPlay (48000.0, 512);
        const auto encoding = std::find_if (instance->getParameters().begin(), instance->getParameters().end(),
                                            [] (auto* parameter) { return parameter->getName (100) == "Knob MIDI encoding"; });
        ASSERT_NE (encoding, instance->getParameters().end());
        (*encoding)->setValue (1.0f);
        playSounds (*instance, {});
        juce::MemoryBlock project;
        instance->getStateInformation (project);
        instance->releaseResources();

        std::unique_ptr<juce::AudioPluginFormat> reopeningFormat;
        auto reopened = loadBuilt (GetParam(), reopeningFormat);
        ASSERT_NE (reopened, nullptr);
        reopened->setPlayConfigDetails (0, outputChannels, 48000.0, 512);
        reopened->prepareToPlay (48000.0, 512);
        reopened->setStateInformation (project.getData(), (int) project.getSize());
        EXPECT_FALSE (playSounds (*reopened, juce::MidiMessage::noteOn (4, 50, (juce::uint8) 100))) << "the learned pad";
        EXPECT_TRUE (playSounds (*reopened, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100))) << "an ordinary key";
        reopened->releaseResources();
    }

    /** Plays a session through the loaded plug-in under the song's play head, with its settings
        set as the host sets them (and the same in the reference); its notes, and its sound. */
    std::vector<playedNotes::NoteEvent> playSession (juce::AudioPluginInstance& instance, juce::AudioProcessor& reference, const GridSession& session,
                                                     juce::AudioBuffer<float>* audio)
    {
        for (const auto& [id, value] : { std::pair { "mode", 2.0f }, { "ninth", 0.0f }, { "bass", 0.0f }, { "gridLock", session.locked ? 1.0f : 0.0f } })
            setAsTheHostDoes (instance, reference, GetParam(), id, value);

        // The host hands the values over with the first block, which the session starts with.
        SongPlayHead head (session.song);
        return playedNotes::play (instance, session.keys, session.length, 500, &head, audio);
    }

    std::unique_ptr<juce::AudioPluginFormat> format;
};

using ChordsHostLoading = HostLoading;
} // namespace

TEST_P (HostLoading, PublishesTheInstrumentAsBuilt)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);

    EXPECT_EQ (instance->getName(), "Nuvel");
    EXPECT_TRUE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());
    EXPECT_EQ (instance->getTotalNumInputChannels(), 0);
    EXPECT_EQ (instance->getTotalNumOutputChannels(), 2);
    if (GetParam().carriesTail)
    {
        EXPECT_NEAR (instance->getTailLengthSeconds(), 8.0, 1.0e-9);
    }

    // Formats add parameters of their own (bypass, program); ours must all be there, by name.
    NuvelProcessor reference;
    std::map<juce::String, juce::AudioProcessorParameter*> published;
    for (auto* parameter : instance->getParameters())
        published[parameter->getName (100)] = parameter;

    for (auto* parameter : reference.getParameters())
    {
        const auto* expected = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        const auto name = expected->getName (100);
        ASSERT_EQ (published.count (name), 1u) << name;

        auto expectedDefault = expected->getDefaultValue();
        if (GetParam().linearValues)
        {
            const auto& range = expected->getNormalisableRange();
            expectedDefault = (range.convertFrom0to1 (expectedDefault) - range.start) / (range.end - range.start);
        }

        EXPECT_NEAR (published[name]->getDefaultValue(), expectedDefault, 1.0e-6) << name;
        EXPECT_NEAR (published[name]->getValue(), expectedDefault, 1.0e-6) << name;

        // What a host's menu or generic view shows for the default: "1/8" for the rate.
        if (dynamic_cast<const juce::AudioParameterChoice*> (expected) != nullptr)
        {
            EXPECT_EQ (published[name]->getText (published[name]->getDefaultValue(), 100), expected->getCurrentValueAsText()) << name;
        }
    }
}

TEST_P (HostLoading, PublishesTheParametersInTableOrder)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);

    NuvelProcessor reference;
    const auto expected = expectedOrder (reference, GetParam());
    auto order = publishedOrder (*instance, GetParam());
    ASSERT_EQ (expected.size(), NuvelProcessor::numParameters);
    ASSERT_GE (order.size(), expected.size());
    order.removeRange (expected.size(), order.size());
    EXPECT_EQ (order, expected);

    // The 51 a project saved before any was added knows come first, as they always did; a host
    // that maps automation by index still finds each where it was.
    const auto vst3 = juce::String (GetParam().formatName) == "VST3";
    EXPECT_EQ (order[0], vst3 ? "Sound engine" : "engine");
    EXPECT_EQ (order[2], vst3 ? "Harmony" : "keyMode");
    EXPECT_EQ (order[50], vst3 ? "Knob 8 MIDI CC" : "knob8");
    EXPECT_EQ (order[51], vst3 ? "Scale" : "scale");
    EXPECT_EQ (order[52], vst3 ? "Extensions from key" : "extensionsFromKey");
    EXPECT_EQ (order[53], vst3 ? "Custom chords" : "customChords");
    EXPECT_EQ (order[54], vst3 ? "Lock to host grid" : "gridLock");
    EXPECT_EQ (order[55], vst3 ? "Pattern" : "pattern");
    EXPECT_EQ (order[56], vst3 ? "Progression" : "progression");
}

TEST_P (HostLoading, AfterARestoreTheHostReadsTheRestoredValues)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);
    instance->setPlayConfigDetails (0, 2, 48000.0, 512);
    instance->prepareToPlay (48000.0, 512);

    // The host's own record of the plug-in's state, taken at the defaults.
    NuvelProcessor reference;
    juce::MemoryBlock state;
    instance->getStateInformation (state);

    std::map<juce::String, juce::AudioProcessorParameter*> published;
    for (auto* parameter : instance->getParameters())
        published[parameter->getName (100)] = parameter;

    // Values between the steps, as a host's automation lane or generic slider sends them: a
    // switch at 0.41 reads as off and at 0.69 as on, a choice in between as one of its items.
    // The host hands them over with the next block, and learns of the plug-in's own changes
    // the same way.
    for (auto* parameter : reference.getParameters())
    {
        const auto byDefault = parameter->getDefaultValue();
        published[parameter->getName (100)]->setValue (byDefault > 0.5f ? byDefault - 0.31f : byDefault + 0.41f);
    }

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    instance->processBlock (buffer, midi);
    instance->setStateInformation (state.getData(), (int) state.getSize());
    instance->processBlock (buffer, midi);

    for (auto* parameter : reference.getParameters())
    {
        const auto* expected = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        const auto name = expected->getName (100);
        auto restored = expected->getValue();
        if (GetParam().linearValues)
        {
            const auto& range = expected->getNormalisableRange();
            restored = (range.convertFrom0to1 (restored) - range.start) / (range.end - range.start);
        }

        EXPECT_NEAR (published[name]->getValue(), restored, 1.0e-6) << name;
    }

    instance->releaseResources();
}

TEST_P (HostLoading, AfterAProgramChangeTheHostReadsTheProgramsValues)
{
    expectEveryProgramReachesTheHost<NuvelProcessor> (2);
}

TEST_P (HostLoading, ProcessesABlockOfFiniteSilence)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);

    instance->setPlayConfigDetails (0, 2, 48000.0, 512);
    instance->prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> buffer (2, 512);
    for (int channel = 0; channel < 2; ++channel)
        buffer.clear (channel, 0, 512);
    juce::MidiBuffer midi;
    instance->processBlock (buffer, midi);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (buffer.getSample (channel, i), 0.0f);

    instance->releaseResources();
}

TEST_P (HostLoading, ATouchedLegacyParameterKeepsTheLearnedSetup)
{
    expectATouchedLegacyParameterKeepsTheLearnedSetup (2);
}

TEST_P (HostLoading, UnderAPlayHeadSoundsItsStepsOnTheGrid)
{
    // The loaded instrument sounds, bit for bit, what the one in this process sounds, whose notes
    // fall where they must.
    const auto& session = gridSessions[0];
    auto instance = load();
    ASSERT_NE (instance, nullptr);
    NuvelProcessor reference { juce::File() };
    juce::AudioBuffer<float> loaded;
    playSession (*instance, reference, session, &loaded);

    juce::AudioBuffer<float> own;
    SongPlayHead head (session.song);
    EXPECT_EQ (playedNotes::play (reference, session.keys, session.length, 500, &head, &own), session.expected);

    ASSERT_GT (own.getMagnitude (0, (int) session.length), 0.01f);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < own.getNumSamples(); ++i)
            ASSERT_EQ (loaded.getSample (channel, i), own.getSample (channel, i)) << "channel " << channel << ", sample " << i;
}

TEST (Lv2Description, FilesEachPlugInUnderItsClass)
{
    // Hosts sort and offer plug-ins by class: an instrument, and a MIDI effect.
    const auto declares = [] (const char* bundle, const char* statement)
    {
        return juce::File (bundle).getChildFile ("dsp.ttl").loadFileAsString().contains (statement);
    };

    EXPECT_TRUE (declares (NUVEL_LV2_BUNDLE, "\ta lv2:InstrumentPlugin ;"));
    EXPECT_TRUE (declares (NUVEL_CHORDS_LV2_BUNDLE, "\ta lv2:Plugin , lv2:MIDIPlugin ;"));
}

TEST (Lv2Description, ChoiceScalePointsAreTheChoiceIndicesWithTheirLabels)
{
    // An LV2 host builds its menus and automation lanes from these points, in real values.
    const auto description = juce::File (NUVEL_LV2_BUNDLE).getChildFile ("dsp.ttl").loadFileAsString();
    NuvelProcessor reference;

    for (auto* parameter : reference.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (! ranged->isDiscrete())
            continue;

        const auto id = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter)->paramID;
        const auto start = description.indexOf ("plug:" + id + "\n");
        ASSERT_GE (start, 0) << id;
        const auto statement = description.substring (start, description.indexOf (start, " .\n"));
        ASSERT_TRUE (statement.contains ("lv2:enumeration")) << id;

        juce::StringArray labels, values;
        for (const auto& line : juce::StringArray::fromLines (statement))
        {
            if (line.startsWith ("\t\trdfs:label")) // a point's label; the parameter's own is less indented
                labels.add (line.fromFirstOccurrenceOf ("\"", false, false).upToLastOccurrenceOf ("\"", false, false));
            if (line.trim().startsWith ("rdf:value"))
                values.add (line.fromFirstOccurrenceOf ("rdf:value ", false, false).upToFirstOccurrenceOf (" ;", false, false));
        }

        const auto steps = ranged->getNumSteps();
        ASSERT_EQ (values.size(), steps) << id;
        ASSERT_EQ (labels.size(), steps) << id;

        for (int index = 0; index < steps; ++index)
        {
            EXPECT_EQ (values[index], juce::String (index)) << id;
            EXPECT_EQ (labels[index], ranged->getText (ranged->convertTo0to1 ((float) index), 100)) << id;
        }

        const auto byDefault = statement.fromFirstOccurrenceOf ("lv2:default ", false, false).upToFirstOccurrenceOf (" ;", false, false);
        EXPECT_TRUE (values.contains (byDefault)) << id << " default " << byDefault;
        EXPECT_EQ (byDefault, juce::String (juce::roundToInt (ranged->convertFrom0to1 (ranged->getDefaultValue())))) << id;
    }
}

INSTANTIATE_TEST_SUITE_P (BuiltBundles, HostLoading,
                          ::testing::Values (BuiltPlugin { "VST3", NUVEL_VST3_BUNDLE, NUVEL_VST3_BUNDLE, true, false },
                                            BuiltPlugin { "LV2", NUVEL_LV2_BUNDLE, NUVEL_LV2_URI, false, true }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.formatName); });

TEST_P (ChordsHostLoading, PublishesAMidiEffectWithoutAudio)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);

    EXPECT_EQ (instance->getName(), "Nuvel Chords");
    EXPECT_TRUE (instance->acceptsMidi());
    EXPECT_TRUE (instance->producesMidi());
    EXPECT_EQ (instance->getBusCount (true), 0);
    EXPECT_EQ (instance->getBusCount (false), 0);

    // Nuvel's chord, performance and controller parameters, in Nuvel's order, and no sound.
    NuvelChordsProcessor reference;
    const auto expected = expectedOrder (reference, GetParam());
    auto published = publishedOrder (*instance, GetParam());
    ASSERT_GE (published.size(), expected.size());
    published.removeRange (expected.size(), published.size());
    EXPECT_EQ (published, expected);
    EXPECT_EQ (expected.size(), (int) (parameterTable::ids.size() - parameterTable::soundIds.size()));
}

TEST_P (ChordsHostLoading, PlaysTheChordOfANoteAtItsSample)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);
    instance->setPlayConfigDetails (0, 0, 48000.0, 512);
    instance->prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> noAudio (0, 512);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 10);
    instance->processBlock (noAudio, midi);

    // The default chord of C: C major with its ninth, and the bass two octaves down.
    std::vector<std::pair<int, juce::String>> sent;
    for (const auto metadata : midi)
        sent.emplace_back (metadata.samplePosition, juce::String::toHexString (metadata.data, metadata.numBytes));
    EXPECT_EQ (sent, (std::vector<std::pair<int, juce::String>> { { 10, "90 24 64" }, { 10, "90 3c 64" }, { 10, "90 40 64" },
                                                                 { 10, "90 43 64" }, { 10, "90 4a 64" } }));

    instance->releaseResources();
}

TEST_P (ChordsHostLoading, UnderAPlayHeadSendsItsStepsOnTheGrid)
{
    for (const auto& session : gridSessions)
    {
        auto instance = load();
        ASSERT_NE (instance, nullptr);
        NuvelChordsProcessor reference { juce::File() };
        EXPECT_EQ (playSession (*instance, reference, session, nullptr), session.expected) << session.name;
    }
}

TEST_P (ChordsHostLoading, AfterAProgramChangeTheHostReadsTheProgramsValues)
{
    expectEveryProgramReachesTheHost<NuvelChordsProcessor> (0);
}

TEST_P (ChordsHostLoading, ATouchedLegacyParameterKeepsTheLearnedSetup)
{
    expectATouchedLegacyParameterKeepsTheLearnedSetup (0);
}

INSTANTIATE_TEST_SUITE_P (BuiltBundles, ChordsHostLoading,
                          ::testing::Values (BuiltPlugin { "VST3", NUVEL_CHORDS_VST3_BUNDLE, NUVEL_CHORDS_VST3_BUNDLE, false, false },
                                            BuiltPlugin { "LV2", NUVEL_CHORDS_LV2_BUNDLE, NUVEL_CHORDS_LV2_URI, false, true }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.formatName); });
