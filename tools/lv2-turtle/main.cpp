// Mends the LV2 description that the framework writes for a plug-in.
//
// The framework declares each choice parameter with its real range (a rate of 0 to 3) but
// writes its scale points at normalised values (0, 0.333333, 0.666667, 1). An LV2 host builds
// its menus and automation lanes from the scale points, so it would offer the wrong values.
// This rewrites, in every enumeration, the value of the k-th point to the k-th step of the
// declared range: for a choice, its index. The framework also calls a MIDI effect a plain
// lv2:Plugin; given a class (lv2:MIDIPlugin), the plug-in is declared a member of it too, which
// hosts use to file it. Running it twice changes nothing more.
//
// Usage: nuvel-lv2-turtle path/to/dsp.ttl [PLUGIN_CLASS]

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

namespace
{
std::optional<double> numberAfter (const std::string& block, const std::string& key)
{
    const auto at = block.find (key);
    if (at == std::string::npos)
        return {};

    try
    {
        return std::stod (block.substr (at + key.size()));
    }
    catch (const std::exception&)
    {
        return {};
    }
}

std::string formatted (double value)
{
    char text[32];
    std::snprintf (text, sizeof (text), "%.9g", value);
    return text;
}

size_t countOf (const std::string& block, const std::string& needle)
{
    size_t count = 0;
    for (auto at = block.find (needle); at != std::string::npos; at = block.find (needle, at + needle.size()))
        ++count;
    return count;
}

// One statement: the points of an enumeration get the steps of its range, in order.
bool mendEnumeration (std::string& block)
{
    static const std::string valueKey = "rdf:value ";

    if (block.find ("lv2:enumeration") == std::string::npos)
        return true;

    const auto minimum = numberAfter (block, "lv2:minimum ");
    const auto maximum = numberAfter (block, "lv2:maximum ");
    const auto points = countOf (block, valueKey);
    if (! minimum || ! maximum || points < 2)
        return false;

    size_t index = 0;
    for (auto at = block.find (valueKey); at != std::string::npos; at = block.find (valueKey, at))
    {
        const auto start = at + valueKey.size();
        const auto end = block.find_first_of (" ;\n", start);
        if (end == std::string::npos)
            return false;

        const auto step = *minimum + (*maximum - *minimum) * (double) index++ / (double) (points - 1);
        const auto text = formatted (step);
        block.replace (start, end - start, text);
        at = start + text.size();
    }

    return true;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2 && argc != 3)
    {
        std::cerr << "usage: nuvel-lv2-turtle DSP_TTL [PLUGIN_CLASS]\n";
        return 2;
    }

    std::ifstream input (argv[1], std::ios::binary);
    std::stringstream whole;
    whole << input.rdbuf();
    if (! input)
    {
        std::cerr << "nuvel-lv2-turtle: cannot read " << argv[1] << "\n";
        return 1;
    }

    // The framework separates its statements with an empty line.
    const auto text = whole.str();
    std::string mended;
    for (size_t start = 0; start < text.size();)
    {
        auto end = text.find ("\n\n", start);
        end = end == std::string::npos ? text.size() : end + 2;

        auto block = text.substr (start, end - start);
        if (! mendEnumeration (block))
        {
            std::cerr << "nuvel-lv2-turtle: an enumeration without a usable range in " << argv[1] << "\n";
            return 1;
        }

        mended += block;
        start = end;
    }

    // The plug-in's own statement is the one that declares it a plain plug-in.
    static const std::string plainPlugin = "\ta lv2:Plugin ;";
    if (argc == 3 && mended.find (argv[2]) == std::string::npos)
    {
        const auto at = mended.find (plainPlugin);
        if (at == std::string::npos)
        {
            std::cerr << "nuvel-lv2-turtle: no plug-in statement in " << argv[1] << "\n";
            return 1;
        }
        mended.replace (at, plainPlugin.size(), "\ta lv2:Plugin , " + std::string (argv[2]) + " ;");
    }

    std::ofstream output (argv[1], std::ios::binary | std::ios::trunc);
    output << mended;
    return output ? 0 : 1;
}
