#pragma once

// ControllerMap lets a hardware controller drive an instrument beside ordinary keyboard input.
// It holds seventeen binding slots (eight action pads, eight knobs and a strum plate), each bound
// to one MIDI note or control change on one channel. On the audio thread it recognises the
// messages that belong to a bound slot, swallows them and reports a small event; the instrument
// decides what the event means. On the message thread it edits bindings, learns them by example,
// saves and loads them as profiles, and publishes every change to the audio thread without locks.
//
// The class knows nothing of chords or sounds: the instrument configures it through its
// constructor and gives meaning to its events.

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>

namespace instruments
{
class ControllerMap
{
public:
    static constexpr int numSlots = 17;
    static constexpr int numActions = 8;
    static constexpr int numKnobs = 8;
    static constexpr int firstKnobSlot = 8;
    static constexpr int strumSlot = 16;

    enum Kind { unassigned = 0, note = 1, controlChange = 2 };
    enum EventType { pass = 0, consumed = 1, action = 2, knob = 3, strum = 4 };
    enum Profile { genericProfile = 0, akaiProfile = 1, customProfile = 2 };

    // The built-in profiles' names as profileName reports them, for anything that has to recognise them.
    static constexpr const char* genericProfileName = "Generic keyboard";
    static constexpr const char* akaiProfileName = "Akai MPK mini IV";

    /** One slot's source. The default is the unassigned binding. */
    struct Binding
    {
        int kind = unassigned;
        int channel = 1;
        int number = 0;
        int mode = 0; // knob encoding: 0 absolute, 1 binary offset, 2 two's complement, 3 sign magnitude
        bool pickup = true;
    };

    using Bindings = std::array<Binding, numSlots>;

    struct Event
    {
        int type = pass;
        int slot = 0;
        int value = 0;
    };

    struct KnobState
    {
        int word = 0;
        float output = 0.0f;
        float lastParameter = 0.0f;
        float lastInput = 0.0f;
        bool initialised = false;
        bool engaged = false;
        bool hasLastInput = false;
    };

    ControllerMap (const juce::String& productName, bool hasStrumPlate, const juce::File& defaultFileOverride);

    int activeSlots() const noexcept { return hasStrumPlate ? numSlots : numSlots - 1; }

    // Audio thread.
    Event handleMidi (const juce::MidiMessage& message, bool keyboardHoldsNote);
    void syncAudioBindings();
    void clearHeldFlags();
    void clearChannel (int channel);
    void clearRouting();
    /** A knob's state lasts until its own binding word changes or its parameter is moved from
        elsewhere: stopping the transport or editing another slot leaves a picked-up knob engaged. */
    bool macroValue (int knob, int value, float current, float& result);
    /** The caller's duty after applying a knob's value: the parameter's value as read back. */
    void setKnobParameter (int knob, float normalisedValue);

    // Message thread: single bindings.
    juce::Result setBinding (int slot, Binding binding);
    void clearBinding (int slot);
    /** The published binding; a slot the map does not use reads as unassigned. */
    Binding binding (int slot) const;
    int duplicateSlot (int slot, Binding binding) const;
    static juce::String slotName (int slot);
    juce::String sourceText (int slot) const;
    juce::String conflictText (int slot) const;
    void replaceBindings (const Bindings& bindings, int newProfile);

    // MIDI learn and the status line.
    void beginLearn (int slot);
    void cancelLearn();
    juce::String statusText() const;

    // Profiles, project state and the startup default.
    juce::String profileName() const;
    juce::ValueTree state() const;
    juce::Result restoreState (const juce::ValueTree& tree);
    static juce::ValueTree readProfile (const juce::File& file);
    static juce::Result writeProfile (const juce::File& file, const juce::ValueTree& tree);
    juce::Result saveProfile (const juce::File& file) const;
    juce::Result loadProfile (const juce::File& file);
    juce::File defaultFile() const;
    void loadDefaultProfile();
    juce::Result makeDefault() const;
    /** Removes the startup default file only: the instance keeps its setup. */
    juce::Result resetDefault();
    // Choosing a built-in setup sets a custom one in force aside, for the life of the map, so
    // that selectCustom can bring it back.
    void selectGeneric();
    void selectAkai();
    void selectCustom();
    /** The name of the custom setup a built-in choice set aside; empty when there is none. */
    juce::String setAsideCustomName() const;
    static bool integerProperty (const juce::var& value);

