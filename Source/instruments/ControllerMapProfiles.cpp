/*
 * Whole setups are saved, checked and swapped here. state() turns the published bindings into a
 * tree, and restoreState checks such a tree completely before it changes the map. Restored,
 * built-in, set-aside and legacy setups all end in installProfile, which stops a pending learn
 * before it replaces the bindings. Where a custom name or a copy of the old setup is needed, that
 * step comes before installProfile, because the install overwrites what it reads.
 */
#include "ControllerMap.h"

#include <limits>

namespace instruments
{
namespace
{
// Integers may arrive as text (a state read back from XML); an empty value or text that is no
// number counts as 0, so that a present but empty "profile" means Generic keyboard.
int profileNumber (const juce::var& value)
{
    const auto number = value.isString() ? (double) value.toString().getIntValue() : (double) value;
    // Clamping is done on the double, before any conversion to int, so huge values cannot
    // overflow: 7 gives 2, 1.5 gives 1 and -3 gives 0.
    return number >= 2.0 ? 2 : (number >= 1.0 ? 1 : 0);
}

// Pads get notes 36 to 43 on channel 10, so pad index 2 gets note 38; knobs get controllers 24 to
// 31 on channel 1. Without a strum plate, slot 16 keeps the unassigned default.
ControllerMap::Bindings akaiBindings (bool hasStrumPlate)
{
    ControllerMap::Bindings bindings {};

    for (int pad = 0; pad < ControllerMap::numActions; ++pad)
        bindings[(size_t) pad] = { ControllerMap::note, 10, 36 + pad, 0, true };

    for (int knob = 0; knob < ControllerMap::numKnobs; ++knob)
        bindings[(size_t) (ControllerMap::firstKnobSlot + knob)] = { ControllerMap::controlChange, 1, 24 + knob, 0, true };

    if (hasStrumPlate)
        bindings[ControllerMap::strumSlot] = { ControllerMap::controlChange, 1, 1, 0, false };

    return bindings;
}
} // namespace

juce::String ControllerMap::profileName() const
{
    switch (profile.load())
    {
        case genericProfile: return genericProfileName;
        case akaiProfile: return akaiProfileName;
        default: break;
    }

    // A custom setup that grew out of edits or MIDI learn has no name of its own, so the stored
    // text is ignored.
    if (! customNamed.load())
        return defaultCustomName;

    const juce::SpinLock::ScopedLockType lock (nameLock);
    return name;
}

juce::String ControllerMap::setAsideCustomName() const
{
    return customSetAside ? customSetAside->name : juce::String();
}

bool ControllerMap::integerProperty (const juce::var& value)
{
    if (value.isInt())
        return true;

    // The range check lets callers cast to int afterwards without losing digits.
    if (value.isInt64())
    {
        const auto number = (juce::int64) value;
        return number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max();
    }

    if (value.isString())
    {
        const auto text = value.toString();
        // Text must survive the round trip unchanged: "12" passes, while "012", "1.5", "12x" and
        // empty text fail.
        return juce::String (text.getIntValue()) == text;
    }

    return false;
}

juce::ValueTree ControllerMap::state() const
{
    juce::ValueTree tree (treeType);
    tree.setProperty ("version", 1, nullptr);
    tree.setProperty ("profile", profile.load(), nullptr);
    tree.setProperty ("name", profileName(), nullptr);

    // Unassigned and unused slots are written too, because restoreState insists on all seventeen
    // records.
    for (int slot = 0; slot < numSlots; ++slot)
    {
        const auto source = binding (slot);
        // The values must stand in the order of bindingFields, since the loop below pairs them by
        // index.
        const std::array<juce::var, bindingFields.size()> values { slot, source.kind, source.channel, source.number, source.mode, source.pickup };

        juce::ValueTree child (bindingType);
        for (size_t field = 0; field < bindingFields.size(); ++field)
            child.setProperty (bindingFields[field], values[field], nullptr);

        tree.appendChild (child, nullptr);
    }

    return tree;
}

juce::Result ControllerMap::restoreState (const juce::ValueTree& tree)
{
    const auto version = tree.getProperty ("version");
    if (! tree.hasType (treeType) || ! integerProperty (version) || (int) version != 1)
        return juce::Result::fail ("Unsupported controller profile version.");

    if (tree.getNumChildren() != numSlots)
        return juce::Result::fail ("Controller profile must contain all 17 binding slots.");

    // Records collect in local arrays, so a failure at any record returns with the map untouched.
    Bindings kept {};
    std::array<bool, numSlots> seen {};

    for (const auto& child : tree)
    {
        if (! child.hasType (bindingType))
            return juce::Result::fail ("Invalid controller binding record.");

        for (const auto* field : bindingFields)
            if (! child.hasProperty (field))
                return juce::Result::fail ("A controller binding is missing a required field.");

        // The loop stops one short of the end because the last field, pickup, may also be a bool
        // and has its own check below.
        for (size_t field = 0; field + 1 < bindingFields.size(); ++field)
            if (! integerProperty (child.getProperty (bindingFields[field])))
                return juce::Result::fail ("A controller binding has a non-integer field.");

        const auto pickup = child.getProperty ("pickup");
        // Besides a bool, 0 and 1 are accepted as numbers or text, the form a state read back from
        // XML can have.
        const auto pickupIsNumber = integerProperty (pickup) && ((int) pickup == 0 || (int) pickup == 1);
        if (! pickup.isBool() && ! pickupIsNumber)
            return juce::Result::fail ("Invalid pickup setting.");

        const int slot = child.getProperty ("slot");
        // Records may come in any order. With exactly seventeen of them and no repeats, every slot
        // is filled once.
        if (slot < 0 || slot >= numSlots || seen[(size_t) slot])
            return juce::Result::fail ("Duplicate or invalid controller slot.");

        const Binding source { child.getProperty ("kind"), child.getProperty ("channel"), child.getProperty ("number"),
                               child.getProperty ("mode"), pickup.isBool() ? (bool) pickup : (int) pickup == 1 };

        if (! isValid (slot, source))
            return juce::Result::fail ("Invalid source, channel, controller number or encoding.");

        // Unassigned slots may repeat; assigned ones may not share a source. Encoding and pickup
        // play no part, so two knobs on controller 24, channel 1, clash even with different modes.
        // Comparing with earlier records is enough, as each pair meets when its later one arrives.
        if (source.kind != unassigned)
            for (size_t other = 0; other < kept.size(); ++other)
                if (seen[other] && sourceOf (kept[other]) == sourceOf (source))
                    return juce::Result::fail ("Controller profile assigns one source to multiple controls.");

        seen[(size_t) slot] = true;
        kept[(size_t) slot] = source;
    }

    // An absent profile means custom, unlike one that is present but empty.
    const auto newProfile = tree.hasProperty ("profile") ? profileNumber (tree.getProperty ("profile")) : customProfile;

    // A built-in setup is known by its number; the name it was saved under is only its label.
    if (newProfile == customProfile)
    {
        // An absent name reads as empty text and so falls back like an empty one.
        const auto newName = tree.getProperty ("name").toString().substring (0, maxNameLength);
        nameCustomProfile (newName.isEmpty() ? juce::String (defaultCustomName) : newName);
    }

    installProfile (kept, newProfile, profileLoadedStatus);
    return juce::Result::ok();
}

void ControllerMap::nameCustomProfile (const juce::String& newName)
{
    {
        const juce::SpinLock::ScopedLockType lock (nameLock);
        name = newName;
    }

    // The flag is raised after the name is written, so a reader that sees it set finds the new
    // name and not the old one.
    customNamed.store (true);
}

void ControllerMap::installProfile (const Bindings& bindings, int newProfile, int newStatus)
{
    // A captureLearn that has not yet claimed the wait now finds -1 and drops its candidate, so it
    // cannot write into the new setup.
    learnSlot.store (-1);
    replaceBindings (bindings, newProfile);
    status.store (newStatus);
}

void ControllerMap::setCustomSetupAside()
{
    // Moving from one built-in setup to another leaves the earlier set-aside copy alone.
    if (profile.load() != customProfile)
        return;

    SetAside custom;
    for (int slot = 0; slot < numSlots; ++slot)
        custom.bindings[(size_t) slot] = binding (slot);
    custom.name = profileName();
    customSetAside = custom;
}

void ControllerMap::selectGeneric()
{
    setCustomSetupAside();
    installProfile ({}, genericProfile, idleStatus);
}

void ControllerMap::selectAkai()
{
    setCustomSetupAside();
    installProfile (akaiBindings (hasStrumPlate), akaiProfile, idleStatus);
}

void ControllerMap::selectCustom()
{
    // With a custom setup in force there is nothing to bring back, and it must not be lost.
    if (! customSetAside || profile.load() == customProfile)
        return;

    nameCustomProfile (customSetAside->name);
    installProfile (customSetAside->bindings, customProfile, idleStatus);
}

void ControllerMap::applyLegacy (Bindings bindings, bool replacePads, bool replaceKnobs)
{
    if (! replacePads && ! replaceKnobs)
        return;

    std::array<bool, numSlots> replaced {};
    for (int slot = 0; slot < numSlots; ++slot)
    {
        const auto isPad = slot < numActions;
        const auto isKnob = slot >= firstKnobSlot && slot < firstKnobSlot + numKnobs;
        replaced[(size_t) slot] = (isPad && replacePads) || (isKnob && replaceKnobs);

        // Kept slots are filled in before the second loop, which needs the complete table to find
        // clashes with higher slots. The strum slot is neither pad nor knob, so it is kept
        // whatever the flags.
        if (! replaced[(size_t) slot])
            bindings[(size_t) slot] = binding (slot);
    }

    auto anyAssigned = false;

    for (int slot = 0; slot < numSlots; ++slot)
    {
        auto& source = bindings[(size_t) slot];

        if (replaced[(size_t) slot])
        {
            auto keep = slot < activeSlots() && isValid (slot, source);

            // A slot that keeps its binding keeps its source too; of two legacy slots on one
            // source the lower wins.
            if (keep && source.kind != unassigned)
                for (int other = 0; other < numSlots; ++other)
                    if (other != slot && (other < slot || ! replaced[(size_t) other])
                        && sourceOf (bindings[(size_t) other]) == sourceOf (source))
                        keep = false;

            if (! keep)
                source = {};
        }

        anyAssigned = anyAssigned || source.kind != unassigned;
    }

    // Kept bindings count as well: the result is generic just when no slot at all is assigned.
    installProfile (bindings, anyAssigned ? customProfile : genericProfile, profileLoadedStatus);
}
} // namespace instruments
