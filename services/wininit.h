#pragma once

#include <string>
#include <string_view>

// "WININIT.INI" as read in text mode, with a "nul = <path>" entry for
// `short_path` as the first line of its "[rename]" section. The header is the
// first line that is exactly "[rename]"; without one, the section is appended
// on a line of its own. The rest of the text is kept as it stands.
std::string AddWininitDeleteEntry(std::string_view text, std::string_view short_path);
