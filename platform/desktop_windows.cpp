// The desktop services that differ between the systems, on Windows: the tick count, the
// shell's "edit" verb, and paths in UTF-16 at their full names.

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <QDir>

#include "platform/environment.h"
#include "platform/qstring_conversion.h"

namespace tabulor {

std::int64_t DesktopEnvironment::tickCount() { return static_cast<std::int64_t>(GetTickCount64()); }

bool DesktopEnvironment::openWithEditor(const QString& path) {
  const std::wstring file = QDir::toNativeSeparators(path).toStdWString();
  // Values above 32 mean the editor was started.
  const auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, L"edit", file.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  return result > 32;
}

std::filesystem::path nativePath(const QString& path) {
  return std::filesystem::path(QDir::toNativeSeparators(path).toStdWString());
}

QString fullNamePath(const QString& path) {
  const std::wstring given = QDir::toNativeSeparators(path).toStdWString();
  const DWORD needed = GetLongPathNameW(given.c_str(), nullptr, 0);
  if (needed == 0) return path;
  std::wstring full(needed, L'\0');
  const DWORD length = GetLongPathNameW(given.c_str(), full.data(), needed);
  if (length == 0 || length >= needed) return path;
  full.resize(length);
  return QDir::fromNativeSeparators(QString::fromStdWString(full));
}

}  // namespace tabulor
