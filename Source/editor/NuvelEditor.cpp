#include "editor/NuvelEditor.h"

#include "chords/Controls.h"
#include "chords/ParameterLayout.h"
#include "chords/PluginCore.h"
#include "editor/AdvancedPanel.h"
#include "editor/NuvelEditorImpl.h"
#include "editor/PatternEditor.h"
#include "editor/ProgressionEditor.h"
#include "editor/Style.h"
#include "editor/Texts.h"
#include "editor/UserSettings.h"
#include "instruments/ControllerPanel.h"

#include <cmath>

using namespace nuvel::editor;

namespace
{
// The first four (chord pads, upper knobs) start the lower pad row and the upper knob row.
constexpr int rowLength = 4;

constexpr int lowestKey = 36;  // C2
constexpr int highestKey = 84; // C6
constexpr int whiteKeyCount = 29;
constexpr int keyboardWidth = 1064;

// Silence up to this level reads as an empty meter; 0 dB fills it.
constexpr float meterFloorDecibels = -54.0f;
constexpr float meterFallPerTick = 0.91f;

constexpr float keyModeChromatic = 0.0f;

constexpr int designZoom = 100;
} // namespace

NuvelEditor::Impl::Impl (NuvelEditor& editorToUse, PluginCore& pluginToShow, const std::atomic<float>* level,
                         const std::array<std::atomic<uint64_t>, 2>* keys)
    : editor (editorToUse),
      plugin (pluginToShow),
      outputLevel (level),
      keysOut (keys),
      chordMenu (plugin.parameters, "chord", choiceTexts ("chord", true), 0.0f),
      motionStrip (plugin.parameters, choiceTexts ("mode", true)),
      keyMenu (plugin.parameters, "key", choiceTexts ("key", true), 0.0f),
      inversionMenu (plugin.parameters, "inversion", { "-3", "-2", "-1", "Root", "+1", "+2", "+3" }, -3.0f),
      rateMenu (plugin.parameters, "rate", choiceTexts ("rate", true), 0.0f),
      spreadMenu (plugin.parameters, "spread", choiceTexts ("spread", true), 0.0f),
      keyModeMenu (plugin.parameters, choiceTexts ("keyMode", true), choiceTexts ("scale", true)),
      voiceLeadSwitch (plugin.parameters, "voiceLead", "VOICE LEAD"),
      holdSwitch (plugin.parameters, "hold", "HOLD"),
      bassSwitch (plugin.parameters, "bass", "BASS"),
      progressionSwitch (plugin.parameters, "progression", "PROGRESSION"),
      keyboard (plugin.keyboardState, juce::MidiKeyboardComponent::horizontalKeyboard),
      keyboardMarks (keyboard, [this] (int note) { return plugin.chordSet().keys[(size_t) note].count > 0; },
                     [this] (int note) { return learnCard.isGathered (note); }),
      takeStrip (plugin),
      chordDrag (takeStrip.files, [this] { return TitledClip { plugin.clipOfLastChord(), "Nuvel chord" }; }),
      progressionDrag (takeStrip.files, [this] { return progressionClipOf (plugin); }),
      chordSetMenu (plugin),
      customChordsSwitch (plugin.parameters, "customChords", "CUSTOM CHORDS"),
      learnCard (plugin),
      tooltipWindow (&content, 650)
{
    if (makesSound())
        engineStrip = std::make_unique<ChoiceStrip> (plugin.parameters, "engine", choiceTexts ("engine", true), true);

    editor.setLookAndFeel (&lookAndFeel);
    editor.addAndMakeVisible (content);
    content.onPaint = [this] (juce::Graphics& g) { paint (g); };
    content.setSize (designWidth, designHeight);

    for (auto* widget : std::initializer_list<juce::Component*> { &chordMenu, engineStrip.get(), &motionStrip, &keyMenu,
                                                                  &keyModeMenu, &inversionMenu, &rateMenu, &spreadMenu,
                                                                  &voiceLeadSwitch, &holdSwitch, &bassSwitch, &presetBox,
                                                                  &previousButton, &nextButton, &allOffButton,
                                                                  &midiButton, &detailsButton, &patternButton, &progressionSwitch, &progressionButton,
                                                                  &keyboard, &keyboardMarks, &takeStrip, &chordDrag, &chordSetMenu, &learnButton,
                                                                  &customChordsSwitch, &zoomMenu })
        if (widget != nullptr)
            content.addAndMakeVisible (widget);

    // The list is filled and the current preset shown before the change action exists, so that
    // building the selector never loads a preset.
    presetBox.setName ("Instrument preset");
    for (int i = 0; i < PluginCore::numPresets(); ++i)
        presetBox.addItem (PluginCore::presetName (i), i + 1);
    presetBox.setSelectedItemIndex (plugin.currentProgram.load(), juce::dontSendNotification);
    presetBox.onChange = [this]
    {
        if (const auto index = presetBox.getSelectedItemIndex(); index >= 0)
            plugin.loadPreset (index);
    };
    presetBox.setTooltip (makesSound() ? "Choose a complete sound and chord setup. All parameters are saved with your host project."
                                       : "Choose a chord and performance setup. All parameters are saved with your project.");

    previousButton.onClick = [this] { stepPreset (-1); };
    previousButton.setTooltip ("Previous preset");
    nextButton.onClick = [this] { stepPreset (1); };
    nextButton.setTooltip ("Next preset");
    allOffButton.onClick = [this] { allOff(); };
    allOffButton.setTooltip ("Release all notes and clear held chords.");
    midiButton.onClick = [this] { openControllerSetup(); };
    midiButton.setTooltip ("Controller setup: learn pads, buttons and knobs, or load a saved controller profile.");
    detailsButton.onClick = [this] { openDetails(); };
    detailsButton.setTooltip ("Strum time, note gate, tempo, host sync, chord octave and bass controls.");
    patternButton.onClick = [this] { openPatternEditor(); };
    patternButton.setTooltip ("Write the pattern step by step, or choose, save and load one. PATTERN plays every chord with it.");
    progressionButton.setName ("EDIT PROGRESSION");
    progressionButton.onClick = [this] { openProgressionEditor(); };
    progressionButton.setTooltip ("Build the progression chord by chord, or choose, save and load one, or read one out of a MIDI file.");
    progressionSwitch.setTooltip (progressionSwitchTooltip);

    keyMenu.setTooltip ("Root of the selected key. Chromatic mode follows the input note directly.");
    keyModeMenu.setTooltip ("Chromatic: every note is a root. A key or a mode: every note snaps to its scale and plays the "
                            "chord the scale stacks on that degree.");
    inversionMenu.setTooltip ("Move chord voices up or down through inversions.");
    spreadMenu.setTooltip ("Space the notes across a close, open or wide register.");
    rateMenu.setTooltip ("Rhythmic subdivision for arpeggios and pulse. Host sync follows the host's tempo.");
    chordMenu.setTooltip ("Choose any chord type, including Sus2 and Augmented.");

    // In a major or minor key the chord type would not decide the chord, so choosing one
    // returns to Chromatic first.
    chordMenu.onChange = [this, writeChord = chordMenu.onChange]
    {
        setAsCompleteGesture (plugin.parameters, "keyMode", keyModeChromatic);
        writeChord();
    };

    chordDrag.setName ("Chord");
    progressionDrag.setName ("Progression's chords");
    progressionDrag.setTooltip (progressionDragTooltip);
    progressionDrag.onWriteFailed = [this] { showNotice ("Could not write the progression into " + takeStrip.files.folder.getFullPathName(), true); };
    content.addChildComponent (progressionDrag);

    // The chord set: chosen, learned, switched on. Learning covers the chord display; it is added
    // last, over everything there.
    learnButton.setTooltip ("Teach a key a chord: press the key, then play the chord, or click its notes below.");
    learnButton.onClick = [this]
    {
        showNotice ({}, false);
        learnCard.start();
    };
    customChordsSwitch.setTooltip ("Keys that hold a learned chord play it; the others play the chord the harmony settings build.");
    chordSetMenu.onNotice = [this] (const juce::String& notice, bool failed) { showNotice (notice, failed); };
    content.addChildComponent (learnCard);
    content.addMouseListener (this, false); // a click on the notice puts it away

    popOver.onClose = [this]
    {
        for (auto& widget : resting)
            if (widget != nullptr)
                widget->setVisible (true);
        resting.clear();
    };

    // The choice is this window's zoom and the zoom of the windows opened after it.
    zoomMenu.largestFitting = [this] { return fittingZoom (zoomPercents.back()); };
    zoomMenu.onChoose = [this] (int percent)
    {
        // A choice that cannot be kept (the config folder cannot be written) still zooms this window.
        wantedZoom = percent;
        userSettings::writeZoom (percent);
        zoomTo (percent);
    };

    voiceLeadSwitch.setTooltip ("Choose nearby chord voicings for smooth movement between roots.");
    holdSwitch.setTooltip ("Keep the last chord playing after you release the key.");
    bassSwitch.setTooltip ("Add a separate bass note below the chord.");

    for (size_t i = 0; i < pads.size(); ++i)
    {
        pads[i] = std::make_unique<HarmonyPad> (plugin, (int) i + 1);
        content.addAndMakeVisible (*pads[i]);
    }

    for (size_t i = 0; i < knobs.size() && makesSound(); ++i)
    {
        const auto& knob = controls::knobs[i];
        knobs[i] = std::make_unique<Knob> (plugin.parameters, knob.parameterId, knob.label, knob.tooltip, (int) i + 1);
        content.addAndMakeVisible (*knobs[i]);
    }

    keyboard.setAvailableRange (lowestKey, highestKey);
    keyboard.setLowestVisibleKey (lowestKey);
    keyboard.setKeyWidth ((float) keyboardWidth / (float) whiteKeyCount);
    keyboard.setScrollButtonsVisible (false);
    keyboard.setBlackNoteLengthProportion (0.61f);
    keyboard.setBlackNoteWidthProportion (0.61f);
    keyboard.setOctaveForMiddleC (4);
    keyboard.setKeyPressBaseOctave (4);
    keyboard.setVelocity (0.8f, true);
    keyboard.setColour (juce::MidiKeyboardComponent::whiteNoteColourId, surfaceColour);
    keyboard.setColour (juce::MidiKeyboardComponent::blackNoteColourId, inkColour);
    keyboard.setColour (juce::MidiKeyboardComponent::keySeparatorLineColourId, lineColour);
    keyboard.setColour (juce::MidiKeyboardComponent::mouseOverKeyOverlayColourId, limeColour.withAlpha (0.4f));
    keyboard.setColour (juce::MidiKeyboardComponent::keyDownOverlayColourId, limeColour.withAlpha (0.8f));
    keyboard.setColour (juce::MidiKeyboardComponent::textLabelColourId, mutedColour);
    keyboard.setColour (juce::MidiKeyboardComponent::shadowColourId, inkColour.withAlpha (0.15f));
    keyboard.setName ("Playable keyboard; click a key or focus here and use computer keys A to K");

    layout();
    shown = read();
}

