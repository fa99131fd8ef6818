#pragma once

#include <windows.h>

#include "framework/cstring.h"

// Opens a file, a program or an address through the shell with the verb
// "open" and SW_SHOW. True when the shell says it did.
bool ShellOpen(HWND owner, const CString& file, const CString& parameters,
               const CString& directory);

// Opens a document only when it is an absolute path (drive or UNC) of an
// existing regular file; false when it was not handed to the shell or the
// shell could not open it.
bool OpenDocumentFile(HWND owner, const CString& path);

// True for a path "X:\..." or "\\server\share...", never a device path.
bool IsAbsoluteFilePath(const CString& path);

// Where shell opens go: tests record them. Null restores the shell.
using ShellOpenHandler = bool (*)(HWND owner, const CString& file, const CString& parameters,
                                  const CString& directory);
void SetShellOpenHandler(ShellOpenHandler handler);
