-- What the arpeggiator check's two scripts share: the session's figures and the song
-- positions (in quarter notes) Ardour's tempo map turns into samples.
arp = {
    session_name = "arpeggiator",
    rate = 48000,
    tempo = 137,
    formats = { "LV2", "VST3" },
    chord = { 48, 52, 55 },
    -- The chord is held from 0.3 of a quarter after the second bar's second beat, between
    -- two steps of the arpeggiator's 1/16 grid; the export starts there.
    chord_start = 5.3,
    chord_end = 13.3,
    export_end = 11.3,
    step = 0.25,
}

function ticks(quarters) return math.floor(quarters * Temporal.ticks_per_beat + 0.5) end

function beats(quarters)
    local whole = ticks(quarters)
    return Temporal.Beats(whole // Temporal.ticks_per_beat, whole % Temporal.ticks_per_beat)
end

-- The session sample at a song position, as Ardour's tempo map places it.
function sample_at(quarters) return Temporal.timepos_t.from_ticks(ticks(quarters)):samples() end