NuvelEditor::Impl::~Impl()
{
    content.removeMouseListener (this);
    editor.setLookAndFeel (nullptr);
}

void NuvelEditor::Impl::layout()
{
    presetBox.setBounds (707, 37, 266, 36);
    previousButton.setBounds (981, 37, 33, 36);
    nextButton.setBounds (1019, 37, 33, 36);
    allOffButton.setBounds (980, 81, 72, 21);
    midiButton.setBounds (901, 81, 72, 21);

    // Chord pads in the lower row, extension pads above them; the upper knobs first.
    for (size_t i = 0; i < pads.size(); ++i)
        pads[i]->setBounds (43 + 82 * ((int) i % rowLength), i < rowLength ? 269 : 176, 80, 82);
    for (size_t i = 0; i < knobs.size() && makesSound(); ++i)
        knobs[i]->setBounds (737 + 86 * ((int) i % rowLength), i < rowLength ? 168 : 346, 83, 174);

    chordMenu.setBounds (44, 389, 190, 36);
    inversionMenu.setBounds (249, 389, 123, 36);
    keyMenu.setBounds (44, 477, 91, 36);
    keyModeMenu.setBounds (149, 477, 223, 36);

    // Without a sound engine to choose, voice leading takes its place in the chord display.
    if (engineStrip != nullptr)
        engineStrip->setBounds (426, 434, 261, 33);
    voiceLeadSwitch.setBounds (426, makesSound() ? 486 : 434, 261, 33);
    motionStrip.setBounds (44, 609, 462, 35);
    patternButton.setBounds (386, 572, 120, 22);
    rateMenu.setBounds (524, 609, 104, 35);
    spreadMenu.setBounds (642, 609, 107, 35);
    holdSwitch.setBounds (765, 609, 83, 35);
    bassSwitch.setBounds (861, 609, 82, 35);
    detailsButton.setBounds (956, 609, 120, 35);
    keyboard.setBounds (28, 716, keyboardWidth, 76);
    keyboardMarks.setBounds (keyboard.getBounds());

    // Nuvel keeps its takes in the keyboard's header, between the two footer lines; Nuvel Chords
    // under the keys it sends, in its MIDI out card.
    takeStrip.setBounds (makesSound() ? juce::Rectangle<int> (206, 668, 688, 46) : takesInKeysOutArea());
    chordDrag.setBounds (headlineArea());
    progressionDrag.setBounds (lineArea());
    progressionSwitch.setBounds (190, 132, 114, 23);
    progressionButton.setBounds (310, 132, 62, 23);

    chordSetMenu.setBounds (404, 37, 196, 36);
    learnButton.setBounds (606, 37, 84, 36);
    customChordsSwitch.setBounds (404, 81, 160, 21);
    learnCard.setBounds (screenArea());
    zoomMenu.setBounds (970, 14, 82, 19);
}

