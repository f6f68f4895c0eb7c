// Prints when the demo phrase's notes start ("note T") and when it holds notes ("held S E"
// for each stretch in which at least one note is on), in seconds, for
// scripts/library-levels: it tells a drop-out from a rest in the phrase or a note that
// has died away.
#include "tools/DemoPhrase.h"

#include <iostream>

int main()
{
    auto performance = makeDemoPhrase();
    sortPerformance(performance);
    int notesOn = 0;
    double heldSince = 0.0;
    for (const auto& message : performance)
    {
        if (message.isNoteOn())
        {
            std::cout << "note " << message.getTimeStamp() << "\n";
            if (notesOn++ == 0)
                heldSince = message.getTimeStamp();
        }
        else if (message.isNoteOff() && notesOn > 0 && --notesOn == 0)
            std::cout << "held " << heldSince << " " << message.getTimeStamp() << "\n";
    }
    return 0;
}
