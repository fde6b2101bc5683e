/*
 * Checks how controller sources are assigned to the map's slots: the packed word, the refusals,
 * clearing, and the texts shown to the user. Slots 0 to 7 are actions, 8 to 15 knobs and 16 the
 * strum plate. A test changes the map through bind, setBinding, clearBinding or replaceBindings,
 * then reads back the binding, profile and status. Refused changes must leave the bindings as they
 * were.
 */
#include "ControllerMapTestSupport.h"

using namespace controllerTests;

namespace
{
const juce::String invalidTarget { "Invalid controller target." };
const juce::String invalidSource { "Use a valid note/CC and channel. CC64 and CC120-127 are reserved; knobs and the strum plate use CC messages." };

using ControllerMapBindings = MapTest;
} // namespace

TEST_F (ControllerMapBindings, NewMapIsUnassignedGenericAndIdle)
{
    for (int slot = 0; slot < Map::numSlots; ++slot)
        EXPECT_EQ (map.binding (slot), Binding {}) << slot;

    // The strum plate is the seventeenth slot and is not active in the generic profile.
    EXPECT_EQ (map.activeSlots(), 16);
    // An empty binding is not the word zero, because its bool defaults to true and occupies bit
    // 15.
    EXPECT_EQ (Map::pack ({}), 0x8000u);
    EXPECT_EQ (map.learnSlot.load(), -1);
    EXPECT_EQ (map.status.load(), 0);
    EXPECT_EQ (map.statusSlot.load(), -1);
    EXPECT_EQ (map.profile.load(), Map::genericProfile);
    EXPECT_EQ (map.profileName(), "Generic keyboard");
    EXPECT_EQ (map.statusText(), "Normal keyboard notes work immediately. Learn pads or knobs only if you want them.");
}

TEST_F (ControllerMapBindings, WordLayout)
{
    // From the lowest bit: two bits of kind, four of channel minus one, seven of number, two of
    // mode, and the bool in bit 15. The first row is 0x8000 + 2304 + 36 + 1 = 0x8925.
    const struct
    {
        Binding binding;
        uint32_t word;
    } cases[] = {
        { { Map::note, 10, 36, 0, true }, 0x8000u | (36u << 6) | (9u << 2) | 1u },
        { { Map::controlChange, 16, 127, 3, false }, (3u << 13) | (127u << 6) | (15u << 2) | 2u },
        { { Map::unassigned, 1, 0, 0, false }, 0u },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (Map::pack (c.binding), c.word) << c.binding;
        EXPECT_EQ (Map::unpack (c.word), c.binding);
    }
}

TEST_F (ControllerMapBindings, SetBindingRefusesInvalidTargetsAndSources)
{
    // Targets fail when out of range or inactive, even for an empty binding. Sources fail when a
    // field is out of range, such as mode 4, which does not fit its two bits, or when a knob is
    // given a note. An unassigned binding still needs a valid channel.
    const struct
    {
        int slot;
        Binding binding;
        juce::String message;
    } cases[] = {
        { Map::strumSlot, ccSource (1, 1), invalidTarget },
        { Map::strumSlot, Binding {}, invalidTarget },
        { -1, noteSource (1, 36), invalidTarget },
        { 17, noteSource (1, 36), invalidTarget },
        { 0, { Map::unassigned, 0, 0, 0, true }, invalidSource },
        { 0, noteSource (17, 36), invalidSource },
        { 0, noteSource (1, 128), invalidSource },
        { 0, { 3, 1, 36, 0, true }, invalidSource },
        { 8, { Map::controlChange, 1, 24, 4, true }, invalidSource },
        { 9, noteSource (1, 36), invalidSource },
        { 0, ccSource (1, 64), invalidSource },
        { 8, ccSource (1, 121), invalidSource },
        { 3, ccSource (1, 120), invalidSource },
        { 3, ccSource (1, 127), invalidSource },
    };

    for (const auto& c : cases)
    {
        const auto result = map.setBinding (c.slot, c.binding);
        EXPECT_EQ (result.getErrorMessage(), c.message) << "slot " << c.slot << " " << c.binding;
    }

    // The loop covers the strum slot too, so a partly applied refusal would show up here.
    for (int slot = 0; slot < Map::numSlots; ++slot)
        EXPECT_EQ (map.binding (slot), Binding {});

    EXPECT_EQ (map.profile.load(), Map::genericProfile);
}

TEST_F (ControllerMapBindings, SetBindingPublishesAndMakesTheProfileCustom)
{
    EXPECT_TRUE (map.setBinding (0, { Map::unassigned, 1, 0, 0, true }).wasOk());
    // The reserved controller numbers matter only for controller bindings, so an unassigned one
    // may carry 127.
    EXPECT_TRUE (map.setBinding (0, { Map::unassigned, 16, 127, 3, false }).wasOk());

    // 119 is the highest controller number below the reserved block, and 16 the highest channel.
    const Binding knob { Map::controlChange, 16, 119, 2, false };
    EXPECT_TRUE (map.setBinding (15, knob).wasOk());
    EXPECT_EQ (map.binding (15), knob);
    EXPECT_EQ (map.profile.load(), Map::customProfile);
    EXPECT_EQ (map.profileName(), "Custom controller");
    EXPECT_EQ (map.status.load(), 6);
    EXPECT_EQ (map.binding (Map::strumSlot), Binding {});
}

