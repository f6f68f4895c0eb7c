-- The arpeggiator in Ardour (run by ardour-arpeggiator.sh through ardour7-lua, after the
-- plug-ins' state with the arpeggiator on was put into the saved session): reopens the
-- session, which restores each instance's state, and exports the track of the format in
-- NUBO_FORMAT alone through Ardour's export, from where the chord starts, between two
-- steps of the grid.
-- Every onset in the exported audio must fall within 1 ms of a step of the grid that
-- Ardour's tempo map places, the first on the first step after the export's start (the
-- pattern starts on the grid after a locate, not with the chord), and no step may be
-- missing. Prints "check: ..." lines and the onsets; "FAILED" marks a fault.
dofile(debug.getinfo(1, "S").source:match("^@(.*/)") .. "ardour-support.lua")
dofile(debug.getinfo(1, "S").source:match("^@(.*/)") .. "arpeggiator-setup.lua")
local wav_preset = "75969a1c-3133-4694-864b-a1fa50e43348" -- Ardour's "WAV @ session-rate"
local tolerance = arp.rate // 1000                         -- 1 ms
-- A note starts where the sound first rises 16 steps of the 16-bit file above silence
-- after 10 ms below that (the sound's notes end at once): its first waveform's rise, not
-- its peak, so that the oscillator's phase does not move it.
local threshold = 16 / 32768
local quiet = arp.rate // 100

-- The first channel of a 16-bit PCM WAV file.
local function read_wav(path)
    local file = io.open(path, "rb")
    if not file then return {} end
    local bytes = file:read("a")
    file:close()
    local channels, samples, at = 1, {}, 13
    while at + 8 <= #bytes do
        local id, size = string.unpack("<c4I4", bytes, at)
        if id == "fmt " then
            channels = string.unpack("<I2", bytes, at + 10)
        elseif id == "data" then
            for frame = at + 8, at + 7 + size - 2 * channels + 1, 2 * channels do
                samples[#samples + 1] = string.unpack("<i2", bytes, frame) / 32768
            end
        end
        at = at + 8 + size + size % 2
    end
    return samples
end

-- Where sounds start (0-based sample indices): a sample at the threshold after a quiet
-- stretch; the file's start counts as quiet.
local function onsets(samples)
    local found, last_loud = {}, -quiet
    for i, value in ipairs(samples) do
        if math.abs(value) >= threshold then
            if i - 1 - last_loud >= quiet then found[#found + 1] = i - 1 end
            last_loud = i - 1
        end
    end
    return found
end

-- The grid's steps from the chord's start to the export's end, in session samples.
local function grid()
    local steps = {}
    for k = math.ceil(arp.chord_start / arp.step), math.floor(arp.export_end / arp.step) do
        local position = k * arp.step
        if position > arp.chord_start and position < arp.export_end then steps[#steps + 1] = sample_at(position) end
    end
    return steps
end

local function export(format, from, to)
    for _, other in ipairs(arp.formats) do
        Session:route_by_name("Nubo " .. other):mute_control():set_value(other == format and 0 or 1,
            PBD.GroupControlDisposition.NoGroup)
    end
    local job = Session:simple_export()
    local folder = os.getenv("NUBO_SESSION_FOLDER") .. "/export"
    job:set_preset(wav_preset)
    job:set_folder(folder)
    job:set_name(format)
    job:set_range(from, to)
    return job:run_export(), folder .. "/" .. format .. ".wav"
end

local function ms(samples) return samples * 1000 / arp.rate end

AudioEngine:set_backend("None (Dummy)", "", "")
load_session(os.getenv("NUBO_SESSION_FOLDER"), arp.session_name)
local from, to = sample_at(arp.chord_start), sample_at(arp.export_end)
local steps = grid()
do
    local format = os.getenv("NUBO_FORMAT")
    local exported, path = export(format, from, to)
    check("Ardour exports the " .. format .. "'s track", exported)
    local found = onsets(read_wav(path))
    local worst, listed = 0, {}
    for i, onset in ipairs(found) do
        local step = steps[i]
        local deviation = step and math.abs(from + onset - step) or math.huge
        worst = math.max(worst, deviation)
        if i <= 6 then listed[#listed + 1] = string.format("%.2f (%+.2f)", ms(onset), ms(from + onset - (step or 0))) end
    end
    say(string.format("%s onsets in ms from the export's start (off the grid): %s ...; %d onsets, %d steps, " ..
        "at most %.3f ms off; the first step %.2f ms after the start", format, table.concat(listed, ", "), #found,
        #steps, ms(worst), ms(steps[1] - from)))
    check("the " .. format .. "'s onsets fall on Ardour's grid within 1 ms, the first on the first step after the " ..
        "export's start, and none is missing", #found == #steps and worst <= tolerance)
end
-- The verdict, then the exit without closing the session: Ardour 7.3 sometimes aborts in
-- its export's teardown as the session closes (ardour-setup.sh then takes this verdict).
finish()
