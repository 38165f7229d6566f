// Names as Windows compares them, on both builds. A name is a sequence of
// UTF-16 code units: valid UTF-8 is decoded, and each byte that is not part
// of valid UTF-8 stands as the unit U+DC80 plus its value, so every byte
// string has one reading. Case is ignored by upper-casing each unit with
// the case table of NTFS (host/upcase.h); the two halves of a surrogate
// pair stay as they are.
//
// Names made of ASCII alone take a quick path with the same results.
#pragma once

#include <string>
#include <string_view>

// The name's units, each upper-cased.
std::u16string folded_units(std::string_view name);

// A byte string that orders and compares like folded_units: each folded unit
// written as UTF-8 would write its value (surrogates too), which keeps the
// units' numeric order. For an ASCII name it is the name in upper case.
std::string fold_key(std::string_view name);

// Whether two names are equal ignoring case: twins, where both are names
// in one folder.
bool same_folded(std::string_view a, std::string_view b);

// Listing order, as NTFS lists a directory: by folded units as unsigned
// 16-bit numbers, ties in byte order. Negative, zero or positive.
int compare_listing_order(std::string_view a, std::string_view b);

// The same for names whose fold keys are known already.
int compare_listing_order(std::string_view keyA, std::string_view a, std::string_view keyB,
                          std::string_view b);

// Whether some other name could equal `name` ignoring case: it holds an
// ASCII letter or any byte beyond ASCII.
bool may_fold(std::string_view name);

bool is_ascii(std::string_view name);
