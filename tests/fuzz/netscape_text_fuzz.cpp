// Any profile file: no reader fails; a rewrite that keeps every cookie gives
// the text back (line ends aside), and one that drops every cookie keeps
// exactly the other lines.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "cleaners/browsers/netscape_text.h"

namespace {

// LF for every line end: a CR LF pair, an LF or a lone CR.
std::string WithLfLineEnds(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i] == '\r' ? '\n' : text[i];
  }
  return out;
}

// The lines that are no cookie lines, as the rewrite writes them, and the
// number of cookie lines.
std::string NonCookieLines(std::string_view original, size_t* cookies) {
  const std::string lines = WithLfLineEnds(original);
  std::string_view text = lines;
  std::string out;
  *cookies = 0;
  while (!text.empty()) {
    size_t lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    bool ended = lf != std::string_view::npos;
    text.remove_prefix(ended ? lf + 1 : text.size());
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
  if (!all.dropped.empty() || WithLfLineEnds(all.kept) != WithLfLineEnds(text)) {
    __builtin_trap();
  }
  CookieRewrite none = RewriteCookieText(text, [](const std::wstring&) { return false; });
  size_t cookies = 0;
  if (none.kept != NonCookieLines(text, &cookies) || none.dropped.size() != cookies) {
    __builtin_trap();
  }
  return 0;
}
