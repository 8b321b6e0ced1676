/*
 * Turns command-line words into a LaunchOptions record, or into one error message. The words are
 * read from left to right: a flag sets its bool on the spot, while an option with a value is
 * looked up in a table of parser functions. A parser returns an empty string for success or the
 * message to show, and a parser that checks its text writes to the options only when the text is
 * good. The loop ends at the first message, so what was read before it stays set in the result.
 */
#include "engine/platform/LaunchOptions.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>

namespace kt {

namespace {

// The whole text must be the number: "1.5s" fails because parsing stops before the s.
// std::from_chars also reads "inf" and "nan", which isfinite turns away. After false, value may
// hold the part that did parse, so use it only after true.
bool parseNumber(const std::string& text, double& value) {
    const char* end = text.data() + text.size();
    auto [last, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && last == end && !text.empty() && std::isfinite(value);
}

// A number too big for long long comes back as an error, not cut short. Negative numbers pass, so
// the callers check the range.
bool parseInteger(const std::string& text, long long& value) {
    const char* end = text.data() + text.size();
    auto [last, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && last == end && !text.empty();
}

std::string parseSize(const std::string& text, LaunchOptions& options) {
    const auto cross = text.find('x');
    long long width = 0, height = 0;
    // The split is at the first x: "640x960x2" leaves "960x2" for the height, which fails, and
    // "x960" fails on its empty width.
    if (cross == std::string::npos || !parseInteger(text.substr(0, cross), width) ||
        !parseInteger(text.substr(cross + 1), height))
        return "--size wants WIDTHxHEIGHT in pixels, e.g. 640x960, not '" + text + "'";
    // Compared as long long, so a huge number is refused before the casts to int below could
    // change it.
    if (width < kMinFrameSide || height < kMinFrameSide || width > kMaxFrameSide ||
        height > kMaxFrameSide)
        return "--size " + text + " is out of range (each side " + std::to_string(kMinFrameSide) +
               " to " + std::to_string(kMaxFrameSide) + " pixels)";
    options.width = static_cast<int>(width);
    options.height = static_cast<int>(height);
    // Tells a typed "--size 640x960" from the default of the same size.
    options.sizeGiven = true;
    return {};
}

std::string parseSeconds(const std::string& text, LaunchOptions& options) {
    double seconds = 0;
    if (!parseNumber(text, seconds) || seconds < 0)
        return "--seconds wants a number of seconds (0 or more), not '" + text + "'";
    options.seconds = seconds;
    return {};
}

std::string parseSeed(const std::string& text, LaunchOptions& options) {
    long long seed = 0;
    // The upper limit is the largest 32-bit unsigned value. Reading into a long long leaves room
    // to see both a negative number and one above the limit.
    if (!parseInteger(text, seed) || seed < 0 || seed > 0xffffffffLL)
        return "--seed wants a whole number from 0 to 4294967295, not '" + text + "'";
    options.seed = static_cast<unsigned>(seed);
    return {};
}

// Shared by the options that count something; option is only the name for the message. On failure
// count keeps its old value.
std::string parseCount(const std::string& text, const std::string& option, long long most,
                       long long& count) {
    long long value = 0;
    if (!parseInteger(text, value) || value < 1 || value > most)
        return option + " wants a whole number from 1 to " + std::to_string(most) + ", not '" +
               text + "'";
    count = value;
    return {};
}

std::string parseRounds(const std::string& text, LaunchOptions& options) {
    long long rounds = 0;
    // Goes through a long long because options.rounds is an int; kMaxRounds keeps the cast within
    // range.
    std::string error = parseCount(text, "--rounds", kMaxRounds, rounds);
    if (error.empty()) options.rounds = static_cast<int>(rounds);
    return error;
}

std::string parseMonkeyEvents(const std::string& text, LaunchOptions& options) {
    return parseCount(text, "--monkey-events", kMaxMonkeyEvents, options.monkeyEvents);
}

std::string parseParentGate(const std::string& text, LaunchOptions& options) {
    if (text != "on" && text != "off") return "--parent-gate wants on or off, not '" + text + "'";
    options.parentGate = text == "on";
    return {};
}

using ValueParser = std::function<std::string(const std::string&, LaunchOptions&)>;

// Built at the first call, so it doesn't depend on the order in which static objects of other
// files are set up. A new option with a value needs a row here and a line in commandLineUsage.
const std::map<std::string, ValueParser>& valueOptions() {
    static const std::map<std::string, ValueParser> table = {
        {"--events",
         [](const std::string& v, LaunchOptions& o) {
             o.eventsPath = v;
             return std::string();
         }},
        {"--seconds", parseSeconds},
        {"--screenshot",
         [](const std::string& v, LaunchOptions& o) {
             o.screenshotPath = v;
             return std::string();
         }},
        {"--size", parseSize},
        {"--seed", parseSeed},
        {"--parent-gate", parseParentGate},
        {"--rounds", parseRounds},
        {"--monkey-events", parseMonkeyEvents},
        {"--shots",
         [](const std::string& v, LaunchOptions& o) {
             o.shotsPath = v;
             return std::string();
         }},
    };
    return table;
}

}  // namespace

// When an option is repeated the last one wins. --help does not end the loop, so a bad word after
// it still sets the error.
CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine result;
    LaunchOptions& options = result.options;
    for (std::size_t i = 0; i < arguments.size() && result.error.empty(); ++i) {
        std::string name = arguments[i];
        std::optional<std::string> inlineValue;
        // Only words that begin with "--" are split, and at the first equals sign:
        // "--events=a=b.txt" gives the name "--events" and the value "a=b.txt".
        if (const auto equals = name.find('=');
            name.rfind("--", 0) == 0 && equals != std::string::npos) {
            inlineValue = name.substr(equals + 1);
            name.resize(equals);
        }
        if (name == "--help" || name == "-h") {
            result.helpRequested = true;
        } else if (name == "--headless" || name == "--trace" || name == "--mute") {
            if (inlineValue) result.error = name + " takes no value";
            (name == "--headless" ? options.headless
             : name == "--trace"  ? options.trace
                                  : options.mute) = true;
        } else if (name == "--frame-times" || name == "--full-redraw" || name == "--check-damage") {
            if (inlineValue) result.error = name + " takes no value";
            (name == "--frame-times"   ? options.frameTimes
             : name == "--full-redraw" ? options.fullRedraw
                                       : options.checkDamage) = true;
        } else if (name == "--autoplay") {
            // The robot's name is optional: "--autoplay" alone plays the first one there is.
            options.autoplay = true;
            // The next word is taken as the name unless it begins with "--": "--autoplay --seed 3"
            // leaves the name empty and reads the seed as usual.
            if (inlineValue)
                options.autoplayName = *inlineValue;
            else if (i + 1 < arguments.size() && arguments[i + 1].rfind("--", 0) != 0)
                options.autoplayName = arguments[++i];
        } else if (auto parser = valueOptions().find(name); parser != valueOptions().end()) {
            std::string value;
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < arguments.size() && arguments[i + 1].rfind("--", 0) != 0) {
                // The pre-increment uses up the value, so the loop doesn't read it again as an
                // option. One dash is allowed: "--seconds -5" gets here, and parseSeconds then
                // explains what it wants.
                value = arguments[++i];
            } else {
                result.error = name + " needs a value";
                break;
            }
            // Catches "--events=" and an empty word, so the table's parsers get at least one
            // character.
            if (value.empty()) {
                result.error = name + " needs a value";
                break;
            }
            result.error = parser->second(value, options);
        } else {
            // Quotes the word as typed, since name has lost its "=value" part by now.
            result.error = "unknown option '" + arguments[i] + "'";
        }
    }
    return result;
}

// Starts at 1 because argv[0] is by custom the program's name.
CommandLine parseCommandLine(int argc, const char* const* argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    return parseCommandLine(arguments);
}

// The defaults in this text are typed by hand; change them together with those in LaunchOptions.
const char* commandLineUsage() {
    return "options:\n"
           "  --headless           no window and no sound device; a fixed 1/60 s time step\n"
           "  --events FILE        play a timed script of input events (TIME VERB ARGS)\n"
           "  --trace              print what happens, one line per fact, on stdout\n"
           "  --seconds S          stop after S seconds of game time\n"
           "  --screenshot PATH    write the last frame as a PNG\n"
           "  --size WxH           the device frame in pixels (default 640x960)\n"
           "  --seed N             seed the random generator (default: the clock)\n"
           "  --autoplay [NAME]    let a robot player play\n"
           "  --shots DIR          where the robot player writes its screenshots\n"
           "  --rounds N           the robot plays its round N times (default 1)\n"
           "  --monkey-events N    random events of the monkey robot (--autoplay monkey)\n"
           "  --parent-gate on|off the grown-up check before pages and e-mail (default on)\n"
           "  --mute               start with music and sound effects off (M toggles)\n"
           "  --frame-times        draw and time every frame (headless too); print the times\n"
           "                       per screen and transition at the end\n"
           "  --full-redraw        draw every frame whole instead of only what changed\n"
           "  --check-damage       draw every frame also whole and compare; exit 1 if any\n"
           "                       frame differs\n";
}

}  // namespace kt
