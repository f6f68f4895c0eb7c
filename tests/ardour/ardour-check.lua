-- Nubo in Debian's Ardour, headless (run by ardour-check.sh through ardour7-lua): both
-- formats are found; the LV2 lists the factory presets and the library by name and applies
-- one; the VST3's parameters are automatable; a saved session brings back the applied
-- preset, a parameter value and its automation. Prints "check: ..." lines; "FAILED" marks a fault.
local session_folder, session_name = os.getenv("NUBO_SESSION_FOLDER"), "nubo"
local failures = 0

function say(...)
    local parts = {}
    for _, value in ipairs({...}) do parts[#parts + 1] = tostring(value) end
    io.stderr:write(table.concat(parts, " ") .. "\n")
end

function check(what, ok)
    if ok then say("check: " .. what) else failures = failures + 1; say("FAILED: " .. what) end
end

function nubo_plugins()
    local found = {}
    for info in ARDOUR.LuaAPI.list_plugins():iter() do
        if info.name == "Nubo" and info.creator == "Ostrel" then found[ARDOUR.PluginType.name(info.type)] = info end
    end
    return found
end

function add_track(name, info)
    local tracks = Session:new_midi_track(ARDOUR.ChanCount(ARDOUR.DataType("midi"), 1),
        ARDOUR.ChanCount(ARDOUR.DataType("audio"), 2), true, info, nil, nil, 1, name,
        ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true, false)
    return tracks:front()
end

function instrument(track_name)
    local processor = Session:route_by_name(track_name):nth_plugin(0)
    return processor, processor:to_insert():plugin(0)
end

-- The plug-in's automatable input controls, by label.
function automatable_controls(processor, plugin)
    local controls = {}
    for index = 0, plugin:parameter_count() - 1 do
        if plugin:parameter_is_control(index) and plugin:parameter_is_input(index) then
            local control = processor:to_automatable():automation_control(
                Evoral.Parameter(ARDOUR.AutomationType.PluginAutomation, 0, index), false)
            if not control:isnil() then controls[plugin:parameter_label(index)] = control end
        end
    end
    return controls
end

function count(table)
    local n = 0
    for _ in pairs(table) do n = n + 1 end
    return n
end

AudioEngine:set_backend("None (Dummy)", "", "")
create_session(session_folder, session_name, 48000)
local plugins = nubo_plugins()
check("Ardour finds the LV2", plugins.LV2 ~= nil)
check("Ardour finds the VST3", plugins.VST3 ~= nil)

-- LV2: the factory presets and the library in Ardour's preset list, and one applied.
local labels = {}
for preset in plugins.LV2:get_presets():iter() do labels[#labels + 1] = preset.label end
table.sort(labels)
say("LV2 presets: " .. table.concat(labels, ", "))
check("the LV2 lists the factory presets and the library, none of them blank",
    #labels == tonumber(os.getenv("NUBO_BUILT_IN_PRESETS")) and labels[1] ~= "")
local lv2_processor, lv2 = instrument(add_track("Nubo LV2", plugins.LV2):name())
check("the LV2 takes MIDI", lv2_processor:to_insert():natural_input_streams():n_midi() == 1)
check("the LV2 applies \"Brassy\"", lv2:load_preset(lv2:preset_by_label("Brassy")))
say("LV2 automatable controls: " .. count(automatable_controls(lv2_processor, lv2)))

-- VST3: its parameters are automation lanes; one gets a value and an automation curve.
local vst3_processor, vst3 = instrument(add_track("Nubo VST3", plugins.VST3):name())
check("the VST3 takes MIDI", vst3_processor:to_insert():natural_input_streams():n_midi() == 1)
local vst3_controls = automatable_controls(vst3_processor, vst3)
say("VST3 automatable controls: " .. count(vst3_controls))
check("the VST3's 29 parameters (and its bypass) are automatable", count(vst3_controls) == 30)
vst3_controls["Filter Reso"]:set_value(0.75, PBD.GroupControlDisposition.NoGroup)
local cutoff = vst3_controls["Filter Freq"]:alist()
cutoff:add(Temporal.timepos_t(0), 0.2, false, true)
cutoff:add(Temporal.timepos_t(48000), 0.9, false, true)
vst3_controls["Filter Freq"]:set_automation_state(ARDOUR.AutoState.Play)

Session:save_state("", false, false, false, false, false)
close_session()

-- The session again, as a user opens it the next day.
load_session(session_folder, session_name)
lv2_processor, lv2 = instrument("Nubo LV2")
check("the reopened LV2 names its preset \"Brassy\"", lv2:last_preset().label == "Brassy")
vst3_processor, vst3 = instrument("Nubo VST3")
vst3_controls = automatable_controls(vst3_processor, vst3)
check("the reopened VST3 keeps its Filter Reso",
    math.abs(vst3_controls["Filter Reso"]:get_value() - 0.75) < 0.01)
check("the reopened VST3 keeps its Filter Freq automation",
    vst3_controls["Filter Freq"]:alist():size() == 2 and
    vst3_controls["Filter Freq"]:automation_state() == ARDOUR.AutoState.Play)
close_session()

say(failures == 0 and "all Ardour checks passed" or (failures .. " Ardour check(s) failed"))
os.exit(failures == 0 and 0 or 1)
