// Stands in for libFuzzer in ordinary builds: hands every file under the folders named on
// the command line to the harness once, so that the seeds and every crash input kept in
// fuzz/regressions/ run as a test under the sanitizers. A folder that does not exist holds
// no inputs (a harness may have no regressions yet); a run that finds no input at all
// fails, because then the folders were named wrongly.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::vector<std::filesystem::path> InputsUnder(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> inputs;
  if (!std::filesystem::is_directory(folder)) return inputs;
  for (const auto& item : std::filesystem::recursive_directory_iterator(folder)) {
    // README files explain a folder; they are no inputs.
    if (item.is_regular_file() && !item.path().filename().string().starts_with("README")) inputs.push_back(item.path());
  }
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

// The input in a buffer of exactly its size, so that the sanitizers see a read past its end.
void Replay(const std::filesystem::path& input) {
  std::ifstream in(input, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (!in.good() && !in.eof()) throw std::runtime_error("cannot read " + input.string());
  const auto buffer = std::make_unique<uint8_t[]>(bytes.size());
  std::copy(bytes.begin(), bytes.end(), buffer.get());
  LLVMFuzzerTestOneInput(buffer.get(), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
  size_t replayed = 0;
  try {
    for (int i = 1; i < argc; ++i) {
      for (const std::filesystem::path& input : InputsUnder(argv[i])) {
        // Named before it runs: a crash report then ends right below its input's name.
        std::cout << "replay " << input.string() << std::endl;
        Replay(input);
        ++replayed;
      }
    }
  } catch (const std::exception& error) {
    std::cerr << error.what() << "\n";
    return 1;
  }
  if (replayed == 0) {
    std::cerr << "no inputs found\n";
    return 1;
  }
  std::cout << replayed << " inputs replayed\n";
  return 0;
}
