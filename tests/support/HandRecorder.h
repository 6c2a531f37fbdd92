#pragma once
// Records the table events one client gets while the "TexasHoldem" table logic plays a hand in a
// service room on a manual clock, in the recorded-stream format of tests/table/fixtures (one event
// a line: the code, a space and the content). Each fixture is a script: the table, who joins in
// which order with which chips, computer players, and what the scripted players do on their
// turns (the local player's client among them: a fold, a chat line, going to the background and
// coming back). The cards and the computer players follow from the seed, so one script and one
// seed always give the same stream.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class HandRecorder {
public:
    struct Fixture {
        std::string Name;   // the file name without ".events"
        uint64_t Seed = 0;  // the seed the checked-in file was recorded with
    };

    static const std::vector<Fixture>& Fixtures();
    static std::optional<Fixture> Find(const std::string& name);
    // The stream of that fixture's script played with `seed`; none for an unknown name or a script
    // the table did not play to its end (the reason in `why`).
    static std::optional<std::string> Record(const std::string& name, uint64_t seed, std::string& why);
};
