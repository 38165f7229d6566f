// The case table of NTFS: the upper case of each UTF-16 unit, as every
// NTFS volume records it in its file $UpCase. Names compare ignoring case
// by this table on both builds, which is not Unicode's simple upper-case
// mapping: it leaves `ı`, `ſ`, `ς`, `µ` and `ǅ`, among some 240 units,
// as they are. The runs are generated (scripts/make-upcase).
#pragma once

#include <cstddef>
#include <cstdint>

struct UpcaseRun {
  uint16_t first;
  uint16_t last;
  uint16_t step;  // 1, or 2 where lower and upper letters alternate
  int32_t delta;
};

extern const UpcaseRun UPCASE_RUNS[];
extern const size_t UPCASE_RUN_COUNT;

// The unit's upper case by the table; a surrogate is its own.
char16_t upcase_unit(char16_t unit);
