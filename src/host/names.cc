/*
 * Compares names while ignoring case. Each name's bytes are read as UTF-8 and turned into UTF-16
 * units; a byte that is not valid UTF-8 becomes the unit 0xDC00 plus its value. Each unit below
 * the surrogate pairs is upper-cased through a table built once from UPCASE_RUNS. fold_key writes
 * the folded units back out as bytes that sort the same way, and compare_listing_order orders
 * names by those keys. Names made only of ASCII skip decoding and upper-case each byte directly.
 */
#include "host/names.h"

#include <vector>

#include "host/ascii.h"
#include "host/upcase.h"

namespace {

// A byte beyond valid UTF-8 stands as a lone low surrogate: 0x80 as U+DC80,
// 0xFF as U+DCFF, as Python and other tools write such bytes.
const char16_t ESCAPED_BYTE_BASE = 0xDC00;

// The cast makes bytes 0x80 and above read as 128 to 255, not as negative values.
unsigned char byte_at(std::string_view text, size_t i) { return static_cast<unsigned char>(text[i]); }

bool continuation(std::string_view text, size_t i) {
  return i < text.size() && (byte_at(text, i) & 0xC0) == 0x80;
}

// Decodes one code point of valid UTF-8 at `i` into `point` and gives its
// length, or 0 when the bytes there are not valid UTF-8 (overlong forms,
// surrogates and values past U+10FFFF are not).
size_t decode_utf8(std::string_view text, size_t i, char32_t& point) {
  const unsigned char lead = byte_at(text, i);
  size_t length;
  char32_t minimum;
  // C0 and C1 can only start overlong forms, and F5 or higher would pass U+10FFFF, so these bytes
  // return 0 straight away.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, point = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, point = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, point = lead & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  for (size_t k = 1; k < length; ++k) {
    // The bounds check in continuation makes a sequence cut off at the end give 0 instead of
    // reading past the name.
    if (!continuation(text, i + k)) return 0;
    point = (point << 6) | (byte_at(text, i + k) & 0x3F);
  }
  if (point < minimum || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return 0;
  return length;
}

// Appends the units of `name`, upper-cased, to `out`.
void append_folded_units(std::string_view name, std::u16string& out) {
  for (size_t i = 0; i < name.size();) {
    const unsigned char byte = byte_at(name, i);
    if (byte < 0x80) {
      out += static_cast<char16_t>(ascii_upper(static_cast<char>(byte)));
      ++i;
      continue;
    }
    char32_t point;
    const size_t length = decode_utf8(name, i, point);
    if (length == 0) {
      // Only the bad lead byte is escaped, and decoding starts again at the next byte, so C0 AF
      // gives DCC0 DCAF.
      out += static_cast<char16_t>(ESCAPED_BYTE_BASE + byte);
      ++i;
    } else if (point >= 0x10000) {
      point -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (point >> 10));
      out += static_cast<char16_t>(0xDC00 + (point & 0x3FF));
      i += length;
    } else {
      out += upcase_unit(static_cast<char16_t>(point));
      i += length;
    }
  }
}

// Every unit takes one to three bytes, surrogates included. Each length holds a higher range of
// values than the shorter ones, so comparing the bytes gives the same order as comparing the
// units.
void append_unit_bytes(char16_t unit, std::string& key) {
  if (unit < 0x80) {
    key += static_cast<char>(unit);
  } else if (unit < 0x800) {
    key += static_cast<char>(0xC0 | (unit >> 6));
    key += static_cast<char>(0x80 | (unit & 0x3F));
  } else {
    key += static_cast<char>(0xE0 | (unit >> 12));
    key += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
    key += static_cast<char>(0x80 | (unit & 0x3F));
  }
}

}  // namespace

bool is_ascii(std::string_view name) {
  for (const char c : name) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

std::u16string folded_units(std::string_view name) {
  std::u16string units;
  units.reserve(name.size());
  append_folded_units(name, units);
  return units;
}

std::string fold_key(std::string_view name) {
  std::string key(name);
  if (is_ascii(name)) {
    for (char& c : key) c = ascii_upper(c);
    return key;
  }
  key.clear();
  for (const char16_t unit : folded_units(name)) append_unit_bytes(unit, key);
  return key;
}

bool same_folded(std::string_view a, std::string_view b) {
  if (is_ascii(a) && is_ascii(b)) {
    // An ASCII name has one unit per byte, so names of different lengths cannot fold equal.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      if (ascii_upper(a[i]) != ascii_upper(b[i])) return false;
    }
    return true;
  }
  return folded_units(a) == folded_units(b);
}

char16_t upcase_unit(char16_t unit) {
  // The whole table, made from the runs at the first name beyond ASCII.
  static const std::vector<char16_t> table = [] {
    std::vector<char16_t> units(0x10000);
    for (size_t i = 0; i < units.size(); ++i) units[i] = static_cast<char16_t>(i);
    for (size_t r = 0; r < UPCASE_RUN_COUNT; ++r) {
      const UpcaseRun& run = UPCASE_RUNS[r];
      // The loop variable is 32 bits wide, so a run that ends at 0xFFFF stops instead of wrapping
      // around.
      for (uint32_t u = run.first; u <= run.last; u += run.step) {
        units[u] = static_cast<char16_t>(static_cast<int32_t>(u) + run.delta);
      }
    }
    return units;
  }();
  return table[unit];
}

int compare_listing_order(std::string_view a, std::string_view b) {
  return compare_listing_order(fold_key(a), a, fold_key(b), b);
}

int compare_listing_order(std::string_view keyA, std::string_view a, std::string_view keyB,
                          std::string_view b) {
  const int folded = keyA.compare(keyB);
  // Ties are broken by the raw bytes, so "A" (0x41) sorts before "a" (0x61), and only identical
  // names compare as zero.
  return folded != 0 ? folded : a.compare(b);
}

bool may_fold(std::string_view name) {
  for (const char c : name) {
    // ascii_lower and ascii_upper differ only for letters.
    if (static_cast<unsigned char>(c) >= 0x80 || ascii_lower(c) != ascii_upper(c)) return true;
  }
  return false;
}
