#include "tests/fuzz/FuzzMain.h"
#include "tests/fuzz/MidiChecks.h"

// nubo-render's MIDI file reader and the render of what it reads.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    abortOnProblem(MidiChecks::checkMidiFile(FuzzMain::processor(), data, size));
    return 0;
}
