#include "platform/file_rights.h"

#include <windows.h>
#include <aclapi.h>

#include <vector>

#include "platform/win32_text.h"

namespace zar {

namespace {

// Frees what GetSecurityInfo allocated.
class TLocalMemory {
 public:
  TLocalMemory() = default;
  ~TLocalMemory() {
    if (memory_ != nullptr) ::LocalFree(memory_);
  }
  TLocalMemory(const TLocalMemory&) = delete;
  TLocalMemory& operator=(const TLocalMemory&) = delete;
  PSECURITY_DESCRIPTOR* Put() { return &memory_; }

 private:
  PSECURITY_DESCRIPTOR memory_ = nullptr;
};

// The SID that the process's token gives as owner to what it creates: the user, or the
// Administrators group for an elevated administrator.
std::vector<BYTE> OwnSid() {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
  DWORD size = 0;
  ::GetTokenInformation(token, TokenOwner, nullptr, 0, &size);
  std::vector<BYTE> owner(size);
  const bool got = size != 0 && ::GetTokenInformation(token, TokenOwner, owner.data(), size, &size);
  ::CloseHandle(token);
  if (!got) return {};
  const PSID sid = reinterpret_cast<TOKEN_OWNER*>(owner.data())->Owner;
  std::vector<BYTE> copy(::GetLengthSid(sid));
  if (!::CopySid(static_cast<DWORD>(copy.size()), copy.data(), sid)) return {};
  return copy;
}

}  // namespace

TFileRights RightsOf(TFileHandle::TNative native, const std::string& path) {
  const HANDLE handle = reinterpret_cast<HANDLE>(native);
  TFileRights rights;
  PSID owner = nullptr;
  TLocalMemory descriptor;
  DWORD status = ::GetSecurityInfo(handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                                   nullptr, descriptor.Put());
  if (status == ERROR_ACCESS_DENIED) {
    // A folder is held without the right to read its security: the same object is opened
    // again with it, through the handle, never by its path.
    const HANDLE again = ::ReOpenFile(handle, READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      FILE_FLAG_BACKUP_SEMANTICS);
    if (again == INVALID_HANDLE_VALUE) throw win32::Win32Error(TFileAction::ReadFile, path, ::GetLastError());
    const TFileHandle owned(reinterpret_cast<TFileHandle::TNative>(again));
    status = ::GetSecurityInfo(again, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                               descriptor.Put());
  }
  if (status != ERROR_SUCCESS) throw win32::Win32Error(TFileAction::ReadFile, path, status);
  std::vector<BYTE> own = OwnSid();
  rights.OwnedByMe = owner != nullptr && !own.empty() && ::EqualSid(owner, own.data());
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(handle, &info)) throw win32::Win32Error(TFileAction::ReadFile, path, ::GetLastError());
  rights.Names = info.nNumberOfLinks;
  return rights;
}

}  // namespace zar
