#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class IHTMLElement;

// The live elements of one document by node id. Ids are handed out in
// increasing order and never reused, by all documents together, so the table
// is a run of fixed pages indexed by the id itself from the document's first
// page on: elements made together sit together, and a page goes away once
// every element of it has.
class HtmlNodeTable {
 public:
  void Add(uint64_t id, IHTMLElement* element);
  void Remove(uint64_t id);
  IHTMLElement* Find(uint64_t id) const;  // null when absent

  template <typename Visit>
  void ForEach(Visit visit) const {
    for (const std::unique_ptr<Page>& page : pages_) {
      if (!page) continue;
      for (IHTMLElement* element : page->slots) {
        if (element) visit(*element);
      }
    }
  }

 private:
  static constexpr unsigned kPageBits = 10;
  static constexpr uint64_t kPageSize = uint64_t{1} << kPageBits;

  struct Page {
    IHTMLElement* slots[kPageSize] = {};
    uint32_t live = 0;
  };

  // The page that holds `id`, made when `make`; null when absent.
  Page* PageOf(uint64_t id, bool make);
  const Page* PageOf(uint64_t id) const;

  uint64_t first_page_ = 0;  // the page number of pages_[0]
  std::vector<std::unique_ptr<Page>> pages_;
};
