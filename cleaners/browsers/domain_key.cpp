/*
 * Derives the key under which a URL's traces are grouped. Cache URLs go to GetDomain as they are,
 * and history URLs after the part up to the first '@' is cut off. Cookie names carry no scheme, so
 * they are cut directly at '@' and at the first slash.
 */
#include "cleaners/browsers/domain_key.h"

#include <string_view>

namespace {

constexpr wchar_t kUnknownDomain[] = L"Unknown Domain";
constexpr wchar_t kSystemDomain[] = L"system";

// After the two slashes; one prefix standing right there is skipped.
size_t HostAfterSlashes(std::wstring_view rest, std::wstring_view prefix) {
  if (rest.size() >= 2 + prefix.size() && rest.substr(2, prefix.size()) == prefix) {
    return 2 + prefix.size();
  }
  return 2;
}

std::wstring_view AfterFirstAt(std::wstring_view url) {
  size_t at = url.find(L'@');
  return at == std::wstring_view::npos ? url : url.substr(at + 1);
}

}  // namespace

std::wstring GetDomain(const std::wstring& url) {
  size_t colon = url.find(L':');
  if (colon == std::wstring::npos) return kUnknownDomain;
  std::wstring_view scheme = std::wstring_view(url).substr(0, colon);
  std::wstring_view rest = std::wstring_view(url).substr(colon + 1);
  size_t host;
  if (scheme == L"http" || scheme == L"https") {
    host = HostAfterSlashes(rest, L"www.");
  } else if (scheme == L"ftp") {
    host = HostAfterSlashes(rest, L"ftp.");
  } else if (scheme == L"file") {
    host = rest.find_first_not_of(L'/');
  } else {
    return kSystemDomain;
  }
  // "http:" or "http:/" has no host at all.
  if (host == std::wstring_view::npos || host >= rest.size()) return std::wstring();
  size_t end = rest.find(L'/', host);
  return std::wstring(rest.substr(host, end == std::wstring_view::npos ? end : end - host));
}

std::wstring GetCacheUrlDomain(const std::wstring& url) { return GetDomain(url); }

std::wstring GetHistoryUrlDomain(const std::wstring& url) {
  return GetDomain(std::wstring(AfterFirstAt(url)));
}

std::wstring GetCookieUrlDomain(const std::wstring& url) {
  std::wstring_view host = AfterFirstAt(url);
  // Without a slash, find gives npos and the whole text is kept.
  host = host.substr(0, host.find(L'/'));
  if (host.substr(0, 4) == L"www.") host.remove_prefix(4);
  return std::wstring(host);
}
