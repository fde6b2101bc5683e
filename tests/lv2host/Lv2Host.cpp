/*
 * Runs one LV2 plug-in through lilv, a fixed-size block at a time, and records what it sends. The
 * constructor loads the bundle, instantiates the plug-in, connects its ports to buffers the host
 * owns and activates it. Between blocks, callers queue events; a run forges them into the input
 * sequence, calls the plug-in, collects the MIDI and audio it wrote, then advances the frame
 * count. That count turns offsets inside a block into frames of the whole run, so it must move
 * only after the output is read.
 */
#include "Lv2Host.h"

#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/midi/midi.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>
#include <lv2/time/time.h>

#include <algorithm>
#include <cmath>

namespace lv2host
{
namespace
{
// Shared by both atom buffers, the size option given to the plug-in, the forge's limit and the
// room announced for output, so these stay in agreement.
constexpr size_t sequenceBytes = 65536;

/** A lilv node that frees itself. */
struct Node
{
    // Owned, hence not copyable: a second copy would free the same node again.
    LilvNode* node;
    explicit Node (LilvNode* n) : node (n) {}
    ~Node() { lilv_node_free (node); }
    Node (const Node&) = delete;
    Node& operator= (const Node&) = delete;
};
} // namespace

Host::Host (const std::string& bundlePath, const std::string& pluginUri, double sampleRate, int samplesPerBlock)
    : uri (pluginUri), blockSize (samplesPerBlock), maxBlock (samplesPerBlock), sequenceSize ((int32_t) sequenceBytes)
{
    const auto intType = map (LV2_ATOM__Int);
    // The entries hold the addresses of maxBlock and sequenceSize, so those are members, not
    // locals. Minimum and maximum length are equal because each run passes exactly blockSize
    // frames. The zeroed entry ends the list.
    options = { { LV2_OPTIONS_INSTANCE, 0, map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), intType, &maxBlock },
                { LV2_OPTIONS_INSTANCE, 0, map (LV2_BUF_SIZE__minBlockLength), sizeof (int32_t), intType, &maxBlock },
                { LV2_OPTIONS_INSTANCE, 0, map (LV2_BUF_SIZE__sequenceSize), sizeof (int32_t), intType, &sequenceSize },
                { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } };
    mapFeature = { LV2_URID__map, &mapFeatureData };
    unmapFeature = { LV2_URID__unmap, &unmapFeatureData };
    optionsFeature = { LV2_OPTIONS__options, options.data() };
    boundedFeature = { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    const LV2_Feature* features[] { &mapFeature, &unmapFeature, &optionsFeature, &boundedFeature, nullptr };

    world = lilv_world_new();
    // A bundle URI must end in a slash, since files named in its manifest are resolved relative to
    // it.
    const auto directory = bundlePath.back() == '/' ? bundlePath : bundlePath + "/";
    const Node bundle (lilv_new_file_uri (world, nullptr, directory.c_str()));
    lilv_world_load_bundle (world, bundle.node);

    const Node pluginNode (lilv_new_uri (world, uri.c_str()));
    const auto* plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), pluginNode.node);
    // Returning here or below leaves instance null, which is what isLoaded() reports; the
    // destructor still frees the world.
    if (plugin == nullptr)
        return;

    instance = lilv_plugin_instantiate (plugin, sampleRate, features);
    if (instance == nullptr)
        return;

    lv2_atom_forge_init (&forge, &mapFeatureData);
    // Sized before the ports are connected, as the plug-in keeps the raw addresses: 65536 / 8 =
    // 8192 words each. Resizing later would leave it with stale pointers.
    input.assign (sequenceBytes / sizeof (uint64_t), 0);
    outputSequence.assign (sequenceBytes / sizeof (uint64_t), 0);

    const Node audioClass (lilv_new_uri (world, LV2_CORE__AudioPort));
    const Node atomClass (lilv_new_uri (world, LV2_ATOM__AtomPort));
    const Node controlClass (lilv_new_uri (world, LV2_CORE__ControlPort));
    const Node inputClass (lilv_new_uri (world, LV2_CORE__InputPort));

    const auto numPorts = lilv_plugin_get_num_ports (plugin);
    // Given its full size at once, so that the element addresses connected in the loop stay valid.
    controls.assign (numPorts, 0.0f);
    audio.reserve (numPorts);

    for (uint32_t index = 0; index < numPorts; ++index)
    {
        const auto* port = lilv_plugin_get_port_by_index (plugin, index);
        const auto isInput = lilv_port_is_a (plugin, port, inputClass.node);

        if (lilv_port_is_a (plugin, port, audioClass.node))
        {
            audio.emplace_back ((size_t) blockSize, 0.0f);
            lilv_instance_connect_port (instance, index, audio.back().data());
        }
        else if (lilv_port_is_a (plugin, port, atomClass.node))
        {
            lilv_instance_connect_port (instance, index, isInput ? input.data() : outputSequence.data());
        }
        else if (lilv_port_is_a (plugin, port, controlClass.node))
        {
            // The range call allocates the default node and hands it to the caller to free. A port
            // without a default keeps 0.
            LilvNode* defaultValue = nullptr;
            lilv_port_get_range (plugin, port, &defaultValue, nullptr, nullptr);
            if (defaultValue != nullptr)
                controls[index] = lilv_node_as_float (defaultValue);
            lilv_node_free (defaultValue);
            lilv_instance_connect_port (instance, index, &controls[index]);
        }
    }

    // Comes after every connection, since the plug-in may run only with its ports in place.
    lilv_instance_activate (instance);
}