    /** The instrument's legacy controller settings, sanitised and installed into the action
        pads' slots, the knobs' slots or both; every other slot keeps its binding. */
    void applyLegacy (Bindings bindings, bool replacePads, bool replaceKnobs);

    static uint32_t pack (Binding binding) noexcept;
    static Binding unpack (uint32_t word) noexcept;

    std::atomic<int> learnSlot { -1 };
    std::atomic<int> status { 0 };
    std::atomic<int> statusSlot { -1 };
    std::atomic<int> profile { genericProfile };

private:
    static constexpr uint32_t unassignedWord = 0x8000;
    static constexpr uint32_t sourceMask = 0x1fff; // kind, channel and number: what a message must match

    enum StatusCode
    {
        idleStatus = 0,
        learningStatus = 1,
        learnedStatus = 2,
        sourceTakenStatus = 3,
        reservedStatus = 4,
        clearedStatus = 5,
        profileLoadedStatus = 6,
        learnCancelledStatus = 9
    };

    // Names shared by the saved state and profile files; the field order is the order they are written in.
    static constexpr const char* treeType = "ControllerMap";
    static constexpr const char* bindingType = "Binding";
    static constexpr std::array<const char*, 6> bindingFields { "slot", "kind", "channel", "number", "mode", "pickup" };
    static constexpr int maxNameLength = 80;
    static constexpr const char* defaultCustomName = "Custom controller";

    // Sustain and the channel-mode controllers always reach the instrument.
    static bool isReservedController (int number) noexcept { return number == 64 || number >= 120; }
    static uint32_t sourceOf (const Binding& binding) noexcept { return pack (binding) & sourceMask; }

    bool isValid (int slot, const Binding& binding) const noexcept;
    void beginPublication();
    void endPublication();
    void publishSlot (int slot, uint32_t word, int newProfile);
    void holdNote (size_t index) noexcept;
    int publishedSlotWithSource (uint32_t source, int otherThan, int end) const noexcept;
    int findAudioSlot (int first, int end, uint32_t source) const noexcept;
    Event captureLearn (int slot, bool isNote, int channel, int number, size_t index);
    void installProfile (const Bindings& bindings, int newProfile, int newStatus);
    void nameCustomProfile (const juce::String& newName);
    void setCustomSetupAside();

    const juce::String productName;
    const juce::File defaultFileOverride;
    const bool hasStrumPlate;

    std::array<std::atomic<uint32_t>, numSlots> bindingWords;
    std::array<uint32_t, numSlots> audioWords {};
    std::array<KnobState, numKnobs> knobStates {};

    static constexpr int tableSize = 16 * 128;
    std::array<uint16_t, tableSize> noteHolds {};
    std::array<bool, tableSize> noteDown {};
    std::array<bool, tableSize> ccDown {};
    std::array<bool, tableSize> ccLatched {};

    std::atomic<int> writers { 0 };
    std::atomic<int> generation { 0 };
    int syncedGeneration = -1; // the audio thread's: the generation audioWords were copied at

    mutable juce::SpinLock nameLock;
    juce::String name { defaultCustomName };

    // Whether name belongs to the custom profile in force. Installing a built-in profile clears
    // it, so a built-in setup turned custom by an edit is "Custom controller", not the built-in's
    // name; only a restored custom profile or one chosen back brings its own name.
    std::atomic<bool> customNamed { false };

    struct SetAside
    {
        Bindings bindings;
        juce::String name;
    };

    std::optional<SetAside> customSetAside; // message thread

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControllerMap)
};
} // namespace instruments
