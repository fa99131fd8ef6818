/*
 * Splits a node id into a page number and a slot, and keeps a bare element pointer there. Add,
 * Remove and Find reach the slot through PageOf, whose making form alone widens the run of pages:
 * with 10 page bits, id 2053 is slot 5 of page 2. The table holds no reference to its elements.
 */
#include "htmlview/html_node_table.h"

#include <iterator>

HtmlNodeTable::Page* HtmlNodeTable::PageOf(uint64_t id, bool make) {
  const uint64_t number = id >> kPageBits;
  if (pages_.empty() && make) first_page_ = number;
  if (number < first_page_) {
    if (!make) return nullptr;
    // Ids come in increasing order; an earlier one still finds its place.
    std::vector<std::unique_ptr<Page>> earlier(first_page_ - number);
    pages_.insert(pages_.begin(), std::make_move_iterator(earlier.begin()),
                  std::make_move_iterator(earlier.end()));
    first_page_ = number;
  }
  const uint64_t index = number - first_page_;
  if (index >= pages_.size()) {
    if (!make) return nullptr;
    pages_.resize(index + 1);
  }
  std::unique_ptr<Page>& page = pages_[index];
  if (!page && make) page = std::make_unique<Page>();
  return page.get();
}

const HtmlNodeTable::Page* HtmlNodeTable::PageOf(uint64_t id) const {
  const uint64_t number = id >> kPageBits;
  if (number < first_page_ || number - first_page_ >= pages_.size()) return nullptr;
  return pages_[number - first_page_].get();
}

void HtmlNodeTable::Add(uint64_t id, IHTMLElement* element) {
  Page* page = PageOf(id, true);
  IHTMLElement*& slot = page->slots[id & (kPageSize - 1)];
  // Counted only for an empty slot, so an id added twice still lets the page go after one Remove.
  if (!slot) ++page->live;
  slot = element;
}

void HtmlNodeTable::Remove(uint64_t id) {
  Page* page = PageOf(id, false);
  if (!page) return;
  IHTMLElement*& slot = page->slots[id & (kPageSize - 1)];
  if (!slot) return;
  slot = nullptr;
  // The entry stays behind as null, so the later pages keep their indexes.
  if (--page->live == 0) pages_[(id >> kPageBits) - first_page_].reset();
}

IHTMLElement* HtmlNodeTable::Find(uint64_t id) const {
  const Page* page = PageOf(id);
  return page ? page->slots[id & (kPageSize - 1)] : nullptr;
}
