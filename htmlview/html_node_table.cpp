#include "htmlview/html_node_table.h"

void HtmlNodeTable::Add(uint64_t id, IHTMLElement* element) {
  const uint64_t index = id >> kPageBits;
  if (index >= pages_.size()) pages_.resize(index + 1);
  std::unique_ptr<Page>& page = pages_[index];
  if (!page) page = std::make_unique<Page>();
  IHTMLElement*& slot = page->slots[id & (kPageSize - 1)];
  if (!slot) ++page->live;
  slot = element;
}

void HtmlNodeTable::Remove(uint64_t id) {
  const uint64_t index = id >> kPageBits;
  if (index >= pages_.size() || !pages_[index]) return;
  std::unique_ptr<Page>& page = pages_[index];
  IHTMLElement*& slot = page->slots[id & (kPageSize - 1)];
  if (!slot) return;
  slot = nullptr;
  if (--page->live == 0) page.reset();
}

IHTMLElement* HtmlNodeTable::Find(uint64_t id) const {
  const uint64_t index = id >> kPageBits;
  if (index >= pages_.size() || !pages_[index]) return nullptr;
  return pages_[index]->slots[id & (kPageSize - 1)];
}