TEST_F (ControllerMapBindings, SourceUsedElsewhereIsRefusedAndNamed)
{
    bind (9, ccSource (1, 24));

    // Mode and the bool differ from slot 9's binding, but a source is identified by kind, channel
    // and number alone.
    const auto result = map.setBinding (3, ccSource (1, 24, 1, false));
    EXPECT_EQ (result.getErrorMessage(), "That MIDI source is already assigned to Knob 2");
    EXPECT_EQ (map.status.load(), 3);
    EXPECT_EQ (map.statusSlot.load(), 9);
    EXPECT_EQ (map.statusText(), "That MIDI source already controls Knob 2. Choose another source or clear it first.");
    EXPECT_EQ (map.binding (3), Binding {});

    // The slot's own source, a different channel or a different kind are not conflicts.
    EXPECT_TRUE (map.setBinding (9, ccSource (1, 24, 3)).wasOk());
    EXPECT_TRUE (map.setBinding (3, ccSource (2, 24)).wasOk());
    EXPECT_TRUE (map.setBinding (4, noteSource (1, 24)).wasOk());

    EXPECT_EQ (map.duplicateSlot (0, ccSource (1, 24)), 9);
    // The slot passed in is left out of the search, which is what lets a slot be bound again to
    // its own source.
    EXPECT_EQ (map.duplicateSlot (9, ccSource (1, 24)), -1);
    // Empty slots hold this same binding, so without an exception for unassigned they would all
    // count as duplicates of each other.
    EXPECT_EQ (map.duplicateSlot (0, { Map::unassigned, 1, 0, 0, true }), -1);

    // Sources no binding can have: their packed bits wrap onto slot 9's.
    EXPECT_EQ (map.duplicateSlot (0, ccSource (17, 24)), -1);
    EXPECT_EQ (map.duplicateSlot (0, ccSource (1, 24 + 128)), -1);
    EXPECT_EQ (map.duplicateSlot (0, { Map::controlChange + 4, 1, 24, 0, true }), -1);
}

TEST_F (ControllerMapBindings, ClearBindingEndsItsOwnLearnAndClears)
{
    map.selectAkai();
    map.beginLearn (5);

    // Slot 2 is not the one being learned, so learning on slot 5 must carry on.
    map.clearBinding (2);
    EXPECT_EQ (map.learnSlot.load(), 5);
    EXPECT_EQ (map.binding (2), Binding {});
    EXPECT_EQ (map.profile.load(), Map::customProfile);
    EXPECT_EQ (map.statusText(), "Assignment cleared.");

    map.clearBinding (5);
    EXPECT_EQ (map.learnSlot.load(), -1);
    EXPECT_EQ (map.binding (5), Binding {});
    EXPECT_EQ (map.status.load(), 5);
}

TEST_F (ControllerMapBindings, ClearingAnInactiveSlotPublishesNothing)
{
    map.selectAkai();
    map.clearBinding (Map::strumSlot);
    map.clearBinding (-1);
    // A clear that took effect would have made the profile custom, so the unchanged Akai profile
    // shows that nothing was published.
    EXPECT_EQ (map.profile.load(), Map::akaiProfile);
    EXPECT_EQ (map.status.load(), 0);
}

TEST_F (ControllerMapBindings, SlotNamesAndSourceTexts)
{
    // Indices outside the map get a phrase that still reads well inside a sentence.
    const std::pair<int, const char*> names[] = {
        { 0, "Action 1" }, { 7, "Action 8" }, { 8, "Knob 1" }, { 15, "Knob 8" },
        { 16, "Strum plate" }, { -1, "the selected control" }, { 17, "the selected control" },
    };

    for (const auto& [slot, name] : names)
        EXPECT_EQ (Map::slotName (slot), name);

    bind (0, noteSource (10, 36));
    bind (8, ccSource (1, 24));

    EXPECT_EQ (map.sourceText (0), "Note 36  /  Ch 10");
    EXPECT_EQ (map.sourceText (8), "CC 24  /  Ch 1");
    EXPECT_EQ (map.sourceText (1), "Unassigned");
    EXPECT_EQ (map.sourceText (Map::strumSlot), "Unassigned");
    EXPECT_EQ (map.sourceText (-1), "Unassigned");
}

TEST_F (ControllerMapBindings, ConflictTexts)
{
    const juce::String keyWarning { "A key sending this same channel and note will trigger this action. Use a separate pad channel or reserved notes." };

    bind (0, noteSource (10, 36));
    bind (8, ccSource (1, 24));

    // Only note sources get this warning, since keys send notes; the controller on slot 8 gets
    // none.
    EXPECT_EQ (map.conflictText (0), keyWarning);
    EXPECT_EQ (map.conflictText (8), "");
    EXPECT_EQ (map.conflictText (1), "");
    EXPECT_EQ (map.conflictText (-1), "");
    EXPECT_EQ (map.conflictText (Map::numSlots), "");

    // Duplicates can only arrive through a whole-map replacement.
    Map::Bindings bindings {};
    // setBinding would refuse the second of each pair, whereas replaceBindings accepts the array
    // as it is.
    bindings[2] = noteSource (10, 36);
    bindings[6] = noteSource (10, 36);
    bindings[9] = ccSource (1, 24);
    bindings[12] = ccSource (1, 24);
    // This also empties slots 0 and 8. Otherwise slot 0, with the same note on channel 10, would
    // be a third match.
    map.replaceBindings (bindings, Map::customProfile);

    // The duplicate message takes the place of the key warning, and each slot of a pair names the
    // other: index 2 is Action 3 and index 12 is Knob 5.
    EXPECT_EQ (map.conflictText (6), "Also assigned to Action 3. Clear one assignment.");
    EXPECT_EQ (map.conflictText (2), "Also assigned to Action 7. Clear one assignment.");
    EXPECT_EQ (map.conflictText (9), "Also assigned to Knob 5. Clear one assignment.");
}
