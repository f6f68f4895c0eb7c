/*
 * Implements the undo steps kept in EditHistory. Each step holds only the before and after of what
 * one edit changed, and writes one of them back on undo or redo. The static record functions share
 * a pattern: capture the state, run the caller's change, capture it again, and add a step only
 * when something differs, so an edit that changes nothing leaves no entry. Parameter steps merge
 * with later wheel turns through absorb. Preset steps put back only the parameters the load
 * changed, inside host gestures. Tuning, tempo and mapping steps hand their saved state back to
 * Microtuning, TempoSettings and MidiLearn.
 */
#include "state/EditSteps.h"

#include "parameters/ParameterLayout.h"
#include "presets/PresetProperties.h"

namespace
{
// Finds the child whose id property matches and reads its value. If no child has that id, JUCE
// returns an invalid tree, and reading from it gives a void var.
juce::var valueOf(const juce::ValueTree& tree, const juce::String& id)
{
    return tree.getChildWithProperty(PresetEntry::id, id)[PresetEntry::value];
}

// Compares every id in allParameterIDs as doubles, using approximatelyEqual so that tiny
// differences in a stored float don't count as a change. The ids come back in allParameterIDs
// order.
juce::StringArray changedParameterIds(const juce::ValueTree& a, const juce::ValueTree& b)
{
    juce::StringArray ids;
    for (const auto& parameterId : allParameterIDs)
    {
        const auto id = parameterId.getParamID();
        if (!juce::approximatelyEqual(static_cast<double>(valueOf(a, id)), static_cast<double>(valueOf(b, id))))
            ids.add(id);
    }
    return ids;
}
} // namespace

ParameterStep::ParameterStep(juce::RangedAudioParameter& changed, Param::Index changedIndex, float valueBefore,
                             float valueAfter, std::optional<juce::uint32> turnTime)
    : parameter(changed), index(changedIndex), before(valueBefore), after(valueAfter), wheelTime(turnTime)
{
}

void ParameterStep::setAsGesture(juce::RangedAudioParameter& parameter, float normalisedValue)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost(normalisedValue);
    parameter.endChangeGesture();
}

juce::String ParameterStep::getName() const
{
    return "Change " + juce::String(Param::table[static_cast<size_t>(index)].name);
}

bool ParameterStep::absorb(const EditHistory::Step& later)
{
    // Merges only a later ParameterStep on the same parameter, and only when both steps are wheel
    // turns and the gap is within burstMilliseconds. Turns at 1000, 1300 and 1700 ms merge into
    // one step, because each gap is measured from the latest absorbed turn (300, then 400). The
    // burst can therefore last past 500 ms in total. The times are unsigned, so a later time below
    // this one wraps to a large gap and is refused.
    const auto* turn = dynamic_cast<const ParameterStep*>(&later);
    if (turn == nullptr || &turn->parameter != &parameter || !wheelTime || !turn->wheelTime ||
        *turn->wheelTime - *wheelTime > burstMilliseconds)
        return false;
    // before stays as the first turn's value, so one undo goes back over the whole burst.
    after = turn->after;
    wheelTime = turn->wheelTime;
    return true;
}

void PresetStep::record(EditHistory& history, Service::PresetManager& manager,
                        juce::AudioProcessorValueTreeState& parameterTree, const std::function<void()>& load)
{
    auto before = manager.takeSnapshot();
    load();
    auto after = manager.takeSnapshot();
    // When the load leaves the name, the marker and every value as they were, no step is added.
    if (differ(before, after))
        history.add(std::make_unique<PresetStep>(manager, parameterTree, std::move(before), std::move(after)));
}

// Members are initialised in declaration order, so before and after are already filled when
// changedIds is computed from them. Reordering the fields in the header would make it read
// moved-from snapshots.
PresetStep::PresetStep(Service::PresetManager& presetManager, juce::AudioProcessorValueTreeState& tree,
                       Service::PresetManager::Snapshot snapshotBefore, Service::PresetManager::Snapshot snapshotAfter)
    : manager(presetManager), parameterTree(tree), before(std::move(snapshotBefore)), after(std::move(snapshotAfter)),
      changedIds(changedParameterIds(before.tree, after.tree))
{
}

bool PresetStep::differ(const Service::PresetManager::Snapshot& a, const Service::PresetManager::Snapshot& b)
{
    // The name and the modified marker are compared as strings before the values, so reloading the
    // same values under another name still makes a step.
    for (const auto& property : { PresetProperty::presetName, PresetProperty::presetParamsDidChange })
        if (a.tree[property].toString() != b.tree[property].toString())
            return true;
    return !changedParameterIds(a.tree, b.tree).isEmpty();
}

juce::String PresetStep::getName() const
{
    const auto name = after.tree[PresetProperty::presetName].toString();
    return name.isEmpty() ? juce::String("Preset Load") : "Load " + name;
}