void NuvelEditor::Impl::update()
{
    // The pads' look depends on the key mode and the controller profile, which no attachment reports.
    for (auto& pad : pads)
        pad->refresh();

    if (makesSound())
    {
        const auto decibels = 20.0f * std::log10 (juce::jmax (outputLevel->load(), 0.0001f));
        const auto level = juce::jlimit (0.0f, 1.0f, (decibels - meterFloorDecibels) / -meterFloorDecibels);
        // The fall never reaches 0 by itself, which would keep the first segment lit long after
        // the sound stopped; what has fallen below one segment is dropped.
        auto fallen = meterLevel * meterFallPerTick;
        if (fallen < 1.0f / (float) meterSegments)
            fallen = 0.0f;
        meterLevel = juce::jmax (level, fallen);
    }

    takeStrip.refresh();
    chordSetMenu.refresh();
    learnCard.refresh();
    updateKeyboardMarks();

    if (setNotice.tick())
        repaintCanvas (lineArea());

    // The chord played last can be dragged until another is played, sounding or not.
    const auto lastChord = plugin.performer.lastChord();
    dismissNoticeOnAction (lastChord);
    chordDrag.setAvailable (lastChord.count > 0);
    chordDrag.setTooltip (lastChord.count == 0 ? juce::String()
                          : lastChord.sounding ? "Drag the chord into your DAW as a MIDI clip: one bar of it, bass included, at the current tempo."
                                               : "Drag the last chord you played into your DAW as a MIDI clip: one bar of it, bass included, "
                                                 "at the current tempo.");

    // A preset switched by the host or restored with a saved state.
    if (const auto current = plugin.currentProgram.load(); presetBox.getSelectedItemIndex() != current)
        presetBox.setSelectedItemIndex (current, juce::dontSendNotification);

    // The progression drags out of its row, while it is shown and no pop-over covers it.
    const auto now = read();
    progressionDrag.setVisible (now.progressionRow && ! popOver.coveredArea().contains (progressionDrag.getBounds()));
    progressionDrag.setAvailable (now.progressionRow);
    repaintChanges (now);
}

