#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The storage of the in-process documents. Their blocks (elements, child and
// attribute arrays, texts, the text of a page sent to the view) come from
// lists of freed blocks of the same size, which are kept for the next page
// instead of going back to the system heap: a page of many rows built again
// and again then reuses its memory instead of having it mapped and cleared
// anew, and the work of a page grows with its rows alone. Any thread; blocks
// over 64 MiB go to the heap.
namespace html_memory {

void* Allocate(std::size_t bytes);
void Free(void* block, std::size_t bytes) noexcept;

}  // namespace html_memory

template <typename T>
struct HtmlAllocator {
  using value_type = T;

  HtmlAllocator() = default;
  template <typename U>
  HtmlAllocator(const HtmlAllocator<U>&) {}

  T* allocate(std::size_t count) {
    return static_cast<T*>(html_memory::Allocate(count * sizeof(T)));
  }
  void deallocate(T* block, std::size_t count) noexcept {
    html_memory::Free(block, count * sizeof(T));
  }

  template <typename U>
  bool operator==(const HtmlAllocator<U>&) const {
    return true;
  }
};

// Text held in a document's tree.
using HtmlString = std::basic_string<wchar_t, std::char_traits<wchar_t>, HtmlAllocator<wchar_t>>;
