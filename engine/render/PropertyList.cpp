/*
 * Turns the XML text of a property list into a tree of PropertyList values and reads numbers and
 * booleans out of it. parse() has pugixml build a document, finds the first element inside the
 * plist element and hands it to convert(), which calls itself for the contents of dictionaries and
 * arrays. The first problem fills the error string and unwinds the whole conversion, so no partial
 * tree reaches the caller. The same strict number reader serves the conversion, asNumber() and the
 * pair and quad parsers.
 */
#include "engine/render/PropertyList.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>

namespace kt {

namespace {

// The whole text has to be one number: strtod skips leading blanks and the loop skips trailing
// ones, so " 12 " reads as 12 while "12px" stops at the p and fails. `out` may be overwritten even
// when the result is false.
bool readNumber(const char* text, double& out) {
    if (!text || !*text) return false;
    char* end = nullptr;
    // strtod sets errno on a range error but doesn't reset it on success, so a stale value would
    // make a good number fail.
    errno = 0;
    out = std::strtod(text, &end);
    while (end && (*end == ' ' || *end == '\n' || *end == '\t' || *end == '\r')) ++end;
    // strtod also accepts "inf" and "nan", which isfinite turns away.
    return errno == 0 && end && *end == '\0' && std::isfinite(out);
}

// Fills `out` from one element and recurses with depth + 1. The limit bounds stack use on deeply
// nested input. On false, `out` may be half filled and must be dropped.
bool convert(const pugi::xml_node& node, PropertyList& out, std::string& error, int depth) {
    if (depth > 32) {
        error = "nested too deeply";
        return false;
    }
    const std::string name = node.name();
    if (name == "string") {
        out.type = PropertyList::Type::String;
        out.text = node.text().get();
    } else if (name == "integer" || name == "real") {
        out.type = name == "integer" ? PropertyList::Type::Integer : PropertyList::Type::Real;
        out.text = node.text().get();
        // The text is kept beside the number and quoted in the error message.
        if (!readNumber(out.text.c_str(), out.number)) {
            error = "bad number '" + out.text + "'";
            return false;
        }
    } else if (name == "true" || name == "false") {
        out.type = PropertyList::Type::Boolean;
        out.boolean = name == "true";
    } else if (name == "dict") {
        out.type = PropertyList::Type::Dictionary;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            if (std::strcmp(child.name(), "key") != 0) {
                error = std::string("expected <key>, found <") + child.name() + ">";
                return false;
            }
            // Keys and values are siblings in a dict, so the value is the next element after the
            // key, past any comment or text node between them.
            pugi::xml_node value = child.next_sibling();
            while (value && value.type() != pugi::node_element) value = value.next_sibling();
            if (!value) {
                error = std::string("key '") + child.text().get() + "' has no value";
                return false;
            }
            PropertyList entry;
            if (!convert(value, entry, error, depth + 1)) return false;
            // Repeated keys are all stored; find() returns the first.
            out.entries.push_back({child.text().get(), std::move(entry)});
            // Stepping onto the value makes the loop's next_sibling() move past it, so it isn't
            // taken for a key.
            child = value;
        }
    } else if (name == "array") {
        out.type = PropertyList::Type::Array;
        for (pugi::xml_node child : node.children()) {
            if (child.type() != pugi::node_element) continue;
            PropertyList item;
            if (!convert(child, item, error, depth + 1)) return false;
            out.items.push_back(std::move(item));
        }
    } else {
        error = "unknown element <" + name + ">";
        return false;
    }
    return true;
}

// Splits "{1,2}" or "{{1,2},{3,4}}" into its numbers, ignoring braces and spaces.
int readNumbers(const std::string& text, double* out, int wanted) {
    std::string cleaned;
    for (char ch : text)
        if (ch != '{' && ch != '}' && ch != ' ') cleaned += ch;
    int count = 0;
    std::size_t start = 0;
    // The <= lets an empty last piece be looked at and refused: with four wanted, "1,2," fails on
    // the piece after the last comma, and an empty text fails at once. After the last piece, start
    // is size + 1 and the loop ends.
    while (start <= cleaned.size()) {
        std::size_t comma = cleaned.find(',', start);
        if (comma == std::string::npos) comma = cleaned.size();
        // Checked before the write, so a surplus number can't run past `out`. Too few numbers come
        // back as a smaller count, which the callers compare with what they wanted.
        if (count == wanted) return -1;
        if (!readNumber(cleaned.substr(start, comma - start).c_str(), out[count])) return -1;
        ++count;
        start = comma + 1;
    }
    return count;
}

}  // namespace

// The pointer leads into `entries`, so it lasts only as long as this value and its unchanged
// entries.
const PropertyList* PropertyList::find(const std::string& key) const {
    if (type != Type::Dictionary) return nullptr;
    for (const auto& [name, value] : entries)
        if (name == key) return &value;
    return nullptr;
}

double PropertyList::asNumber(double fallback) const {
    if (type == Type::Integer || type == Type::Real) return number;
    double value = 0;
    // A string that isn't a number falls through to the fallback.
    if (type == Type::String && readNumber(text.c_str(), value)) return value;
    if (type == Type::Boolean) return boolean ? 1 : 0;
    return fallback;
}

bool PropertyList::asBoolean(bool fallback) const {
    if (type == Type::Boolean) return boolean;
    if (type == Type::Integer || type == Type::Real) return number != 0;
    // Any other string, "yes" or "TRUE" included, is false and doesn't use the fallback.
    if (type == Type::String) return text == "true" || text == "1";
    return fallback;
}

std::optional<PropertyList> PropertyList::parse(const std::string& xml, std::string& error) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(xml.data(), xml.size());
    if (!parsed) {
        error = std::string("not XML (") + parsed.description() + ")";
        return std::nullopt;
    }
    pugi::xml_node root = document.child("plist");
    if (!root) {
        error = "no <plist> element";
        return std::nullopt;
    }
    pugi::xml_node value = root.first_child();
    while (value && value.type() != pugi::node_element) value = value.next_sibling();
    if (!value) {
        error = "empty <plist>";
        return std::nullopt;
    }
    PropertyList out;
    if (!convert(value, out, error, 0)) return std::nullopt;
    return out;
}

bool parseNumberPair(const std::string& text, double& first, double& second) {
    double values[2];
    // The outputs are assigned only after the whole text has parsed, so on false the caller's
    // values are unchanged.
    if (readNumbers(text, values, 2) != 2) return false;
    first = values[0];
    second = values[1];
    return true;
}

bool parseNumberQuad(const std::string& text, double& a, double& b, double& c, double& d) {
    double values[4];
    if (readNumbers(text, values, 4) != 4) return false;
    a = values[0];
    b = values[1];
    c = values[2];
    d = values[3];
    return true;
}

}  // namespace kt
