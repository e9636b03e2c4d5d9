#pragma once
// The install types by the names the command lines and the install record use, in the
// order the parameters page shows them.

#include <array>
#include <optional>
#include <string_view>

namespace zar {

inline constexpr std::array<std::string_view, 3> kInstallTypeNames = {"single", "client", "server"};

// The types one install is made for, in the order of kInstallTypeNames.
struct TInstallTypes {
  std::array<bool, 3> Chosen = {false, false, false};

  bool Any() const { return Chosen[0] || Chosen[1] || Chosen[2]; }
  bool Single() const { return Chosen[0]; }
  bool Client() const { return Chosen[1]; }
  bool Server() const { return Chosen[2]; }
};

// The index of a type by its name; none for a name no type has.
std::optional<size_t> InstallTypeIndex(std::string_view name);

}  // namespace zar