// The values the load changed and the preset's bookkeeping come from the snapshot;
// every other value stays as it is now (automation may have moved it since).
void PresetStep::bringBack(const Service::PresetManager::Snapshot& snapshot)
{
    // Starts from the current state, so values the load didn't touch keep their present values.
    auto target = manager.takeSnapshot();
    // copyPropertiesFrom replaces only the tree's own properties (the name and marker) and leaves
    // the children alone; the children are set one by one below.
    target.tree.copyPropertiesFrom(snapshot.tree, nullptr);
    for (const auto& id : changedIds)
        target.tree.getChildWithProperty(PresetEntry::id, id)
            .setProperty(PresetEntry::value, valueOf(snapshot.tree, id), nullptr);
    target.reference = snapshot.reference;

    // The parameters are collected before restoring so the gestures can enclose the whole restore.
    // An id the parameter tree doesn't know is skipped.
    std::vector<juce::RangedAudioParameter*> moved;
    for (const auto& id : changedIds)
        if (auto* parameter = parameterTree.getParameter(id))
            moved.push_back(parameter);

    for (auto* parameter : moved)
        parameter->beginChangeGesture();
    manager.restoreSnapshot(target);
    for (auto* parameter : moved)
        parameter->endChangeGesture();
}

void TuningStep::record(EditHistory& history, Microtuning& tuning, const juce::String& name,
                        const std::function<void()>& change)
{
    auto before = tuning.createStateXml();
    change();
    auto after = tuning.createStateXml();
    // createStateXml gives nullptr in standard tuning. Two nulls count as the same, one null
    // counts as a change, and otherwise the XML is compared with attribute order taken into
    // account.
    const bool same =
        before == nullptr ? after == nullptr : after != nullptr && before->isEquivalentTo(after.get(), false);
    if (!same)
        history.add(std::unique_ptr<TuningStep>(new TuningStep(tuning, name, std::move(before), std::move(after))));
}

TuningStep::TuningStep(Microtuning& changed, const juce::String& stepName,
                       std::unique_ptr<juce::XmlElement> tuningBefore, std::unique_ptr<juce::XmlElement> tuningAfter)
    : tuning(changed), name(stepName), before(std::move(tuningBefore)), after(std::move(tuningAfter))
{
}

// Unlike the other record functions, the caller has already made the change and passes the choices
// from before it; the after state is read here.
void TempoStep::record(EditHistory& history, TempoSettings& settings, const juce::String& name,
                       const TempoChoices& before)
{
    const auto after = settings.get();
    if (after != before)
        history.add(std::unique_ptr<TempoStep>(new TempoStep(settings, name, before, after)));
}

TempoStep::TempoStep(TempoSettings& changed, const juce::String& stepName, const TempoChoices& choicesBefore,
                     const TempoChoices& choicesAfter)
    : settings(changed), name(stepName), before(choicesBefore), after(choicesAfter)
{
}

void MappingStep::record(EditHistory& history, MidiLearn& midiLearn, const juce::String& name,
                         const std::function<void()>& change)
{
    // The controller of every parameter index from 0 to count - 1 is captured before the change.
    std::array<int, Param::count> before{};
    for (size_t i = 0; i < before.size(); ++i)
        before[i] = midiLearn.getController(static_cast<Param::Index>(i));
    change();

    std::vector<Change> changes;
    for (size_t i = 0; i < before.size(); ++i)
    {
        const auto parameter = static_cast<Param::Index>(i);
        // Only the parameters whose controller changed are kept, so undo touches nothing else.
        if (const int after = midiLearn.getController(parameter); after != before[i])
            changes.push_back({ parameter, before[i], after });
    }
    if (!changes.empty())
        history.add(std::make_unique<MappingStep>(midiLearn, name, std::move(changes)));
}

MappingStep::MappingStep(MidiLearn& learn, const juce::String& stepName, std::vector<Change> changed)
    : midiLearn(learn), name(stepName), changes(std::move(changed))
{
}

juce::String MappingStep::describe(const juce::String& verb, Param::Index parameter, int controller)
{
    return verb + " CC " + juce::String(controller) + " for " + Param::table[static_cast<size_t>(parameter)].name;
}

void MappingStep::undo()
{
    for (const auto& change : changes)
        map(change.parameter, change.before);
}

void MappingStep::redo()
{
    for (const auto& change : changes)
        map(change.parameter, change.after);
}

// ControllerMap::none stands for no mapping, so putting it back means forgetting the binding
// rather than binding it.
void MappingStep::map(Param::Index parameter, int controller)
{
    if (controller == ControllerMap::none)
        midiLearn.forget(parameter);
    else
        midiLearn.bind(parameter, controller);
}
