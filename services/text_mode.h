#pragma once

#include <string>
#include <string_view>

// Text as a text-mode stream reads it: each CR LF pair becomes one LF.
std::string TextFromDisk(std::string_view bytes);

// Text as a text-mode stream writes it: each LF goes out as CR LF.
std::string TextToDisk(std::string_view text);