Host::~Host()
{
    // The instance goes before the world that holds the plug-in's description; it is null if
    // loading stopped early.
    if (instance != nullptr)
    {
        lilv_instance_deactivate (instance);
        lilv_instance_free (instance);
    }

    lilv_world_free (world);
}

LV2_URID Host::map (const char* text)
{
    // The size is read before the text is appended, so the first text gets 1 and the next 2; 0
    // stays free, as LV2 reserves it for no URID. A known text adds nothing and gets its earlier
    // number.
    const auto [found, added] = urids.emplace (text, (LV2_URID) uris.size() + 1);
    if (added)
        uris.emplace_back (text);
    return found->second;
}

LV2_URID Host::mapUri (LV2_URID_Map_Handle handle, const char* text)
{
    return static_cast<Host*> (handle)->map (text);
}

const char* Host::unmapUrid (LV2_URID_Unmap_Handle handle, LV2_URID urid)
{
    const auto& known = static_cast<Host*> (handle)->uris;
    // URIDs start at 1 and the vector at 0: URID 3 is known[2]. Zero and numbers not yet given out
    // yield null.
    return urid >= 1 && urid <= known.size() ? known[urid - 1].c_str() : nullptr;
}

bool Host::restore (const std::string& key, const std::string& value)
{
    const auto* state = static_cast<const LV2_State_Interface*> (lilv_instance_get_extension_data (instance, LV2_STATE__interface));
    if (state == nullptr)
        return false;

    struct Property
    {
        LV2_URID key, type;
        const std::string& value;
    };
    // Travels through the handle argument, because the callback must be a plain C function pointer
    // and cannot capture. Any key other than this one is answered with null, as not saved.
    Property property { map (key.c_str()), map (LV2_ATOM__String), value };

    // The string with its terminating zero, as a host keeps it.
    const auto retrieve = [] (LV2_State_Handle handle, uint32_t wanted, size_t* size, uint32_t* type, uint32_t* flags) -> const void*
    {
        const auto& given = *static_cast<const Property*> (handle);
        if (wanted != given.key)
            return nullptr;

        *size = given.value.size() + 1;
        *type = given.type;
        *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
        return given.value.c_str();
    };

    const LV2_Feature* features[] { &mapFeature, &unmapFeature, nullptr };
    return state->restore (lilv_instance_get_handle (instance), retrieve, &property, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features)
        == LV2_STATE_SUCCESS;
}

void Host::midi (int frame, std::vector<uint8_t> bytes)
{
    // The frame counts from the start of the next block, not of the run.
    queued.push_back ({ frame, Queued::midiEvent, std::move (bytes), {}, 0.0f, {} });
}

void Host::setParameter (const std::string& symbol, float realValue)
{
    queued.push_back ({ 0, Queued::parameter, {}, symbol, realValue, {} });
}

void Host::position (const Position& changed)
{
    queued.push_back ({ 0, Queued::transport, {}, {}, 0.0f, changed });
}

