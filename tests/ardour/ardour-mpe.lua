-- MPE in Debian's Ardour, headless on its dummy audio backend (run by ardour-check.sh
-- through ardour7-lua): an MPE keyboard's messages played into a MIDI track with the LV2
-- and one with the VST3, as the keyboard sends them (the configuration message, then each
-- note's bend and pressure just before it, CC 74 and the other channel's bend while it
-- sounds), both recorded in real time. Each note must sound at its own channel's bend
-- within a cent. Prints "check: ..." lines and the measured pitches; "FAILED" marks a fault.
dofile(debug.getinfo(1, "S").source:match("^@(.*/)") .. "ardour-support.lua")
local rate = 48000
local formats = { "LV2", "VST3" }
local tracks, takes = {}, {}

local function send(bytes)
    for _, format in ipairs(formats) do send_midi(tracks[format], bytes) end
end

local function bend(channel, value)
    local raw = value + 8192
    send({ 0xE0 + channel - 1, raw % 128, raw // 128 })
end

local function pause(seconds) ARDOUR.LuaAPI.usleep(math.floor(seconds * 1e6)) end

local function now() return Session:transport_sample() end

-- Mean frequency from the upward zero crossings between two session samples.
local function pitch(samples, from, to)
    local first, last, crossings = nil, nil, 0
    for i = from + 1, to do
        local a, b = samples[i - 1] or 0, samples[i] or 0
        if a < 0 and b >= 0 then
            last = i - 1 + a / (a - b)
            first = first or last
            crossings = crossings + 1
        end
    end
    return crossings > 1 and (crossings - 1) * rate / (last - first) or 0
end

local function bent(frequency, value) return frequency * 2 ^ (value / 8192 * 48 / 12) end

AudioEngine:set_backend("None (Dummy)", "", "")
create_session(os.getenv("NUBO_SESSION_FOLDER"), "mpe", rate)
local plugins = nubo_plugins()
for _, format in ipairs(formats) do
    tracks[format] = add_track("Nubo " .. format, plugins[format])
    takes[format] = add_take("Take " .. format, tracks[format])
    -- Notes end at once, so that each is measured alone.
    local release = automation_controls(tracks[format]:nth_plugin(0))["Env Release"]
    release:set_value(value_at(release, 0), PBD.GroupControlDisposition.NoGroup)
end

Session:maybe_enable_record(false)
Session:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
local rolled = wait_for(function() return Session:transport_rolling() end, 5)
pause(0.2)
send({ 0xB0, 101, 0, 0xB0, 100, 6, 0xB0, 6, 15 }) -- the lower zone, 15 member channels
pause(0.05)
bend(2, 1000)
send({ 0xD1, 40 })
pause(0.01)
send({ 0x91, 57, 100 }) -- A, 220 Hz, on channel 2
pause(0.25)
send({ 0xB1, 74, 127 })
pause(0.25)
bend(3, -6000)
local a_from = now()
pause(0.5)
local a_to = now()
send({ 0x81, 57, 0 })
pause(0.2)
bend(3, -1500)
pause(0.01)
send({ 0x92, 64, 100 }) -- B, 329.6 Hz, on channel 3
pause(0.3)
bend(2, 3000)
local b_from = now()
pause(0.5)
local b_to = now()
send({ 0x82, 64, 0 })
pause(0.2)
Session:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
wait_for(function() return not Session:transport_rolling() end, 5)
check("the session rolled and recorded", rolled)

local margin = rate // 20
local expected_a, expected_b = bent(220, 1000), bent(329.6276, -1500)
for _, format in ipairs(formats) do
    local samples = recording(takes[format])
    local a = pitch(samples, a_from + margin, a_to - margin)
    local b = pitch(samples, b_from + margin, b_to - margin)
    say(string.format("%s MPE: A %.3f Hz (%.3f expected), B %.3f Hz (%.3f expected)", format, a, expected_a, b,
        expected_b))
    check("the " .. format .. " plays each note at its own channel's bend",
        a > 0 and b > 0 and math.abs(1200 * math.log(a / expected_a, 2)) < 1 and
        math.abs(1200 * math.log(b / expected_b, 2)) < 1)
end
close_session()
finish()
