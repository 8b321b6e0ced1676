#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kt {

struct PropertyListEntry;

// One value of an XML property list (the format of our sprite sheets and particle files).
struct PropertyList {
    enum class Type { String, Integer, Real, Boolean, Dictionary, Array };

    Type type = Type::String;
    std::string text;
    double number = 0;
    bool boolean = false;
    std::vector<PropertyListEntry> entries;  // dictionary, in file order
    std::vector<PropertyList> items;         // array

    // Dictionary lookup; null when absent or when this is not a dictionary.
    const PropertyList* find(const std::string& key) const;
    bool isDictionary() const { return type == Type::Dictionary; }
    // A number (integer, real, or a string holding one); `fallback` otherwise.
    double asNumber(double fallback) const;
    bool asBoolean(bool fallback) const;

    // Parses the XML text; an error message naming what is wrong when it is not a plist.
    static std::optional<PropertyList> parse(const std::string& xml, std::string& error);
};

// A dictionary's key and value. A struct of its own rather than a std::pair, which may not
// hold the still incomplete PropertyList inside its own definition.
struct PropertyListEntry {
    std::string first;
    PropertyList second;
};

// "{a,b}" and "{{a,b},{c,d}}" strings; false when malformed.
bool parseNumberPair(const std::string& text, double& first, double& second);
bool parseNumberQuad(const std::string& text, double& a, double& b, double& c, double& d);

}  // namespace kt