void Host::writeInput()
{
    // Events in a sequence must be in time order. The stable sort keeps calls for the same frame
    // in the order they were made, so a parameter set before a position, both at frame 0, also
    // arrives before it.
    std::stable_sort (queued.begin(), queued.end(), [] (const Queued& a, const Queued& b) { return a.frame < b.frame; });

    lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (input.data()), sequenceBytes);
    LV2_Atom_Forge_Frame sequence;
    // Unit 0 means the time stamps are in frames.
    lv2_atom_forge_sequence_head (&forge, &sequence, 0);

    for (const auto& item : queued)
    {
        lv2_atom_forge_frame_time (&forge, item.frame);
        LV2_Atom_Forge_Frame object;

        switch (item.kind)
        {
            case Queued::midiEvent:
                // Writes only the header with the size; the bytes follow, and the forge pads them
                // to 64 bits for the next event.
                lv2_atom_forge_atom (&forge, (uint32_t) item.bytes.size(), map (LV2_MIDI__MidiEvent));
                lv2_atom_forge_write (&forge, item.bytes.data(), (uint32_t) item.bytes.size());
                break;

            case Queued::parameter:
                lv2_atom_forge_object (&forge, &object, 0, map (LV2_PATCH__Set));
                lv2_atom_forge_key (&forge, map (LV2_PATCH__property));
                // A parameter is named by the plug-in's URI, a colon and its symbol.
                lv2_atom_forge_urid (&forge, map ((uri + ":" + item.symbol).c_str()));
                lv2_atom_forge_key (&forge, map (LV2_PATCH__value));
                lv2_atom_forge_float (&forge, item.value);
                lv2_atom_forge_pop (&forge, &object);
                break;

            case Queued::transport:
            {
                // What a host on a JACK transport with a tempo sends: no running beat count.
                const auto& where = item.where;
                lv2_atom_forge_object (&forge, &object, 0, map (LV2_TIME__Position));
                lv2_atom_forge_key (&forge, map (LV2_TIME__frame));
                lv2_atom_forge_long (&forge, where.frame);
                lv2_atom_forge_key (&forge, map (LV2_TIME__speed));
                lv2_atom_forge_float (&forge, where.rolling ? 1.0f : 0.0f);
                // Without a bar and beat, the speed, tempo and metre are still sent.
                if (where.hasBarBeat)
                {
                    lv2_atom_forge_key (&forge, map (LV2_TIME__barBeat));
                    lv2_atom_forge_float (&forge, where.barBeat);
                    lv2_atom_forge_key (&forge, map (LV2_TIME__bar));
                    lv2_atom_forge_long (&forge, where.bar);
                }
                lv2_atom_forge_key (&forge, map (LV2_TIME__beatUnit));
                lv2_atom_forge_int (&forge, where.beatUnit);
                lv2_atom_forge_key (&forge, map (LV2_TIME__beatsPerBar));
                lv2_atom_forge_float (&forge, where.beatsPerBar);
                lv2_atom_forge_key (&forge, map (LV2_TIME__beatsPerMinute));
                lv2_atom_forge_float (&forge, where.beatsPerMinute);
                lv2_atom_forge_pop (&forge, &object);
                break;
            }
        }
    }

    lv2_atom_forge_pop (&forge, &sequence);
    // Each event is delivered once, in the block after it was queued.
    queued.clear();
}

void Host::readOutput()
{
    const auto* sequence = reinterpret_cast<const LV2_Atom_Sequence*> (outputSequence.data());
    const auto midiType = map (LV2_MIDI__MidiEvent);

    LV2_ATOM_SEQUENCE_FOREACH (sequence, event)
    {
        if (event->body.type != midiType)
            continue;

        const auto* bytes = reinterpret_cast<const uint8_t*> (LV2_ATOM_BODY_CONST (&event->body));
        // Copied, since the next run overwrites the buffer. With 24832 frames run, an event at
        // offset 168 is recorded at 24832 + 168 = 25000.
        output.push_back ({ framesRun + event->time.frames, { bytes, bytes + event->body.size } });
    }

    peak = 0.0f;
    for (const auto& channel : audio)
        for (const auto sample : channel)
            peak = std::max (peak, std::abs (sample));
}

void Host::run()
{
    writeInput();

    // An output sequence holds, before the run, how much room it has.
    auto* out = reinterpret_cast<LV2_Atom_Sequence*> (outputSequence.data());
    // Set again for each run, because the plug-in replaces this header with that of its own
    // output. The room excludes the 8-byte header: 65536 - 8 = 65528.
    out->atom.type = 0;
    out->atom.size = (uint32_t) (sequenceBytes - sizeof (LV2_Atom));

    lilv_instance_run (instance, (uint32_t) blockSize);
    readOutput();
    framesRun += blockSize;
}

void Host::runTo (int64_t frame)
{
    // Only whole blocks run, so a frame off a block boundary is overshot: from 0 with blocks of
    // 256, a target of 1000 stops at 1024. A frame already reached runs nothing.
    while (framesRun < frame)
        run();
}

Sent Host::notesSent() const
{
    Sent notes;
    // The mask keeps statuses 0x80 to 0x9f, note-off and note-on of any channel; a controller,
    // 0xb0, masks to 0xa0 and is dropped. A note-on with velocity 0 counts as a stop, as MIDI
    // defines it.
    for (const auto& event : output)
        if ((event.bytes[0] & 0xe0) == 0x80)
            notes.emplace_back (event.frame, (event.bytes[0] & 0xf0) == 0x90 && event.bytes[2] > 0, (int) event.bytes[1]);
    // Tuples compare by frame, then by the flag, where false sorts before true, then by key, so
    // the result does not depend on the plug-in's order within a frame.
    std::sort (notes.begin(), notes.end());
    return notes;
}
} // namespace lv2host
