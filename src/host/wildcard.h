// Wildcard matching of one name against one pattern, by the rules of the
// Windows directory search (long names):
//  - `*` takes any run of characters, dots included;
//  - `?` takes one character other than `.`, or none at the end of the name
//    or before a `.`;
//  - a `.` that only wildcards follow takes a `.` or the end of the name;
//  - a `.` that ends the pattern selects names without a dot;
//  - every other character matches itself, ignoring case.
#pragma once

#include <string>
#include <string_view>

bool has_wildcard(std::string_view text);

// On bytes, ignoring the case of ASCII letters.
bool wildcard_match(std::string_view pattern, std::string_view name);

// On UTF-16 code units that are upper-cased already (host/names.h): a
// character is one unit.
bool wildcard_match_units(std::u16string_view pattern, std::u16string_view name);