void NuvelEditor::Impl::repaintChanges (const Shown& now)
{
    // With a little room around each text for the edges of its letters.
    const auto repaintText = [this] (juce::Rectangle<int> area) { repaintCanvas (area.expanded (2)); };

    if (now.live != shown.live)
        repaintText (statusArea());
    if (now.live != shown.live || now.played != shown.played || now.name != shown.name || now.degree != shown.degree)
        repaintText (headlineArea());
    if (now.line != shown.line && ! now.progressionRow)
        repaintText (lineArea());
    if (now.litSegments != shown.litSegments)
        repaintCanvas (meterArea());
    if (now.keysOut != shown.keysOut)
        repaintText (keysSentArea());
    if (now.patternName != shown.patternName)
        repaintText (patternNameArea());
    repaintProgressionRow (now);

    shown = now;
}

void NuvelEditor::Impl::repaintProgressionRow (const Shown& now)
{
    if (now.progressionRow != shown.progressionRow || now.progressionName != shown.progressionName
        || now.progressionNumerals != shown.progressionNumerals || now.progressionFirst != shown.progressionFirst
        || now.progressionChords != shown.progressionChords)
    {
        repaintCanvas (lineArea().expanded (2));
        return;
    }

    // The same chords: only the cells lit and put out, and the count above them.
    if (! now.progressionRow || now.progressionPlaying == shown.progressionPlaying)
        return;

    const auto cells = now.progressionNumerals.size();
    for (const auto playing : { shown.progressionPlaying, now.progressionPlaying })
        if (playing >= now.progressionFirst && playing < now.progressionFirst + cells)
            repaintCanvas (progressionCellArea (playing - now.progressionFirst, cells).expanded (1));
    repaintCanvas (progressionCountArea().expanded (2));
}

