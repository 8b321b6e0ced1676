/*
 * Turns the text of an event file into a list of events, or into one error that names the place. A
 * table drives the work: each verb's row holds argument letters that say how many words must
 * follow and how each is read. Plain numbers are gathered in order first, and then handed to the
 * fields that the verb uses. The first bad line drops the events already read, so a caller gets
 * events or an error, never both.
 */
#include "engine/platform/EventScript.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/input/EventDispatcher.h"

namespace kt {

namespace {

// What follows each verb, one letter per argument: N a number, F a finger id, D a duration,
// S a name, P a path (the rest of the line), K the key name.
struct VerbSyntax {
    std::string_view name;
    ScriptVerb verb;
    // Its length is the number of words expected, except for P, which stands alone and takes
    // whatever follows the verb.
    std::string_view arguments;
    // Quoted in error messages; empty for a verb without arguments.
    std::string_view usage;
};

// KeyMute has no row of its own: "key" starts out as KeyBack and changes when its argument is
// read. The letters here must agree with the indices used in the switch of parseArguments.
constexpr VerbSyntax kVerbs[] = {
    {"tap", ScriptVerb::Tap, "NN", "X Y"},
    {"down", ScriptVerb::Down, "FNN", "ID X Y"},
    {"move", ScriptVerb::Move, "FNN", "ID X Y"},
    {"up", ScriptVerb::Up, "FNN", "ID X Y"},
    {"drag", ScriptVerb::Drag, "NNNND", "X1 Y1 X2 Y2 SECONDS"},
    {"tap-node", ScriptVerb::TapNode, "S", "NAME"},
    {"drag-node", ScriptVerb::DragNode, "SNND", "NAME X Y SECONDS"},
    {"rub", ScriptVerb::Rub, "NND", "X Y SECONDS"},
    {"rub-node", ScriptVerb::RubNode, "SD", "NAME SECONDS"},
    {"key", ScriptVerb::KeyBack, "K", "back"},
    {"tilt", ScriptVerb::Tilt, "NNN", "X Y Z"},
    {"background", ScriptVerb::Background, "", ""},
    {"foreground", ScriptVerb::Foreground, "", ""},
    {"shot", ScriptVerb::Shot, "P", "PATH"},
    {"dump", ScriptVerb::Dump, "S", "NAME"},
    {"quit", ScriptVerb::Quit, "", ""},
    {"answer-gate", ScriptVerb::AnswerGate, "", ""},
    {"pinch", ScriptVerb::Pinch, "NNNND", "X Y R1 R2 SECONDS"},
    {"turn", ScriptVerb::Turn, "NNNND", "X Y R DEGREES SECONDS"},
    {"pinch-node", ScriptVerb::PinchNode, "SNND", "NAME R1 R2 SECONDS"},
    {"turn-node", ScriptVerb::TurnNode, "SNND", "NAME R DEGREES SECONDS"},
};

// A script plays on the app's clock, so an absurd time or length would run for ever; these are
// far beyond any real play.
constexpr double kLatestEvent = 3600;
constexpr double kLongestGesture = 600;

// Streaming prints 3600 as "3600", where std::to_string would give "3600.000000".
std::string seconds(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

// Accepts a word only if all of it is a number: "12px" stops short of the end and fails.
// from_chars also reads "inf" and "nan", which the finite test turns away. The value means
// something only when the result is true.
bool parseNumber(std::string_view text, double& value) {
    const char* end = text.data() + text.size();
    auto [last, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && last == end && std::isfinite(value);
}

// The words are views into the line, not copies, so they last only as long as its text.
// parseEventScript also relies on this to work out where the verb ends.
std::vector<std::string_view> splitWords(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        const std::size_t start = i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        // Trailing spaces lead here with nothing read, which must not count as a word.
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

std::string_view trim(std::string_view text) {
    // The cast matters because std::isspace is undefined for negative values, and bytes of
    // non-ASCII text can be negative as plain char.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// Reads one line's arguments into the event; returns the reason when they are wrong.
std::string parseArguments(const VerbSyntax& syntax, const std::vector<std::string_view>& words,
                           std::string_view restAfterVerb, ScriptEvent& event) {
    // Reads like "tap wants X Y" or "quit takes no arguments".
    const std::string usage =
        std::string(syntax.name) +
        (syntax.usage.empty() ? " takes no arguments" : " wants " + std::string(syntax.usage));
    // A path may hold spaces, so it is taken from the raw line instead of the split words; only
    // the spaces at its ends are lost.
    if (syntax.arguments == "P") {
        event.text = std::string(trim(restAfterVerb));
        return event.text.empty() ? usage : std::string();
    }
    // The caller has made sure of a time and a verb, so this unsigned subtraction cannot wrap
    // below zero.
    if (words.size() - 2 != syntax.arguments.size()) return usage;

    std::vector<double> numbers;
    for (std::size_t i = 0; i < syntax.arguments.size(); ++i) {
        const char kind = syntax.arguments[i];
        const std::string_view word = words[i + 2];
        if (kind == 'S') {
            event.text = std::string(word);
            continue;
        }
        if (kind == 'K') {
            // Replaces the verb that the caller set from the table row.
            if (word == "mute") event.verb = ScriptVerb::KeyMute;
            if (word != "back" && word != "mute")
                return "unknown key '" + std::string(word) + "' (back or mute)";
            continue;
        }
        double value = 0;
        if (!parseNumber(word, value))
            return "'" + std::string(word) + "' is not a number (" + usage + ")";
        if (kind == 'D' && value < 0) return "a duration cannot be negative: " + std::string(word);
        if (kind == 'D' && value > kLongestGesture)
            return "a duration of " + std::string(word) + " s is longer than the " +
                   seconds(kLongestGesture) + " s a gesture may take";
        if (kind == 'F') {
            // The range is tested before the cast, since converting a double that does not fit an
            // int is undefined. "2.0" passes as finger 2, while "2.5" is refused.
            if (value != std::floor(value) || value < 0 || value >= EventDispatcher::kMaxTouches)
                return "finger id " + std::string(word) + " is not a whole number from 0 to " +
                       std::to_string(EventDispatcher::kMaxTouches - 1);
            event.finger = static_cast<int>(value);
            continue;
        }
        if (kind == 'D') {
            event.seconds = value;
            continue;
        }
        // Only N arguments get here; names, keys, fingers and durations have gone to their fields
        // already. So "down 1 30 40" leaves just 30 and 40.
        numbers.push_back(value);
    }

    const auto at = [&](std::size_t i) { return static_cast<float>(numbers[i]); };
    switch (event.verb) {
        case ScriptVerb::Drag:
            event.point = {at(0), at(1)};
            event.target = {at(2), at(3)};
            break;
        case ScriptVerb::DragNode:
            // The start is missing on purpose: the player takes it from the node when the event
            // fires.
            event.target = {at(0), at(1)};
            break;
        case ScriptVerb::Tilt:
            event.tilt = {at(0), at(1), at(2)};
            break;
        case ScriptVerb::Pinch:
        case ScriptVerb::Turn:
        case ScriptVerb::PinchNode:
        case ScriptVerb::TurnNode: {
            // Node forms have no point: their numbers start at the radius.
            const bool hasPoint = event.verb == ScriptVerb::Pinch || event.verb == ScriptVerb::Turn;
            // "turn 100 200 50 90 1" gathers 100, 200, 50, 90, so the radius is at index 2 and the
            // degrees at 3. "turn-node NAME 50 90 1" gathers 50, 90 and starts at 0.
            const std::size_t first = hasPoint ? 2 : 0;
            if (hasPoint) event.point = {at(0), at(1)};
            event.radius = at(first);
            const bool pinching =
                event.verb == ScriptVerb::Pinch || event.verb == ScriptVerb::PinchNode;
            if (pinching)
                event.radiusTo = at(first + 1);
            else
                event.degrees = at(first + 1);
            // A turn leaves radiusTo at 0, so the second test concerns pinches only. Degrees may
            // be negative.
            if (event.radius < 0 || event.radiusTo < 0)
                return "a radius cannot be negative (" + usage + ")";
            break;
        }
        default:
            // Verbs with a lone point, such as tap, move and rub, end here; those without numbers
            // leave the point as it was.
            if (numbers.size() >= 2) event.point = {at(0), at(1)};
    }
    return {};
}

}  // namespace

// Both key verbs need special care: mute has no table row, and the row for back says only "key". A
// value that matches no row gives "?".
std::string_view toString(ScriptVerb verb) {
    if (verb == ScriptVerb::KeyMute) return "key mute";
    for (const VerbSyntax& syntax : kVerbs)
        if (syntax.verb == verb) return syntax.name == "key" ? "key back" : syntax.name;
    return "?";
}

EventScript parseEventScript(std::string_view text, const std::string& fileName) {
    EventScript script;
    double previousTime = 0;
    int lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack a newline. Then npos + 1 would wrap to 0, nothing would be
        // removed and the loop would never end.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNumber;

        // The cut comes before the words are split, so a name or path cannot contain '#'.
        if (const auto hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        const auto words = splitWords(line);
        if (words.empty()) continue;

        const auto fail = [&](const std::string& reason) {
            script.events.clear();
            script.error = fileName + ":" + std::to_string(lineNumber) + ": " + reason;
        };
        ScriptEvent event;
        event.line = lineNumber;
        if (!parseNumber(words[0], event.time) || event.time < 0) {
            fail("the line must start with a time in seconds (0 or more), not '" +
                 std::string(words[0]) + "'");
            break;
        }
        if (event.time > kLatestEvent) {
            fail("time " + std::string(words[0]) + " is later than " + seconds(kLatestEvent) +
                 " s after launch");
            break;
        }
        // Equal times are allowed and keep their file order. The player counts on times that never
        // go back.
        if (event.time < previousTime) {
            fail("time " + std::string(words[0]) + " is before the previous event's");
            break;
        }
        if (words.size() < 2) {
            fail("a verb must follow the time");
            break;
        }
        const VerbSyntax* syntax = nullptr;
        for (const VerbSyntax& candidate : kVerbs)
            if (candidate.name == words[1]) syntax = &candidate;
        if (!syntax) {
            fail("unknown verb '" + std::string(words[1]) + "'");
            break;
        }
        // Set before the arguments are read, because "mute" changes it and the choice of fields
        // goes by it.
        event.verb = syntax->verb;
        // Both pointers lie in the same text, so their difference is an offset into the line. In
        // "1 shot a b.png" the verb ends at 6, which leaves " a b.png" as the rest.
        const std::size_t verbEnd = words[1].data() + words[1].size() - line.data();
        if (std::string reason = parseArguments(*syntax, words, line.substr(verbEnd), event);
            !reason.empty()) {
            fail(reason);
            break;
        }
        previousTime = event.time;
        script.events.push_back(std::move(event));
    }
    return script;
}

EventScript loadEventScript(const std::string& path) {
    std::error_code error;
    std::ifstream file;
    // The check keeps a directory from being opened as a file, and the error_code form reports
    // trouble without throwing. An empty file is no error: it gives a script without events.
    if (std::filesystem::is_regular_file(path, error)) file.open(path, std::ios::binary);
    if (!file.is_open()) {
        EventScript script;
        script.error = path + ": cannot read the event file";
        return script;
    }
    std::ostringstream content;
    content << file.rdbuf();
    return parseEventScript(content.str(), path);
}

}  // namespace kt
