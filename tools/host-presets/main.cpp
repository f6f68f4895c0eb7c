// nubo-host-presets: writes the factory presets and the sound library in the hosts' own
// preset formats, run at build time so that they always match the factory table and the
// library. Each preset carries the state the plug-in saves with that preset loaded, so a
// host that applies it gets exactly that sound, and the plug-in's preset bar names it,
// unmodified. A library sound's host name starts with its category ("Bass - Deep Sub"),
// so that a host's flat list stays readable.
//
// Usage: nubo-host-presets [--lv2-bundle <Nubo.lv2>] [--vst3-folder <folder>]
//   --lv2-bundle   adds presets.ttl to the built LV2 bundle and lists it in its manifest,
//                  and describes the parameters in dsp.ttl in the units hosts send
//   --vst3-folder  writes "<preset name>.vstpreset" for each preset into the folder
#include "plugin/PluginProcessor.h"
#include "tools/host-presets/HostPresetFiles.h"
#include "tools/host-presets/Lv2ParameterDescriptions.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
std::vector<HostPreset> builtInHostPresets(NuboAudioProcessor& processor)
{
    using Kind = Service::PresetManager::Kind;
    std::vector<HostPreset> presets;
    const auto list = processor.presetManager->getPresetList();
    for (size_t position = 0; position < list.size() && list[position].kind != Kind::user; ++position)
    {
        const auto& entry = list[position];
        processor.presetManager->loadPreset(entry.name, static_cast<int>(position));
        HostPreset preset{ entry.kind == Kind::library ? entry.category + " - " + entry.name : entry.name, {} };
        processor.getStateInformation(preset.state);
        presets.push_back(std::move(preset));
    }
    return presets;
}

juce::String hexWord(juce::uint32 word)
{
    return juce::String::toHexString(static_cast<juce::int64>(word)).paddedLeft('0', 8).toUpperCase();
}

// The class ID the framework's VST3 wrapper gives the component: two fixed words, then
// the manufacturer and plug-in codes.
juce::String vst3ClassId()
{
    return hexWord(0xABCDEF01) + hexWord(0x9182FAEB) + hexWord(JucePlugin_ManufacturerCode) +
           hexWord(JucePlugin_PluginCode);
}

bool writeFile(const juce::File& file, const void* data, size_t size)
{
    if (file.getParentDirectory().createDirectory() && file.replaceWithData(data, size))
        return true;
    std::cerr << "nubo-host-presets: cannot write " << file.getFullPathName() << "\n";
    return false;
}

bool writeText(const juce::File& file, const juce::String& text)
{
    return writeFile(file, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

std::vector<Lv2Parameter> lv2Parameters(NuboAudioProcessor& processor)
{
    std::vector<Lv2Parameter> parameters;
    for (const auto& spec : Param::table)
        parameters.push_back(lv2ParameterFor(*processor.apvts.getParameter(spec.id)));
    return parameters;
}

bool writeLv2Bundle(const juce::File& bundle, const std::vector<HostPreset>& presets,
                    const std::vector<Lv2Parameter>& parameters)
{
    const auto manifest = bundle.getChildFile("manifest.ttl");
    const auto dsp = bundle.getChildFile("dsp.ttl");
    const auto described = dspWithParameterDescriptions(dsp.loadFileAsString(), parameters);
    if (!manifest.existsAsFile() || !described.has_value())
    {
        std::cerr << "nubo-host-presets: no manifest or no parameter descriptions in " << bundle.getFullPathName()
                  << "\n";
        return false;
    }
    return writeText(bundle.getChildFile("presets.ttl"), lv2PresetsTurtle(NUBO_LV2_URI, presets)) &&
           writeText(manifest, manifestWithPresets(manifest.loadFileAsString(), NUBO_LV2_URI, presets)) &&
           writeText(dsp, *described);
}

bool writeVst3Presets(const juce::File& folder, const std::vector<HostPreset>& presets)
{
    for (const auto& preset : presets)
    {
        const auto file = vst3PresetFile(vst3ClassId(), preset.state);
        if (!writeFile(folder.getChildFile(preset.name + ".vstpreset"), file.getData(), file.getSize()))
            return false;
    }
    return true;
}

int usage()
{
    std::cerr << "usage: nubo-host-presets [--lv2-bundle <Nubo.lv2>] [--vst3-folder <folder>]\n";
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    if (argc < 3 || argc % 2 == 0)
        return usage();

    NuboAudioProcessor processor;
    const auto parameters = lv2Parameters(processor);
    const auto presets = builtInHostPresets(processor);
    for (int i = 1; i < argc; i += 2)
    {
        const juce::String option = argv[i];
        const auto target = juce::File::getCurrentWorkingDirectory().getChildFile(argv[i + 1]);
        if (option != "--lv2-bundle" && option != "--vst3-folder")
            return usage();
        const bool written =
            option == "--lv2-bundle" ? writeLv2Bundle(target, presets, parameters) : writeVst3Presets(target, presets);
        if (!written)
            return 1;
    }
    return 0;
}
