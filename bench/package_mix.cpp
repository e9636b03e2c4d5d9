#include "package_mix.h"

#include <array>
#include <random>

namespace zar::bench {

namespace {

constexpr size_t kKiB = 1024;
constexpr size_t kMiB = 1024 * kKiB;

// Raw engine output only: std distributions differ between standard libraries, and
// the package must be the same everywhere.
class TRandom {
 public:
  explicit TRandom(uint64_t seed) : engine_(seed) {}
  uint64_t Next() { return engine_(); }
  size_t Below(size_t n) { return static_cast<size_t>(engine_() % n); }
  // Small values far more often than large ones, as word and opcode frequencies go.
  size_t Skewed(size_t n) { return Below(n) * Below(n) / n; }

 private:
  std::mt19937_64 engine_;
};

std::vector<std::string> MakeWords(TRandom& random) {
  static const std::array<const char*, 24> kSyllables = {"in", "st", "al", "er", "on", "re", "ti", "an",
                                                         "co", "de", "ta", "se", "pro", "ment", "ex", "ul",
                                                         "ver", "sys", "tem", "file", "set", "up", "dir", "ion"};
  std::vector<std::string> words;
  for (int i = 0; i < 3000; ++i) {
    std::string word;
    const size_t syllables = 1 + random.Below(4);
    for (size_t s = 0; s < syllables; ++s) word += kSyllables[random.Below(kSyllables.size())];
    words.push_back(std::move(word));
  }
  return words;
}

std::string MakeText(TRandom& random, const std::vector<std::string>& words, size_t size) {
  std::string text;
  text.reserve(size + 128);
  while (text.size() < size) {
    const size_t indent = random.Below(4) == 0 ? 2 * (1 + random.Below(4)) : 0;
    std::string line(indent, ' ');
    const size_t length = 30 + random.Below(70);
    while (line.size() < length) {
      line += words[random.Skewed(words.size())];
      const size_t mark = random.Below(20);
      line += mark == 0 ? ", " : mark == 1 ? " = " : mark == 2 ? std::to_string(random.Below(10000)) + " " : " ";
    }
    text += line;
    text += "\r\n";
  }
  text.resize(size);
  return text;
}

// Code with a skewed opcode set and small operands, tables of growing addresses, and
// string tables: about as compressible as real executables.
std::string MakeBinary(TRandom& random, const std::vector<std::string>& words, size_t size) {
  std::string bin;
  bin.reserve(size + 256);
  uint32_t address = 0x401000;
  while (bin.size() < size) {
    const size_t kind = random.Below(10);
    if (kind < 7) {
      for (int i = 0; i < 64; ++i) {
        bin.push_back(static_cast<char>(0x40 + random.Skewed(96)));
        const size_t operands = random.Below(5);
        for (size_t k = 0; k < operands; ++k)
          bin.push_back(static_cast<char>(random.Below(3) == 0 ? random.Below(256) : random.Skewed(16)));
      }
    } else if (kind < 9) {
      for (int i = 0; i < 32; ++i) {
        address += static_cast<uint32_t>(4 + 4 * random.Skewed(64));
        for (int b = 0; b < 4; ++b) bin.push_back(static_cast<char>(address >> (8 * b)));
      }
    } else {
      for (int i = 0; i < 16; ++i) {
        bin += words[random.Skewed(words.size())];
        bin.push_back('\0');
      }
    }
  }
  bin.resize(size);
  return bin;
}

// Deflate cannot shrink it: pictures, media and nested archives in a package.
std::string MakeCompressed(TRandom& random, size_t size) {
  std::string data(size, '\0');
  for (size_t i = 0; i + 8 <= size; i += 8) {
    const uint64_t v = random.Next();
    for (int b = 0; b < 8; ++b) data[i + static_cast<size_t>(b)] = static_cast<char>(v >> (8 * b));
  }
  return data;
}

}  // namespace

std::vector<TPackageFile> MakePackageMix() {
  TRandom random(20240611);
  const std::vector<std::string> words = MakeWords(random);
  std::vector<TPackageFile> files;
  const auto add = [&files](std::string name, std::string content) {
    files.push_back({std::move(name), std::move(content)});
  };
  // About 40 MB of text in many files, most small, a few large logs and manuals.
  for (int i = 0; i < 360; ++i) add("doc\\text" + std::to_string(i) + ".txt", MakeText(random, words, 4 * kKiB + random.Below(120 * kKiB)));
  for (int i = 0; i < 6; ++i) add("doc\\manual" + std::to_string(i) + ".txt", MakeText(random, words, 3 * kMiB + random.Below(kMiB)));
  // About 35 MB of program files: libraries of all sizes and two big executables.
  for (int i = 0; i < 40; ++i) add("bin\\lib" + std::to_string(i) + ".dll", MakeBinary(random, words, 64 * kKiB + random.Below(700 * kKiB)));
  for (int i = 0; i < 2; ++i) add("bin\\app" + std::to_string(i) + ".exe", MakeBinary(random, words, 8 * kMiB + random.Below(2 * kMiB)));
  // About 25 MB that is compressed already.
  for (int i = 0; i < 30; ++i) add("media\\image" + std::to_string(i) + ".jpg", MakeCompressed(random, 20 * kKiB + random.Below(400 * kKiB)));
  for (int i = 0; i < 3; ++i) add("media\\data" + std::to_string(i) + ".zip", MakeCompressed(random, 5 * kMiB + random.Below(kMiB)));
  return files;
}

}  // namespace zar::bench
