#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>

// The open connections of the view server, by id in the order they came, and
// which of them have shown the session cookie. Holds at most `capacity`: a
// newcomer takes the place of the oldest connection that has not shown it.
class ViewConnections {
 public:
  explicit ViewConnections(size_t capacity) : capacity_(capacity) {}

  struct Admission {
    uint64_t id = 0;                  // 0: refused, every place is held by the cookie's holder
    std::optional<uint64_t> evicted;  // the connection to close for it
  };
  Admission Admit();
  void Authenticate(uint64_t id);
  void Remove(uint64_t id);
  size_t size() const { return unauthenticated_.size() + authenticated_.size(); }

 private:
  size_t capacity_;
  uint64_t next_id_ = 1;
  std::set<uint64_t> unauthenticated_;
  std::set<uint64_t> authenticated_;
};
