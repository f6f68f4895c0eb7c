// The LV2 bundle as Debian's lilv reads it, as lilv-based hosts do: every parameter the
// plug-in lets hosts write, with its label, value type, range, default and, for a choice,
// one scale point per option at the value that selects it, labelled as the editor shows it.
// Reads the built bundle, or the installed one that NUBO_HOSTED_LV2_BUNDLE names.
#include "parameters/ParameterTable.h"

#include <gtest/gtest.h>
#include <lilv/lilv.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Parameter URIs are this URI, a colon and the table's id.
const std::string pluginUri = "https://ostrel.example/plugins/nubo";
const std::string atomNs = "http://lv2plug.in/ns/ext/atom#";
const std::string lv2Ns = "http://lv2plug.in/ns/lv2core#";
const std::string rdfNs = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
const std::string rdfsNs = "http://www.w3.org/2000/01/rdf-schema#";

// Splits the '|'-separated choice list in order, so label i is the choice with value i. "a|b|c"
// gives three labels. An empty list gives none, so non-choice parameters expect no scale points.
std::vector<std::string> choicesOf(const Param::Spec& spec)
{
    std::vector<std::string> choices;
    std::istringstream all(spec.choices);
    for (std::string choice; std::getline(all, choice, '|');)
        choices.push_back(choice);
    return choices;
}

// A parameter as the bundle describes it.
struct Described
{
    std::string label, range;
    // NaN marks a property the bundle lacks. A float comparison against NaN never passes, so a
    // missing minimum, maximum or default fails its check.
    float minimum = NAN, maximum = NAN, defaultValue = NAN;
    bool enumeration = false;
    // Keyed by value, so the comparison ignores the order lilv returns points in. Two points at
    // one value would collapse into one entry.
    std::map<float, std::string> scalePoints;
};

class LilvBundle : public testing::Test
{
protected:
    void SetUp() override
    {
        const char* installed = std::getenv("NUBO_HOSTED_LV2_BUNDLE");
        // The environment variable takes precedence over the compiled-in path. The trailing slash
        // makes the file URI name a directory.
        const std::string bundle = std::string(installed != nullptr ? installed : NUBO_LV2_BUNDLE) + "/";
        LilvNode* bundleUri = lilv_new_file_uri(world, nullptr, bundle.c_str());
        lilv_world_load_bundle(world, bundleUri);
        // Loads the data files linked from the plug-in's description, so the parameter queries
        // below can see the properties they hold.
        lilv_world_load_resource(world, uri(pluginUri)); // the plug-in's data files, as hosts load them
        lilv_node_free(bundleUri);
    }

    void TearDown() override
    {
        // Every node was made from world, so all of them are freed before world is.
        for (auto* node : nodes)
            lilv_node_free(node);
        lilv_world_free(world);
    }

    // Every node this fixture makes is kept in nodes and freed in TearDown, so callers get const
    // pointers they never free.
    const LilvNode* uri(const std::string& text) { return nodes.emplace_back(lilv_new_uri(world, text.c_str())); }

    // The one object of (subject, predicate), or null.
    const LilvNode* get(const LilvNode* subject, const std::string& predicate)
    {
        // Null as the object asks lilv for the first matching object; the result is kept for
        // TearDown too.
        return nodes.emplace_back(lilv_world_get(world, subject, uri(predicate), nullptr));
    }

    float number(const LilvNode* subject, const std::string& predicate)
    {
        const auto* node = get(subject, predicate);
        return node != nullptr ? lilv_node_as_float(node) : NAN;
    }

    std::string text(const LilvNode* node) { return node != nullptr ? lilv_node_as_string(node) : ""; }

    std::vector<std::string> writableParameters()
    {
        std::vector<std::string> found;
        // Collects every object of (plugin, patch:writable).
        LilvNodes* writable =
            lilv_world_find_nodes(world, uri(pluginUri), uri("http://lv2plug.in/ns/ext/patch#writable"), nullptr);
        LILV_FOREACH(nodes, i, writable)
        found.emplace_back(lilv_node_as_uri(lilv_nodes_get(writable, i)));
        lilv_nodes_free(writable);
        return found;
    }

    Described describe(const std::string& parameterUri)
    {
        const auto* parameter = uri(parameterUri);
        // Aggregate initialisation follows the field order: label, range, minimum, maximum,
        // default, enumeration, then the empty scale points.
        Described described{ text(get(parameter, rdfsNs + "label")),
                             text(get(parameter, rdfsNs + "range")),
                             number(parameter, lv2Ns + "minimum"),
                             number(parameter, lv2Ns + "maximum"),
                             number(parameter, lv2Ns + "default"),
                             lilv_world_ask(world, parameter, uri(lv2Ns + "portProperty"), uri(lv2Ns + "enumeration")),
                             {} };
        LilvNodes* points = lilv_world_find_nodes(world, parameter, uri(lv2Ns + "scalePoint"), nullptr);
        LILV_FOREACH(nodes, i, points)
        {
            const auto* point = lilv_nodes_get(points, i);
            // A point with no rdf:value is stored under NaN.
            described.scalePoints[number(point, rdfNs + "value")] = text(get(point, rdfsNs + "label"));
        }
        lilv_nodes_free(points);
        return described;
    }

    // Created with the fixture, before SetUp runs, so each test loads the bundle into a world of
    // its own.
    LilvWorld* world = lilv_world_new();
    std::vector<LilvNode*> nodes;
};
} // namespace

TEST_F(LilvBundle, DescribesEveryParameterAsTheTableHasIt)
{
    const auto writable = writableParameters();
    // Equal counts, with each table id found below, mean the writable set is exactly the table's,
    // as long as the table holds no duplicate ids.
    ASSERT_EQ(writable.size(), Param::table.size());

    for (const auto& spec : Param::table)
    {
        SCOPED_TRACE(spec.id);
        const auto parameterUri = pluginUri + ":" + spec.id;
        ASSERT_NE(std::find(writable.begin(), writable.end(), parameterUri), writable.end()) << "not writable";
        const auto described = describe(parameterUri);

        const bool isChoice = spec.kind == Param::Kind::Choice;
        // Choices are always whole numbers. Other parameters are only when they step by 1 from a
        // whole start: interval 1 from 0 gives Int, interval 0.5 gives Float, and a start of -0.5
        // gives Float.
        const bool wholeNumbers = isChoice || (spec.interval == 1.0f && spec.start == static_cast<int>(spec.start));
        EXPECT_EQ(described.label, spec.name);
        EXPECT_EQ(described.range, atomNs + (wholeNumbers ? "Int" : "Float"));
        EXPECT_FLOAT_EQ(described.minimum, spec.start);
        EXPECT_FLOAT_EQ(described.maximum, spec.end);
        // The default gets a tolerance, unlike the range, since it reaches the bundle as decimal
        // text.
        EXPECT_NEAR(described.defaultValue, spec.defaultValue, 1.0e-4f);
        EXPECT_EQ(described.enumeration, isChoice);

        std::map<float, std::string> expectedPoints;
        const auto choices = choicesOf(spec);
        // Expects point i at value i, labelled with choice i.
        for (size_t value = 0; value < choices.size(); ++value)
            expectedPoints[static_cast<float>(value)] = choices[value];
        EXPECT_EQ(described.scalePoints, expectedPoints);
    }
}