void NuvelEditor::Impl::showNotice (const juce::String& notice, bool lasting)
{
    if (setNotice.set (notice, lasting))
        repaintCanvas (lineArea());
}

void NuvelEditor::Impl::dismissNoticeOnAction (const nuvel::PlayedChord& chord)
{
    // A chord begins, or a preset is loaded (here or by the host).
    const auto program = plugin.currentProgram.load();
    const auto chordBegan = chord.sounding
                         && (! chordSeen.sounding || chord.notes != chordSeen.notes || chord.count != chordSeen.count);

    if (setNotice.text().isNotEmpty() && (chordBegan || program != programSeen))
        showNotice ({}, false);

    chordSeen = chord;
    programSeen = program;
}

void NuvelEditor::Impl::mouseUp (const juce::MouseEvent& event)
{
    if (setNotice.text().isNotEmpty() && lineArea().contains (event.getPosition()))
        showNotice ({}, false);
}

void NuvelEditor::Impl::updateKeyboardMarks()
{
    // Repainted only when a mark changes: the keys that hold chords, or the notes gathered.
    std::array<bool, 128> gathered {};
    for (int note = 0; note < 128; ++note)
        gathered[(size_t) note] = learnCard.isGathered (note);

    if (plugin.chordSet() == markedSet && gathered == markedGathered)
        return;

    markedSet = plugin.chordSet();
    markedGathered = gathered;
    keyboardMarks.repaint();
}

void NuvelEditor::Impl::stepPreset (int step)
{
    if (const auto count = PluginCore::numPresets(); count > 0)
        plugin.loadPreset ((count + plugin.currentProgram.load() + step) % count);

    presetBox.setSelectedItemIndex (plugin.currentProgram.load(), juce::dontSendNotification);
}

void NuvelEditor::Impl::allOff()
{
    // The on-screen keys are released at once; the audio thread stops the sound at its next block.
    plugin.keyboardState.allNotesOff (0);
    plugin.panicRequested.store (true, std::memory_order_release);
}

void NuvelEditor::Impl::showPopOver (std::unique_ptr<juce::Component> panel, const juce::Component& button)
{
    // On the canvas, so that the panel takes the window's zoom and points at the button at any.
    popOver.show (std::move (panel), content.getLocalArea (&button, button.getLocalBounds()), content);

    // What the panel hides whole would paint nothing that shows, and its paints would repaint the
    // panel over it (a take growing, the chord named): it rests until the panel closes. The
    // learning card comes and goes by itself and is left alone.
    const auto covered = popOver.coveredArea();
    for (auto* widget : content.getChildren())
    {
        if (widget->isVisible() && widget != &learnCard && covered.contains (widget->getBounds()))
        {
            widget->setVisible (false);
            resting.emplace_back (widget);
        }
    }
}

void NuvelEditor::Impl::repaintCanvas (juce::Rectangle<int> area)
{
    // What an open pop-over hides would be painted over again: only what shows is repainted.
    juce::RectangleList<int> showing (area);
    showing.subtract (popOver.coveredArea());
    for (const auto& part : showing)
        content.repaint (part);
}

void NuvelEditor::Impl::openDetails()
{
    showPopOver (std::make_unique<AdvancedPanel> (plugin), detailsButton);
}

void NuvelEditor::Impl::openPatternEditor()
{
    showPopOver (std::make_unique<PatternEditor> (plugin), patternButton);
}

void NuvelEditor::Impl::openProgressionEditor()
{
    showPopOver (std::make_unique<ProgressionEditor> (plugin, takeStrip.files), progressionButton);
}

void NuvelEditor::Impl::dropFiles (const juce::StringArray& files)
{
    // Told beside the progression editor's menu while it is open, else in the chord display.
    auto* progressionEditor = dynamic_cast<ProgressionEditor*> (popOver.panel());
    const auto tell = [this, progressionEditor] (const juce::String& notice, bool failed)
    {
        if (progressionEditor != nullptr)
            progressionEditor->setNotice (notice, failed);
        else
            showNotice (notice, failed);
    };

    if (files.size() != 1)
    {
        tell ("Drop one file at a time: a MIDI file, or a progression file.", true);
        return;
    }

    const juce::File file (files[0]);
    NamedProgression read;
    if (const auto outcome = readProgressionFrom (file, read); outcome.failed())
    {
        tell ("Could not use " + file.getFileName() + ": " + outcome.getErrorMessage(), true);
        return;
    }

    playProgression (plugin, read.progression, read.name);
    tell (playingText ("progression", read.name), false);
}

