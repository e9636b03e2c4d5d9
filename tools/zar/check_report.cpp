/*
 * Prints package findings line by line, counts them by level, and words the counts as a tally.
 */
#include "check_report.h"

#include <string>

#include "printable.h"

namespace zar {

namespace {

// Adds an s for every count but one, so 0 gives "0 notes" and 1 gives "1 note".
std::string Count(int n, const char* word) { return std::to_string(n) + " " + word + (n == 1 ? "" : "s"); }

}  // namespace

TCheckTally PrintFindings(std::ostream& out, const std::vector<TPackageFinding>& findings, bool withNotes) {
  TCheckTally tally;
  for (const TPackageFinding& finding : findings) {
    switch (finding.Level) {
      case EFindingLevel::Error: ++tally.Errors; break;
      case EFindingLevel::Warning: ++tally.Warnings; break;
      case EFindingLevel::Note: ++tally.Notes; break;
    }
    // Notes are counted before this skip, so the tally includes notes even when they are not
    // printed.
    if (finding.Level == EFindingLevel::Note && !withNotes) continue;
    out << FindingLevelName(finding.Level) << ": " << PrintableText(finding.Where) << ": "
        << PrintableText(finding.Text) << '\n';
  }
  return tally;
}

std::string TallyText(const TCheckTally& tally) {
  return Count(tally.Errors, "error") + ", " + Count(tally.Warnings, "warning") + ", " + Count(tally.Notes, "note");
}

}  // namespace zar
