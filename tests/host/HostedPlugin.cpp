/*
 * Finds a plug-in's description in a VST3 or LV2 bundle through JUCE's format manager and builds
 * instances from it. The constructor registers a single format, scans the bundle with findTypes
 * and keeps a copy of the description whose name matches; createInstance later builds from that
 * copy or reports why it cannot. defaultBundle supplies the bundle when the caller gives none.
 */
#include "tests/host/HostedPlugin.h"

const char* formatName(HostedFormat format)
{
    return format == HostedFormat::vst3 ? "VST3" : "LV2";
}

// The bundle just built, or an installed one named by the environment.
juce::File HostedPlugin::defaultBundle(HostedFormat format)
{
    // The environment variable wins when it is set; the compiled-in path is only the fallback.
    if (format == HostedFormat::vst3)
        return juce::File(juce::SystemStats::getEnvironmentVariable("NUBO_HOSTED_VST3_BUNDLE", NUBO_VST3_BUNDLE));
    return juce::File(juce::SystemStats::getEnvironmentVariable("NUBO_HOSTED_LV2_BUNDLE", NUBO_LV2_BUNDLE));
}

namespace
{
juce::OwnedArray<juce::PluginDescription> findTypes(juce::AudioPluginFormat& pluginFormat, HostedFormat format,
                                                    const juce::File& bundle)
{
    juce::OwnedArray<juce::PluginDescription> types;
    if (format == HostedFormat::vst3)
    {
        pluginFormat.findAllTypesForFile(types, bundle.getFullPathName());
        return types;
    }

    // LV2 plug-ins are listed by URI rather than by file, so the bundle's parent directory is
    // searched, not recursively, and every plug-in found there is described; the constructor's
    // name check picks the one wanted.
    const auto uris = pluginFormat.searchPathsForPlugins(
        juce::FileSearchPath(bundle.getParentDirectory().getFullPathName()), false, false);
    for (const auto& uri : uris)
        pluginFormat.findAllTypesForFile(types, uri);
    return types;
}
} // namespace

HostedPlugin::HostedPlugin(HostedFormat format) : HostedPlugin(format, defaultBundle(format)) {}

HostedPlugin::HostedPlugin(HostedFormat format, const juce::File& bundle)
{
    if (format == HostedFormat::vst3)
        formatManager.addFormat(new juce::VST3PluginFormat());
    else
        formatManager.addFormat(new juce::LV2PluginFormat());

    // Index 0 is the one format added just above.
    auto types = findTypes(*formatManager.getFormat(0), format, bundle);
    // When several types match, the last one wins; when none does, description stays null.
    for (auto* type : types)
        if (type->name == "Nubo")
            description = std::make_unique<juce::PluginDescription>(*type);
}

std::unique_ptr<juce::AudioPluginInstance> HostedPlugin::createInstance(double sampleRate, int blockSize,
                                                                        juce::String& error)
{
    if (description == nullptr)
    {
        error = "no Nubo plug-in in the bundle";
        return nullptr;
    }
    return formatManager.createPluginInstance(*description, sampleRate, blockSize, error);
}
