#include "cleaners/browsers/netscape_text.h"

#include <unordered_map>

#include "htmlview/utf8.h"

namespace {

constexpr size_t kHistoryKeyLimit = 259;
constexpr size_t kFormKeyLimit = 1023;

// The key of UTF-8 bytes, or the empty key when it would be longer than the
// limit. No UTF-8 sequence gives more than one character per byte or fewer
// than one per three, so a long text needs no decoding.
std::wstring KeyOf(std::string_view bytes, size_t limit) {
  if (bytes.size() > 3 * limit) return {};
  std::wstring key = FromUtf8(bytes);
  if (key.size() > limit) key.clear();
  return key;
}

// Counts keys in a hash table and adds them to the ordered map once each, so
// that a long file costs no more per line than a short one.
class KeyCounts {
 public:
  explicit KeyCounts(CDomainMap& domains) : domains_(domains) {}
  ~KeyCounts() {
    for (auto& [key, count] : counts_) {
      auto [entry, inserted] = domains_.try_emplace(key);
      if (inserted) entry->second.name = key;
      entry->second.count += count;
    }
  }
  KeyCounts(const KeyCounts&) = delete;
  KeyCounts& operator=(const KeyCounts&) = delete;

  void Add(std::wstring key) { ++counts_[std::move(key)]; }

 private:
  CDomainMap& domains_;
  std::unordered_map<std::wstring, int32_t> counts_;
};

// The first occurrence of `ch` at or after `from`, remembered across calls
// whose `from` only grows, so that a text is searched for it once.
class NextOf {
 public:
  NextOf(std::string_view text, char ch) : text_(text), ch_(ch) {}
  size_t From(size_t from) {
    if (at_ == std::string_view::npos ? !searched_ : at_ < from) {
      at_ = text_.find(ch_, from);
      searched_ = true;
    }
    return at_ == std::string_view::npos ? text_.size() : at_;
  }
  bool Found(size_t from) { return From(from) < text_.size(); }

 private:
  std::string_view text_;
  char ch_;
  size_t at_ = std::string_view::npos;
  bool searched_ = false;
};

// Calls visit(line, ended) for each line: a line ends at CR LF, LF or a lone
// CR; `ended` is false for a last line without a line end.
template <typename Visit>
void ForEachLine(std::string_view bytes, Visit visit) {
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      visit(bytes.substr(start), false);
      return;
    }
    visit(bytes.substr(start, end - start), true);
    bool crlf = bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n';
    start = end + (crlf ? 2 : 1);
  }
}

bool IsCommentLine(std::string_view line) {
  return !line.empty() && (line[0] == '#' || line[0] == '\r');
}

}  // namespace

void CountHistoryHosts(std::string_view text, CDomainMap& domains) {
  KeyCounts counts(domains);
  for (std::string_view scheme : {"http://", "https://", "ftp://"}) {
    NextOf slash(text, '/');
    for (size_t at = text.find(scheme); at != std::string_view::npos;
         at = text.find(scheme, at + scheme.size())) {
      size_t host = at + scheme.size();
      counts.Add(KeyOf(text.substr(host, slash.From(host) - host), kHistoryKeyLimit));
    }
  }
}

std::optional<std::wstring> GetCookieLineKey(std::string_view line) {
  if (line.empty() || IsCommentLine(line)) return std::nullopt;
  size_t tab = line.find('\t');
  if (tab == std::string_view::npos) return std::nullopt;
  std::string_view key = line.substr(0, tab);
  if (key.starts_with('.')) {
    key.remove_prefix(1);
  } else if (key.starts_with("www.") || key.starts_with("ftp.")) {
    key.remove_prefix(4);
  }
  return FromUtf8(key);
}

void CountCookieLines(std::string_view bytes, CDomainMap& domains) {
  KeyCounts counts(domains);
  ForEachLine(bytes, [&](std::string_view line, bool) {
    if (std::optional<std::wstring> key = GetCookieLineKey(line)) counts.Add(std::move(*key));
  });
}

CookieRewrite RewriteCookieText(std::string_view bytes,
                                const std::function<bool(const std::wstring&)>& keep) {
  CookieRewrite rewrite;
  rewrite.kept.reserve(bytes.size() + bytes.size() / 16);
  ForEachLine(bytes, [&](std::string_view line, bool ended) {
    std::optional<std::wstring> key = GetCookieLineKey(line);
    if (key && !keep(*key)) {
      rewrite.dropped.push_back(std::move(*key));
      return;
    }
    rewrite.kept.append(line);
    if (ended) rewrite.kept.append("\r\n");
  });
  return rewrite;
}

std::optional<std::string> FindPrefValue(std::string_view text, std::string_view name) {
  size_t start = 0;
  while (start < text.size()) {
    size_t lf = text.find('\n', start);
    size_t end = lf == std::string_view::npos ? text.size() : lf + 1;
    std::string_view line = text.substr(start, end - start);
    start = end;
    if (IsCommentLine(line) || line.find(name) == std::string_view::npos) continue;
    size_t comma = line.find(',');
    size_t open = comma == std::string_view::npos ? comma : line.find('"', comma);
    if (open == std::string_view::npos) return std::nullopt;
    size_t close = line.find('"', open + 1);
    if (close == std::string_view::npos) close = line.size();
    return std::string(line.substr(open + 1, close - open - 1));
  }
  return std::nullopt;
}

bool IsProfileFileName(std::string_view value) {
  if (value.empty() || value.size() > 99 || value == "." || value == "..") return false;
  for (char ch : value) {
    if (ch == '\\' || ch == '/' || ch == ':' || static_cast<unsigned char>(ch) < 0x20) {
      return false;
    }
  }
  return true;
}

void CountSignonSites(std::string_view text, CDomainMap& domains) {
  KeyCounts counts(domains);
  constexpr std::string_view kStart = "http://";
  NextOf line_end(text, '\n');
  for (size_t at = text.find(kStart); at != std::string_view::npos;) {
    size_t key = at + kStart.size();
    if (text.substr(key).starts_with("www.")) key += 4;
    counts.Add(KeyOf(text.substr(key, line_end.From(key) - key), kFormKeyLimit));
    at = text.find(kStart, key);
  }
}

void CountFormDataSites(std::string_view text, CDomainMap& domains) {
  KeyCounts counts(domains);
  constexpr std::string_view kStart = "\nwww.";
  NextOf slash(text, '/');
  NextOf line_end(text, '\n');
  for (size_t at = text.find(kStart); at != std::string_view::npos;) {
    size_t key = at + kStart.size();
    size_t end = slash.Found(key) ? slash.From(key) : line_end.From(key);
    counts.Add(KeyOf(text.substr(key, end - key), kFormKeyLimit));
    at = text.find(kStart, key);
  }
}
