#pragma once

#include <optional>
#include <string>
#include <string_view>

// A name as the lists hold it, whether typed or downloaded: an international
// name in the ASCII form browsers store (IdnToAscii), in lower case; nothing
// when it is no domain name.
std::optional<std::wstring> ToListDomain(std::wstring_view name);
