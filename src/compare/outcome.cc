/*
 * Keeps one row per Outcome and finds a code's row by a linear search through the table. A code
 * with no row gives nullptr, which report_outcome treats as an internal error and the progress
 * counts skip.
 */
#include "compare/outcome.h"

namespace {

// The lookup does not depend on the rows' order, but if a code appeared twice only its first row
// would ever be found.
const OutcomeRow OUTCOMES[] = {
    {OUTCOME_SAME, "OK", NAMES_NO_PATH, false, false, 0, TALLY_MATCHED},
    {OUTCOME_CONTENT_DIFF, "ERROR", NAMES_NO_PATH, true, false, LISTED_AS_DIFFERING, TALLY_DIFFERED},
    {OUTCOME_SIZE_DIFF, "SIZE DIFF", NAMES_NO_PATH, true, false, LISTED_AS_DIFFERING, TALLY_DIFFERED},
    {OUTCOME_SAME_FILE, "SAME FILE", NAMES_NO_PATH, true, false, LISTED_AS_DIFFERING, TALLY_SAME_FILE},
    {OUTCOME_TIME_DIFF, "DATE/TIME DIFF", NAMES_NO_PATH, true, false, LISTED_AS_DIFFERING, TALLY_DIFFERED},
    {OUTCOME_SOURCE_MISSING, "NOT FOUND", NAMES_SOURCE, true, true, 0, TALLY_UNREADABLE},
    {OUTCOME_DEST_MISSING, "NOT FOUND", NAMES_DEST, true, false, LISTED_AS_MISSING, TALLY_MISSING},
    {OUTCOME_READ_ERROR, "FILE READ ERROR", NAMES_NO_PATH, false, true, 0, TALLY_UNREADABLE},
};

}  // namespace

const OutcomeRow* outcome_row(Outcome outcome) {
  for (const OutcomeRow& row : OUTCOMES) {
    if (row.outcome == outcome) return &row;
  }
  return nullptr;
}
