#include "platform/file_handle.h"

#include <algorithm>

#include "platform/win32_text.h"

#include <winternl.h>

// Exported by ntdll since the first Windows NT; winternl.h leaves it out.
extern "C" NTSTATUS NTAPI NtReadFile(HANDLE file, HANDLE event, PIO_APC_ROUTINE apc, PVOID apcContext,
                                     PIO_STATUS_BLOCK io, PVOID buffer, ULONG length, PLARGE_INTEGER offset,
                                     PULONG key);

namespace zar {

namespace {

HANDLE Native(TFileHandle::TNative native) { return reinterpret_cast<HANDLE>(native); }

// ReadFile and WriteFile count in DWORDs: larger requests go in pieces of this size.
constexpr int64_t kMaxPiece = 1 << 30;

// STATUS_END_OF_FILE, which only the driver kit's headers name.
constexpr NTSTATUS kEndOfFile = static_cast<NTSTATUS>(0xC0000011L);

}  // namespace

void TFileHandle::CloseQuietly(TNative native) noexcept {
  if (native != kInvalid) ::CloseHandle(Native(native));
}

void TFileHandle::Close(const std::string& path) {
  const TNative native = Release();
  if (native == kInvalid) return;
  if (!::CloseHandle(Native(native))) throw win32::Win32Error(TFileAction::WriteFile, path, ::GetLastError());
}

void TFileHandle::WriteAll(std::string_view bytes, const std::string& path) {
  while (!bytes.empty()) {
    const auto piece = static_cast<DWORD>(std::min<int64_t>(static_cast<int64_t>(bytes.size()), kMaxPiece));
    DWORD written = 0;
    if (!::WriteFile(Native(native_), bytes.data(), piece, &written, nullptr))
      throw win32::Win32Error(TFileAction::WriteFile, path, ::GetLastError());
    if (written == 0) throw win32::Win32Error(TFileAction::WriteFile, path, ERROR_WRITE_FAULT);
    bytes.remove_prefix(written);
  }
}

int64_t TFileHandle::ReadSome(int64_t offset, void* buffer, int64_t count, const std::string& path) const {
  // The offset travels with each request, so reads from several threads never race over a
  // shared file position. Asked of the system directly: ReadFile with an OVERLAPPED would
  // also post to a completion port, a server round trip per read under Wine although no
  // port is ever attached.
  LARGE_INTEGER at;
  at.QuadPart = offset;
  IO_STATUS_BLOCK io{};
  const NTSTATUS status = ::NtReadFile(Native(native_), nullptr, nullptr, nullptr, &io, buffer,
                                       static_cast<ULONG>(std::min(count, kMaxPiece)), &at, nullptr);
  if (status == kEndOfFile) return 0;
  if (!NT_SUCCESS(status)) throw win32::Win32Error(TFileAction::ReadFile, path, ::RtlNtStatusToDosError(status));
  return static_cast<int64_t>(io.Information);
}

void TFileHandle::Sync(const std::string& path) {
  if (!::FlushFileBuffers(Native(native_))) throw win32::Win32Error(TFileAction::WriteFile, path, ::GetLastError());
}

}  // namespace zar