void NuvelEditor::Impl::openControllerSetup()
{
    const instruments::ui::ControllerTheme theme { paperColour, surfaceColour, inkColour, mutedColour, lineColour, deepColour };
    juce::StringArray actionNames, knobNames;
    for (const auto& pad : controls::pads)
        actionNames.add (pad.actionName);

    // The knobs move the sound parameters, which a plug-in without sound does not have.
    for (const auto& knob : controls::knobs)
        if (makesSound())
            knobNames.add (knob.actionName);

    showPopOver (std::make_unique<instruments::ui::ControllerPanel> (plugin.controllerMap, theme, actionNames, knobNames), midiButton);
}

int NuvelEditor::Impl::fittingZoom (int wanted) const
{
    // The window's size on the screen is the design size at the zoom, times the host's scale.
    const auto onScreen = juce::Component::getApproximateScaleFactorForComponent (&editor);
    return largestFittingZoom (wanted, juce::Point<float> ((float) designWidth, (float) designHeight) * onScreen,
                               workAreaFor (editor));
}

void NuvelEditor::Impl::zoomTo (int percent)
{
    const auto size = sizeAtZoom (percent);
    editor.setSize (size.x, size.y);
}

juce::Point<int> NuvelEditor::Impl::sizeAtZoom (int percent)
{
    return { designWidth * percent / designZoom, designHeight * percent / designZoom };
}

NuvelEditor::NuvelEditor (PluginCore& plugin, const std::atomic<float>& outputLevel)
    : juce::AudioProcessorEditor (plugin)
{
    impl = std::make_unique<Impl> (*this, plugin, &outputLevel, nullptr);
    open();
}

NuvelEditor::NuvelEditor (PluginCore& plugin, const std::array<std::atomic<uint64_t>, 2>& keysOut)
    : juce::AudioProcessorEditor (plugin)
{
    impl = std::make_unique<Impl> (*this, plugin, nullptr, &keysOut);
    open();
}

void NuvelEditor::open()
{
    setOpaque (true);

    setResizable (true, true);
    getConstrainer()->setFixedAspectRatio ((double) Impl::designWidth / (double) Impl::designHeight);
    const auto smallest = Impl::sizeAtZoom (zoomPercents.front());
    const auto largest = Impl::sizeAtZoom (zoomPercents.back());
    setResizeLimits (smallest.x, smallest.y, largest.x, largest.y);

    // The user's zoom, or what of it fits the screen; a damaged or foreign choice is ignored.
    if (const auto zoom = userSettings::readZoom(); zoom.has_value() && isOfferedZoom (*zoom))
        impl->wantedZoom = *zoom;
    impl->zoomTo (impl->fittingZoom (impl->wantedZoom));

    startTimerHz (refreshRateHz);
}

NuvelEditor::~NuvelEditor()
{
    stopTimer();
    impl.reset();
}

void NuvelEditor::paint (juce::Graphics& g)
{
    // Seen only where the scaled canvas does not cover the window.
    g.fillAll (paperColour);
}

void NuvelEditor::resized()
{
    if (impl == nullptr)
        return;

    const auto scale = juce::jmin ((float) getWidth() / (float) Impl::designWidth, (float) getHeight() / (float) Impl::designHeight);
    impl->content.setTransform (juce::AffineTransform::scale (scale));
    impl->content.setTopLeftPosition (0, 0);
    impl->zoomMenu.show (scale);
}

void NuvelEditor::timerCallback()
{
    impl->update();
}

juce::String NuvelEditor::noticeShown() const
{
    return impl->setNotice.text();
}

bool NuvelEditor::isInterestedInFileDrag (const juce::StringArray&)
{
    return true;
}

void NuvelEditor::filesDropped (const juce::StringArray& files, int, int)
{
    impl->dropFiles (files);
}

void NuvelEditor::setScaleFactor (float newScale)
{
    juce::AudioProcessorEditor::setScaleFactor (newScale);
    if (juce::approximatelyEqual (newScale, impl->hostScale))
        return;

    // The VST3 wrapper puts the window back to its size before the scale once this returns: the
    // zoom that fits is chosen after it has.
    impl->hostScale = newScale;
    juce::MessageManager::callAsync ([editor = juce::Component::SafePointer<NuvelEditor> (this)]
    {
        if (editor != nullptr)
            editor->impl->zoomTo (editor->impl->fittingZoom (editor->impl->wantedZoom));
    });
}
