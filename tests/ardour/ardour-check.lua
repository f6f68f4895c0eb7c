-- Nubo in Debian's Ardour, headless on its dummy audio backend (run by ardour-check.sh
-- through ardour7-lua), reached the way Ardour's users reach it: both formats are found;
-- both list the factory presets and the library by name and the LV2 applies one; both formats offer their
-- 29 parameters as automation controls (Ardour's automatable parameters of the plug-in);
-- a step written on Filter Freq changes the sound, recorded in real time into an audio
-- track, at the step; a saved session brings back the applied preset, a parameter value
-- and the automation. Prints "check: ..." lines and the measured figures; "FAILED" marks
-- a fault.
local session_folder, session_name = os.getenv("NUBO_SESSION_FOLDER"), "nubo"
local rate = 48000
local step_at = rate -- the Filter Freq step, one second into the session
local step_from, step_to = 0.15, 0.85 -- Filter Freq before and after it, as parts of its range
dofile(debug.getinfo(1, "S").source:match("^@(.*/)") .. "ardour-support.lua")

function count(table)
    local n = 0
    for _ in pairs(table) do n = n + 1 end
    return n
end

-- Filter Freq low until the step, high from it on, played back from the automation
-- (a list of two points that holds each value until the next point).
function write_step(control)
    local list = control:alist()
    list:set_interpolation(Evoral.InterpolationStyle.Discrete)
    list:add(Temporal.timepos_t(0), value_at(control, step_from), false, false)
    list:add(Temporal.timepos_t(step_at), value_at(control, step_to), false, false)
    control:set_automation_state(ARDOUR.AutoState.Play)
end

function has_step(control)
    local list = control:alist()
    local function at(sample) return list:eval(Temporal.timepos_t(sample)) end
    return list:size() == 2 and control:automation_state() == ARDOUR.AutoState.Play and
        math.abs(at(step_at - rate / 4) - value_at(control, step_from)) < 1e-3 and
        math.abs(at(step_at + rate / 4) - value_at(control, step_to)) < 1e-3
end

-- A held note played into the track's MIDI input, as from a keyboard.
function play_note(track)
    send_midi(track, { 0x90, 48, 100 })
end

-- Records in real time from the session's start until 0.7 s after the step,
-- with a note held on each instrument from shortly after the start.
function record(instruments)
    Session:maybe_enable_record(false)
    Session:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
    local rolled = wait_for(function() return Session:transport_rolling() end, 5)
    for _, track in ipairs(instruments) do play_note(track) end
    local reached = wait_for(function() return Session:transport_sample() > step_at + rate * 7 / 10 end, 10)
    Session:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
    wait_for(function() return not Session:transport_rolling() end, 5)
    check("the session rolled and recorded past the step", rolled and reached)
end

-- The sound's level (RMS) between two session samples.
function level(samples, from, to)
    local sum = 0
    for i = from + 1, to do sum = sum + (samples[i] or 0) ^ 2 end
    return math.sqrt(sum / (to - from))
end

function decibels(value) return 20 * math.log(math.max(value, 1e-9), 10) end

-- Where the sound starts to open up: the end of the first 256-sample window 12 dB above
-- the level before the step, in milliseconds from the step.
function step_heard_at(samples, before)
    for from = step_at - rate / 10, step_at + rate * 6 / 10, 256 do
        if level(samples, from, from + 256) > 4 * before then return (from + 256 - step_at) * 1000 / rate end
    end
    return nil
end

-- Does the recorded sound follow the step? The filter nearly closed until the step, open
-- after it (the instrument glides its cutoff to a new value, so the sound opens over a
-- few hundred milliseconds). Prints what was measured.
function check_step_heard(format, take)
    local samples = recording(take)
    local before = level(samples, step_at - rate * 3 / 10, step_at - rate / 50)
    local after = level(samples, step_at + rate * 4 / 10, step_at + rate * 6 / 10)
    local heard = step_heard_at(samples, before)
    say(string.format("%s Filter Freq step: %.1f dBFS before, %.1f dBFS after; the sound starts to open %s",
        format, decibels(before), decibels(after),
        heard and string.format("%.1f ms after the step", heard) or "nowhere near the step"))
    check("the " .. format .. "'s recorded sound opens up at the Filter Freq step",
        after > 0.01 and after > 10 * before and heard ~= nil and heard > 0)
end

AudioEngine:set_backend("None (Dummy)", "", "")
create_session(session_folder, session_name, rate)
local plugins = nubo_plugins()
check("Ardour finds the LV2", plugins.LV2 ~= nil)
check("Ardour finds the VST3", plugins.VST3 ~= nil)

-- Both formats: the factory presets and the library in Ardour's preset list.
for _, format in ipairs({ "LV2", "VST3" }) do
    local labels = {}
    for preset in plugins[format]:get_presets():iter() do labels[#labels + 1] = preset.label end
    table.sort(labels)
    say(format .. " presets: " .. table.concat(labels, ", "))
    check("the " .. format .. " lists the factory presets and the library, none of them blank",
        #labels == tonumber(os.getenv("NUBO_BUILT_IN_PRESETS")) and labels[1] ~= "")
end

-- LV2: one preset applied.
local lv2_processor, lv2 = instrument(add_track("Nubo LV2", plugins.LV2):name())
check("the LV2 takes MIDI", lv2_processor:to_insert():natural_input_streams():n_midi() == 1)

-- LV2: its parameters as automation controls, as Ardour reads them from the bundle, and
-- what they show when the plug-in changes its values itself (here by a preset).
local lv2_controls, lv2_properties = automation_controls(lv2_processor)
say("LV2 automation controls: " .. count(lv2_controls) .. ", of them LV2 properties: " .. #lv2_properties)
local shown, nonzero = {}, 0
for i, control in ipairs(lv2_properties) do
    shown[i] = control:get_value()
    if shown[i] ~= 0 then nonzero = nonzero + 1 end
end
check("the LV2's controls read 0 at first, not the plug-in's values", nonzero == 0)
check("the LV2 applies \"Brassy\"", lv2:load_preset(lv2:preset_by_label("Brassy")))
local followed = 0
for i, control in ipairs(lv2_properties) do
    if control:get_value() ~= shown[i] then followed = followed + 1 end
end
say("LV2 controls that follow the applied preset: " .. followed)
check("the LV2's 29 parameters are automation controls (LV2 properties)", #lv2_properties == 29)
check("the LV2's Filter Freq control has the range 0 to 100 and the default 100",
    lv2_controls["Filter Freq"]:desc().lower == 0 and lv2_controls["Filter Freq"]:desc().upper == 100 and
    lv2_controls["Filter Freq"]:desc().normal == 100)
check("the LV2's Osc Tune control steps in whole semitones", lv2_controls["Osc Tune"]:desc().integer_step)
local sliders = 0
for _, label in ipairs({ "Polyphony", "Glide Mode", "LFO Waveforms", "Filter Type" }) do
    local range = lv2_controls[label]:desc()
    if not range.enumeration and range.integer_step and range.lower == 0 then sliders = sliders + 1 end
end
check("the LV2's four choices are whole-number sliders from 0, not lists of their options", sliders == 4)
check("the LV2's controls do not follow the preset the plug-in applied", followed == 0)

-- Both formats: a Filter Freq step written as automation, heard in a real-time recording.
local lv2_automated = add_track("Nubo LV2 automated", plugins.LV2)
write_step(automation_controls(lv2_automated:nth_plugin(0))["Filter Freq"])
local vst3_track = add_track("Nubo VST3", plugins.VST3)
local vst3_processor, vst3 = instrument(vst3_track:name())
check("the VST3 takes MIDI", vst3_processor:to_insert():natural_input_streams():n_midi() == 1)
local vst3_controls = automation_controls(vst3_processor)
say("VST3 automation controls: " .. count(vst3_controls))
check("the VST3's 29 parameters (and its bypass) are automation controls", count(vst3_controls) == 30)
vst3_controls["Filter Reso"]:set_value(0.75, PBD.GroupControlDisposition.NoGroup)
write_step(vst3_controls["Filter Freq"])
local lv2_take, vst3_take = add_take("Take LV2", lv2_automated), add_take("Take VST3", vst3_track)
record({ lv2_automated, vst3_track })
check_step_heard("LV2", lv2_take)
check_step_heard("VST3", vst3_take)

Session:save_state("", false, false, false, false, false)
close_session()

-- The session again, as a user opens it the next day.
load_session(session_folder, session_name)
lv2_processor, lv2 = instrument("Nubo LV2")
check("the reopened LV2 names its preset \"Brassy\"", lv2:last_preset().label == "Brassy")
check("the reopened LV2 keeps its Filter Freq step",
    has_step(automation_controls(Session:route_by_name("Nubo LV2 automated"):nth_plugin(0))["Filter Freq"]))
vst3_controls = automation_controls(Session:route_by_name("Nubo VST3"):nth_plugin(0))
check("the reopened VST3 keeps its Filter Reso", math.abs(vst3_controls["Filter Reso"]:get_value() - 0.75) < 0.01)
check("the reopened VST3 keeps its Filter Freq step", has_step(vst3_controls["Filter Freq"]))
close_session()

finish()
