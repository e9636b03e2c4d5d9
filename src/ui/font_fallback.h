#pragma once
// The layout asks for the Windows fonts "宋体" and "隶书". Where they are missing, Qt is
// told which installed CJK fonts stand in for them, so that no text shows as empty boxes.

namespace zar {

inline constexpr char kSongFamily[] = "宋体";
inline constexpr char kLishuFamily[] = "隶书";

// Registers the stand-ins; call before the first widget is built. Safe to call again.
void InstallFontFallbacks();

}  // namespace zar
