/*
 * Checks how addresses are reduced to the domain key they are listed under. GetDomain picks its
 * cutting rule by the scheme, and the cache, history and cookie functions differ in which part of
 * an entry they examine. Tables pair each address with its exact key, including the fixed keys
 * "system" and "Unknown Domain" and the empty key.
 */
#include "cleaners/browsers/domain_key.h"

#include <gtest/gtest.h>

namespace {

struct KeyCase {
  const wchar_t* url;
  const wchar_t* key;
};

TEST(GetDomain, SchemesAndPrefixes) {
  const KeyCase cases[] = {
      // No scheme.
      {L"", L"Unknown Domain"},
      {L"example.com/page", L"Unknown Domain"},
      // http and https: one "www." right after the two slashes goes.
      {L"http://www.example.com/a/b", L"example.com"},
      {L"http://example.com/a", L"example.com"},
      {L"http://example.com", L"example.com"},
      {L"https://www.example.com/", L"example.com"},
      {L"http://www.www.example.com/", L"www.example.com"},
      {L"http://wwwexample.com/", L"wwwexample.com"},
      {L"http://ftp.example.com/", L"ftp.example.com"},
      {L"https://www.", L""},
      {L"http:xxwww.example.com/", L"example.com"},
      {L"http:ab/c", L""},
      // Port, user information and query stay; case stays.
      {L"http://example.com:8080/x", L"example.com:8080"},
      {L"http://user:pw@Example.COM/x", L"user:pw@Example.COM"},
      {L"http://example.com?q=1", L"example.com?q=1"},
      // ftp drops "ftp." only.
      {L"ftp://ftp.example.com/pub", L"example.com"},
      {L"ftp://www.example.com/pub", L"www.example.com"},
      // file: every leading slash goes.
      {L"file:///C:/dir/file.htm", L"C:"},
      {L"file://server/share/file.htm", L"server"},
      {L"file:////server/share", L"server"},
      {L"file:C:/x", L"C:"},
      {L"file:", L""},
      {L"file:///", L""},
      // Other schemes, upper-case and longer schemes.
      {L"mailto:someone@example.com", L"system"},
      {L"javascript:void(0)", L"system"},
      {L"res://ieframe.dll/x", L"system"},
      {L"about:blank", L"system"},
      {L"HTTP://example.com/", L"system"},
      {L"httpx://example.com/", L"system"},
      {L"ftps://example.com/", L"system"},
      {L":nothing", L"system"},
      // Too short for a host.
      {L"http:", L""},
      {L"http:/", L""},
      {L"https:", L""},
      {L"ftp:/", L""},
      {L"http://", L""},
  };
  for (const KeyCase& c : cases) EXPECT_EQ(GetDomain(c.url), c.key) << c.url;
}

struct KindCase {
  // The three functions share this signature, so one table can run them all and show their
  // differences side by side.
  std::wstring (*key_of)(const std::wstring&);
  const wchar_t* url;
  const wchar_t* key;
};

TEST(PerKindKeys, CacheWholeUrlHistoryAfterTheAtCookieHostAfterTheAt) {
  const KindCase cases[] = {
      {&GetCacheUrlDomain, L"http://www.example.com/img.png", L"example.com"},
      {&GetCacheUrlDomain, L"Visited: user@http://example.com/", L"system"},
      {&GetCacheUrlDomain, L"no colon", L"Unknown Domain"},
      {&GetHistoryUrlDomain, L"Visited: user@http://www.example.com/page", L"example.com"},
      {&GetHistoryUrlDomain, L"Visited: user@https://a.example.org/x@y", L"a.example.org"},
      {&GetHistoryUrlDomain, L"Visited: user@file:///C:/doc.htm", L"C:"},
      {&GetHistoryUrlDomain, L"http://www.example.com/no-at", L"example.com"},
      {&GetHistoryUrlDomain, L"Visited: user@", L"Unknown Domain"},
      {&GetHistoryUrlDomain, L"", L"Unknown Domain"},
      {&GetCookieUrlDomain, L"Cookie:user@www.example.com/", L"example.com"},
      {&GetCookieUrlDomain, L"Cookie:user@example.com/path/x", L"example.com"},
      {&GetCookieUrlDomain, L"Cookie:user@sub.www.example.com/", L"sub.www.example.com"},
      {&GetCookieUrlDomain, L"Cookie:user@example.com", L"example.com"},
      {&GetCookieUrlDomain, L"www.example.com/no-at", L"example.com"},
      {&GetCookieUrlDomain, L"Cookie:user@", L""},
      {&GetCookieUrlDomain, L"Cookie:user@www.", L""},
      {&GetCookieUrlDomain, L"", L""},
  };
  for (const KindCase& c : cases) EXPECT_EQ(c.key_of(c.url), c.key) << c.url;
}

}  // namespace
