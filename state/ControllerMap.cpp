/*
 * Keeps one learned MIDI controller per parameter in a table of atomics that the audio thread can
 * read without locking. It also turns controller values into normalised parameter values and saves
 * or restores the table as XML. bind() is the only way a controller gets stored, so the table
 * holds only learnable controllers or none. createXml writes out getBindings(). readXml accepts an
 * element whole or not at all, and restoreXml applies its result or clears every binding.
 */
#include "state/ControllerMap.h"

#include "parameters/NumberText.h"

#include <algorithm>
#include <iterator>

const juce::Identifier ControllerMap::xmlTag{ "MIDIMAP" };

namespace
{
// 120 to 127 are the MIDI channel mode messages, which are never learnable.
constexpr int highestLearnableController = 119;
constexpr int highestControllerValue = 127;
constexpr int fixedControllers[] = { 1, 7, 64, 71, 74, 75 };
// Data entry (6, 38) and the choice of an NRPN (98, 99) or an RPN (100, 101): they carry
// the bend ranges and the MPE zones. Earlier versions let them be learned.
constexpr int parameterNumberControllers[] = { 6, 38, 98, 99, 100, 101 };

const juce::Identifier bindingTag{ "MAP" };
const juce::Identifier parameterAttribute{ "id" };
const juce::Identifier controllerAttribute{ "cc" };

// The template takes the array's size, so one function serves both controller lists.
template <std::size_t size> bool isAmong(const int (&controllers)[size], int controller) noexcept
{
    return std::find(std::begin(controllers), std::end(controllers), controller) != std::end(controllers);
}

// A known parameter and a controller from 0 to 119, learnable or not.
std::optional<ControllerMap::Binding> readBinding(const juce::XmlElement& element)
{
    if (!element.hasTagName(bindingTag.toString()))
        return std::nullopt;
    // An id that is not in the parameter table gives a negative index.
    const int parameter = Param::indexOf(element.getStringAttribute(parameterAttribute).toRawUTF8());
    const auto controller = parseInteger(element.getStringAttribute(controllerAttribute));
    // Only the range is checked here; readXml tests learnability itself so that it can skip
    // parameter-number controllers instead of refusing them.
    if (parameter < 0 || !controller || *controller < 0 || *controller > highestLearnableController)
        return std::nullopt;
    return ControllerMap::Binding{ static_cast<Param::Index>(parameter), static_cast<int>(*controller) };
}
} // namespace

ControllerMap::ControllerMap()
{
    // Every entry is set to none before the table is used.
    forgetAll();
}

bool ControllerMap::isLearnable(int controller) noexcept
{
    return controller >= 0 && controller <= highestLearnableController && !isAmong(fixedControllers, controller) &&
           !isAmong(parameterNumberControllers, controller);
}

float ControllerMap::normalisedValue(Param::Index parameter, int controllerValue) noexcept
{
    // Out-of-range controller values are clamped first: 200 acts as 127 and -5 acts as 0.
    const int value = juce::jlimit(0, highestControllerValue, controllerValue);
    const auto& spec = Param::table[static_cast<size_t>(parameter)];
    if (spec.kind != Param::Kind::Choice)
        return static_cast<float>(value) / static_cast<float>(highestControllerValue);

    // The options share the 128 values evenly. With a range of 0 to 3 there are 4 options, so 0–31
    // give 0, 32–63 give 1/3, 64–95 give 2/3 and 96–127 give 1.
    const int options = static_cast<int>(spec.end - spec.start) + 1;
    const int option = juce::jmin(options - 1, value * options / (highestControllerValue + 1));
    return static_cast<float>(option) / static_cast<float>(options - 1);
}

int ControllerMap::getController(Param::Index parameter) const noexcept
{
    // Relaxed order is used because each entry stands alone; no entry is ordered against the
    // others.
    return controllers[static_cast<size_t>(parameter)].load(std::memory_order_relaxed);
}

bool ControllerMap::bind(Param::Index parameter, int controller) noexcept
{
    if (!isLearnable(controller))
        return false;
    // Storing replaces the parameter's previous controller.
    controllers[static_cast<size_t>(parameter)].store(controller, std::memory_order_relaxed);
    return true;
}

void ControllerMap::forget(Param::Index parameter) noexcept
{
    controllers[static_cast<size_t>(parameter)].store(none, std::memory_order_relaxed);
}

void ControllerMap::forgetAll() noexcept
{
    for (auto& controller : controllers)
        controller.store(none, std::memory_order_relaxed);
}

void ControllerMap::replaceWith(const std::vector<Binding>& bindings) noexcept
{
    // The audio thread may see the table part-way through this, with some parameters still
    // unbound.
    forgetAll();
    for (const auto& binding : bindings)
        bind(binding.parameter, binding.controller);
}

std::vector<ControllerMap::Binding> ControllerMap::getBindings() const
{
    std::vector<Binding> bindings;
    for (int i = 0; i < Param::count; ++i)
        if (const int controller = getController(static_cast<Param::Index>(i)); controller != none)
            bindings.push_back({ static_cast<Param::Index>(i), controller });
    return bindings;
}

bool ControllerMap::isEmpty() const noexcept
{
    return std::all_of(controllers.begin(), controllers.end(),
                       [](const auto& controller) { return controller.load(std::memory_order_relaxed) == none; });
}

std::unique_ptr<juce::XmlElement> ControllerMap::createXml() const
{
    const auto bindings = getBindings();
    // An empty map writes no element, so the saved state holds no MIDIMAP part at all.
    if (bindings.empty())
        return nullptr;

    auto element = std::make_unique<juce::XmlElement>(xmlTag);
    for (const auto& binding : bindings)
    {
        auto* child = element->createNewChildElement(bindingTag);
        child->setAttribute(parameterAttribute, Param::table[static_cast<size_t>(binding.parameter)].id);
        child->setAttribute(controllerAttribute, binding.controller);
    }
    return element;
}

std::optional<std::vector<ControllerMap::Binding>> ControllerMap::readXml(const juce::XmlElement& element)
{
    std::vector<Binding> bindings;
    // Records which parameters already have a binding, so that a second binding for one parameter
    // is caught.
    std::array<bool, Param::count> bound{};
    for (const auto* child : element.getChildIterator())
    {
        const auto binding = readBinding(*child);
        // Parameter-number entries are skipped before the duplicate check, so they never count as
        // binding their parameter.
        if (binding && isAmong(parameterNumberControllers, binding->controller))
            continue;
        // exchange returns the previous flag, so true means the parameter was already bound and
        // the whole element is refused.
        if (!binding || !isLearnable(binding->controller) ||
            std::exchange(bound[static_cast<size_t>(binding->parameter)], true))
            return std::nullopt;
        bindings.push_back(*binding);
    }
    return bindings;
}

void ControllerMap::restoreXml(const juce::XmlElement* element)
{
    // A missing element and an unusable one both lead to an empty list, which clears every
    // binding.
    const auto bindings = element != nullptr ? readXml(*element) : std::nullopt;
    replaceWith(bindings.value_or(std::vector<Binding>()));
}
