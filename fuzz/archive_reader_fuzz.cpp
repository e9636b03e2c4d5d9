// libFuzzer harness: opens a reader on arbitrary bytes and extracts every entry. Any
// failure must be a zar::Exception; a crash, a hang or a large allocation is a finding.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "formats/archive_reader.h"
#include "platform/errors.h"
#include "formats/memory_stream.h"

namespace {

// Entries may all point at the same compressed bytes, so the work of one input grows
// with entries × size; past this many extractions the input tells us nothing new.
constexpr int32_t kMaxExtractions = 256;

void ReadAll(std::string_view bytes, bool suppressErrors) {
  zar::TMemoryStream in(bytes);
  zar::TArchiveReader reader;
  if (suppressErrors) {
    // Going on after every archive error reaches the paths behind the checks: a table
    // parsed from whatever follows a bad signature, entries that fail their digest.
    reader.OnArchiveError = [](zar::TArchiveReader&, int32_t& code, const std::string&) { code = 0; };
  }
  int64_t lastDone = 0;
  reader.OnExtractProgress = [&lastDone](zar::TArchiveReader&, int64_t total, int64_t done) {
    if (done < lastDone || done > total) __builtin_trap();
    lastDone = done;
  };
  try {
    reader.SetInStream(&in);
  } catch (const zar::Exception&) {
    return;
  }
  zar::TMemoryStream out;
  for (int32_t i = 0; i < reader.Count() && i < kMaxExtractions; ++i) {
    lastDone = 0;
    try {
      reader.ExtractToStream(i, i % 2 == 0 ? &out : nullptr);
    } catch (const zar::Exception&) {
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ReadAll(bytes, false);
  ReadAll(bytes, true);
  return 0;
}
