// Any profile file: no reader fails; a rewrite that keeps every cookie gives
// the text back (line ends aside), and one that drops every cookie keeps
// exactly the other lines.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "cleaners/browsers/netscape_text.h"

namespace {

// LF for every CR LF pair.
std::string WithoutCrBeforeLf(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  }
  return out;
}

// The lines that are no cookie lines, as the rewrite writes them, and the
// number of cookie lines.
std::string NonCookieLines(std::string_view text, size_t* cookies) {
  std::string out;
  *cookies = 0;
  while (!text.empty()) {
    size_t lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    bool ended = lf != std::string_view::npos;
    text.remove_prefix(ended ? lf + 1 : text.size());
    if (ended && line.ends_with('\r')) line.remove_suffix(1);
    if (GetCookieLineKey(line)) {
      ++*cookies;
    } else {
      out.append(line).append(ended ? "\r\n" : "");
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  CDomainMap domains;
  CountHistoryHosts(text, domains);
  CountCookieLines(text, domains);
  CountSignonSites(text, domains);
  CountFormDataSites(text, domains);
  for (std::string_view name : {"signon.SignonFileName", "wallet.SchemaValueFileName", ""}) {
    if (std::optional<std::string> value = FindPrefValue(text, name)) {
      if (IsProfileFileName(*value) &&
          (value->size() > 99 || value->find('\\') != std::string::npos)) {
        __builtin_trap();
      }
    }
  }

  CookieRewrite all = RewriteCookieText(text, [](const std::wstring&) { return true; });
  if (!all.dropped.empty() || WithoutCrBeforeLf(all.kept) != WithoutCrBeforeLf(text)) {
    __builtin_trap();
  }
  CookieRewrite none = RewriteCookieText(text, [](const std::wstring&) { return false; });
  size_t cookies = 0;
  if (none.kept != NonCookieLines(text, &cookies) || none.dropped.size() != cookies) {
    __builtin_trap();
  }
  return 0;
}
