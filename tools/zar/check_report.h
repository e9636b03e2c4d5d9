#pragma once
// Printing the findings of the package check, shared by zar check and zar create.

#include <ostream>
#include <vector>

#include "package/package_check.h"

namespace zar {

struct TCheckTally {
  int Errors = 0;
  int Warnings = 0;
  int Notes = 0;
};

// One line per finding, "<level>: <where>: <text>", notes only when withNotes.
TCheckTally PrintFindings(std::ostream& out, const std::vector<TPackageFinding>& findings, bool withNotes);
// "1 error, 2 warnings, 0 notes".
std::string TallyText(const TCheckTally& tally);

}  // namespace zar
