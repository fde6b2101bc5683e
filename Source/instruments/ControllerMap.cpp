/*
 * Keeps each slot's binding as one packed word and hands the words to the audio thread without a
 * lock. Edits are stored between beginPublication and endPublication; syncAudioBindings then
 * copies the whole set into audioWords, but keeps the copy only if no publication touched it
 * meanwhile. Queries such as binding and conflictText read the published words, so they can show
 * an edit before the audio thread has taken it up.
 */
#include "ControllerMap.h"

namespace instruments
{
namespace
{
const juce::String invalidTargetMessage { "Invalid controller target." };
const juce::String invalidSourceMessage { "Use a valid note/CC and channel. CC64 and CC120-127 are reserved; knobs and the strum plate use CC messages." };
const juce::String takenSourceMessage { "That MIDI source is already assigned to " };
} // namespace

ControllerMap::ControllerMap (const juce::String& product, bool strumPlate, const juce::File& defaultOverride)
    : productName (product), defaultFileOverride (defaultOverride), hasStrumPlate (strumPlate)
{
    for (auto& word : bindingWords)
        word.store (unassignedWord);

    // syncedGeneration starts at -1 and generation at 0, so this first call does copy; until then
    // audioWords holds zeros rather than unassignedWord.
    syncAudioBindings();
}

// Bits 0-1 hold the kind, 2-5 the channel less one, 6-12 the number, 13-14 the mode and 15 the
// pickup flag. CC 74 on channel 2 in mode 0 with pickup gives 2 + 4 + 0x1280 + 0x8000 = 0x9286.
// Fields are masked, not checked: channel 17 would come out as channel 1.
uint32_t ControllerMap::pack (Binding binding) noexcept
{
    return (uint32_t) (binding.kind & 3)
         | (uint32_t) ((binding.channel - 1) & 15) << 2
         | (uint32_t) (binding.number & 127) << 6
         | (uint32_t) (binding.mode & 3) << 13
         | (binding.pickup ? 1u : 0u) << 15;
}

ControllerMap::Binding ControllerMap::unpack (uint32_t word) noexcept
{
    Binding binding;
    binding.kind = (int) (word & 3);
    binding.channel = (int) ((word >> 2) & 15) + 1;
    binding.number = (int) ((word >> 6) & 127);
    binding.mode = (int) ((word >> 13) & 3);
    binding.pickup = ((word >> 15) & 1) != 0;
    return binding;
}

bool ControllerMap::isValid (int slot, const Binding& binding) const noexcept
{
    if (binding.kind < unassigned || binding.kind > controlChange || binding.channel < 1 || binding.channel > 16
        || binding.number < 0 || binding.number > 127 || binding.mode < 0 || binding.mode > 3)
        return false;

    if (slot == strumSlot && binding.mode != 0)
        return false;

    // Comes before the slot check, so an unassigned binding is valid even for a strum slot the
    // instrument lacks.
    if (binding.kind == unassigned)
        return true;

    if (slot < 0 || slot >= activeSlots())
        return false;

    if (slot >= firstKnobSlot && binding.kind != controlChange)
        return false;

    // The reserved numbers concern CC only: note 64 may be bound.
    return binding.kind != controlChange || ! isReservedController (binding.number);
}

void ControllerMap::publishSlot (int slot, uint32_t word, int newProfile)
{
    beginPublication();
    bindingWords[(size_t) slot].store (word, std::memory_order_release);
    profile.store (newProfile);
    endPublication();
}

void ControllerMap::replaceBindings (const Bindings& bindings, int newProfile)
{
    if (newProfile != customProfile)
        customNamed.store (false);

    // One publication spans all the slots, so the audio thread takes over the old setup or the new
    // one, not a mixture.
    beginPublication();
    for (size_t slot = 0; slot < bindings.size(); ++slot)
        bindingWords[slot].store (pack (bindings[slot]), std::memory_order_release);
    profile.store (newProfile);
    endPublication();
}

void ControllerMap::beginPublication()
{
    // Needed beside generation: two overlapping publications can raise generation by two before
    // either has stored a word, and only a non-zero writers shows that work is still going on.
    writers.fetch_add (1);
    generation.fetch_add (1);
}

void ControllerMap::endPublication()
{
    generation.fetch_add (1);
    writers.fetch_sub (1);
}

void ControllerMap::syncAudioBindings()
{
    // Nothing published since the last copy: it is the newest.
    if (generation.load() == syncedGeneration || writers.load() != 0)
        return;

    const auto observedGeneration = generation.load();
    std::array<uint32_t, numSlots> words;
    for (size_t slot = 0; slot < words.size(); ++slot)
        words[slot] = bindingWords[slot].load (std::memory_order_acquire);

    // A publication that started or finished meanwhile may have left a torn copy: try next block.
    if (writers.load() != 0 || generation.load() != observedGeneration)
        return;

    // Knob states stay: each knob re-arms itself when its own word differs (macroValue).
    audioWords = words;
    syncedGeneration = observedGeneration;
}

juce::Result ControllerMap::setBinding (int slot, Binding newBinding)
{
    if (slot < 0 || slot >= activeSlots())
        return juce::Result::fail (invalidTargetMessage);

    if (! isValid (slot, newBinding))
        return juce::Result::fail (invalidSourceMessage);

    const auto other = duplicateSlot (slot, newBinding);
    if (other >= 0)
    {
        // The slot goes first, so that whoever sees the new status also finds the slot it refers
        // to.
        statusSlot.store (other);
        status.store (sourceTakenStatus);
        return juce::Result::fail (takenSourceMessage + slotName (other));
    }

    publishSlot (slot, pack (newBinding), customProfile);
    status.store (profileLoadedStatus);
    return juce::Result::ok();
}

void ControllerMap::clearBinding (int slot)
{
    // Only a real waiting slot is cancelled: an idle map must not report a cancelled learn.
    if (slot >= 0 && learnSlot.load() == slot)
    {
        learnSlot.store (-1);
        status.store (learnCancelledStatus);
    }

    // For a slot in use, clearedStatus replaces the cancelled message at once. Clearing an empty
    // slot still publishes and turns the profile custom.
    if (slot >= 0 && slot < activeSlots())
    {
        publishSlot (slot, unassignedWord, customProfile);
        status.store (clearedStatus);
    }
}

ControllerMap::Binding ControllerMap::binding (int slot) const
{
    if (slot < 0 || slot >= activeSlots())
        return {};

    return unpack (bindingWords[(size_t) slot].load (std::memory_order_acquire));
}

int ControllerMap::duplicateSlot (int slot, Binding candidate) const
{
    // A source no binding can have (channel 17, say) would wrap onto another's packed bits.
    const auto isSource = (candidate.kind == note || candidate.kind == controlChange)
                       && candidate.channel >= 1 && candidate.channel <= 16 && candidate.number >= 0 && candidate.number <= 127;
    if (! isSource)
        return -1;

    // Mode and pickup play no part: two knobs on the same CC and channel clash even if their
    // encodings differ.
    return publishedSlotWithSource (sourceOf (candidate), slot, numSlots);
}

int ControllerMap::publishedSlotWithSource (uint32_t source, int otherThan, int end) const noexcept
{
    // The kind lies inside the mask, so note 36 and CC 36 on one channel differ, and unassigned
    // words match no real source. The lowest matching slot wins.
    for (int slot = 0; slot < end; ++slot)
        if (slot != otherThan && (bindingWords[(size_t) slot].load (std::memory_order_acquire) & sourceMask) == source)
            return slot;

    return -1;
}

juce::String ControllerMap::slotName (int slot)
{
    if (slot >= 0 && slot < numActions)
        return "Action " + juce::String (slot + 1);

    // Slots count from 0 and names from 1: slot 8 is "Knob 1".
    if (slot >= firstKnobSlot && slot < firstKnobSlot + numKnobs)
        return "Knob " + juce::String (slot - firstKnobSlot + 1);

    if (slot == strumSlot)
        return "Strum plate";

    return "the selected control";
}

juce::String ControllerMap::sourceText (int slot) const
{
    const auto source = binding (slot);
    if (source.kind == unassigned)
        return "Unassigned";

    return juce::String (source.kind == note ? "Note " : "CC ") + juce::String (source.number)
         + "  /  Ch " + juce::String (source.channel);
}

juce::String ControllerMap::conflictText (int slot) const
{
    const auto source = binding (slot);
    if (source.kind == unassigned)
        return {};

    // setBinding refuses a duplicate, but replaceBindings stores what it is given, so a clash can
    // still turn up here. It outranks the note warning below.
    const auto other = publishedSlotWithSource (sourceOf (source), slot, activeSlots());
    if (other >= 0)
        return "Also assigned to " + slotName (other) + ". Clear one assignment.";

    if (source.kind == note)
        return "A key sending this same channel and note will trigger this action. Use a separate pad channel or reserved notes.";

    return {};
}
} // namespace instruments
