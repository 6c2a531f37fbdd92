// poker-record-hand: plays a fixture's script at the "TexasHoldem" table logic and writes the table
// events the local player's client gets, in the format of tests/table/fixtures.
//   poker-record-hand --fixture NAME [--seed N] [--out FILE]    (default: the fixture's seed, stdout)
//   poker-record-hand --list
#include <charconv>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>

#include "engine/Log.h"
#include "tests/support/HandRecorder.h"

// Exit codes: 0 when the list or the hand was written, 1 when recording or writing failed, 2 for
// bad arguments. The arguments are checked in full before the hand is played.
int main(int argc, char** argv) {
    Log::SetMinimumLevel(LogLevel::Warning);
    std::string name;
    std::string out;
    std::string seedText;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--list") {
            for (const HandRecorder::Fixture& fixture : HandRecorder::Fixtures()) {
                std::cout << fixture.Name << " " << fixture.Seed << "\n";
            }
            return 0;
        }
        // Catches an unknown option as well as a known one without a value, so the argv[++i] below
        // stays in range.
        if (i + 1 >= argc || (argument != "--fixture" && argument != "--seed" && argument != "--out")) {
            std::cerr << "usage: poker-record-hand --fixture NAME [--seed N] [--out FILE] | --list\n";
            return 2;
        }
        (argument == "--fixture" ? name : argument == "--seed" ? seedText : out) = argv[++i];
    }
    const std::optional<HandRecorder::Fixture> fixture = HandRecorder::Find(name);
    if (!fixture) {
        std::cerr << "poker-record-hand: no fixture is called \"" << name << "\" (--list names them)\n";
        return 2;
    }
    uint64_t seed = fixture->Seed;
    if (!seedText.empty()) {
        const auto parsed = std::from_chars(seedText.data(), seedText.data() + seedText.size(), seed);
        // from_chars stops at the first character it cannot use, so "12x" parses as 12 with ptr
        // left at the "x"; comparing ptr with the end rejects it. A number too large for 64 bits
        // sets ec.
        if (parsed.ec != std::errc() || parsed.ptr != seedText.data() + seedText.size()) {
            std::cerr << "poker-record-hand: --seed takes a whole number, not \"" << seedText << "\"\n";
            return 2;
        }
    }
    std::string why;
    const std::optional<std::string> text = HandRecorder::Record(name, seed, why);
    if (!text) {
        std::cerr << "poker-record-hand: " << name << " with seed " << seed << ": " << why << "\n";
        return 1;
    }
    if (out.empty()) {
        std::cout << *text;
        return 0;
    }
    // Opened after the recording has succeeded, so a failed run leaves an existing file as it was.
    // Binary mode keeps line ends the same on all platforms.
    std::ofstream file(out, std::ios::binary);
    // Output is buffered, so some write errors show up only at the flush.
    if (!(file << *text) || !file.flush()) {
        std::cerr << "poker-record-hand: cannot write " << out << "\n";
        return 1;
    }
    return 0;
}
