#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "htmlview/html_document.h"
#include "htmlview/html_element.h"
#include "tests/support/plugin_test_owner.h"

// A cleaner driven the way the main window drives it, with a page whose
// "DetailsArea" its views write into.
template <typename Cleaner>
class CleanerTest : public testing::Test {
 protected:
  PluginTestOwner::Notice Run(bool erase) { return owner_.Run(plugin_, cancel_.Get(), erase); }

  ElementRef Area() {
    document_->Load(L"<html><body><div id=DetailsArea></div></body></html>");
    return document_->getElementById(L"DetailsArea");
  }

  // The cells of each row of the table with that id.
  std::vector<std::vector<ElementRef>> TableCells(const wchar_t* table_id) {
    std::vector<std::vector<ElementRef>> rows;
    ElementRef table = document_->getElementById(table_id);
    if (!table) return rows;
    for (const ElementRef& row : table->get_rows()) rows.push_back(row->get_cells());
    return rows;
  }

  PluginTestOwner owner_;
  Cleaner plugin_{&owner_};
  ScopedHandle cancel_{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  RefPtr<IHTMLDocument> document_ = IHTMLDocument::Create();
};
