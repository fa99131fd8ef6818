#pragma once

#include <string>

// Writes `size` bytes to the file, making the folders it is in; false on
// failure.
bool WriteFixtureFile(const std::wstring& path, size_t size);
