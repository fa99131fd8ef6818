#pragma once

#include <initializer_list>

#include "cleaners/system/recent_doc.h"
#include "engine/plugin.h"
#include "htmlview/html_fragment.h"

// What the recent-document cleaners share: their tables of documents, whose
// rows open the documents, and a click handler that takes nothing.
class CRecentDocPlugin : public CPlugin {
 public:
  using CPlugin::CPlugin;

  // The value no caller reads: these cleaners act on no click of their own.
  static constexpr int kClickIgnored = 4;
  int OnClick(const CString& command, ElementRef element) override;

  // One run of rows: its documents, the prefix of its rows' ids and the
  // result its report rows show.
  struct Section {
    const RecentDocList& docs;
    const wchar_t* idPrefix;
    const CString& result;
  };

 protected:
  // A page's fragments: the page, one row and the totals row.
  struct Page {
    CString page;
    CString row;
    CString total;
    // Writes the page with its rows and totals into the element.
    int Show(const ElementRef& element, const HtmlString& rows,
             std::initializer_list<Placeholder> totals) const;
  };
  Page LoadPage(const wchar_t* page, const wchar_t* row, const wchar_t* total) const;

  // The details page (ids in `id_placeholder`) or the report of the
  // sections, in order, each numbered from 1.
  int RenderDocDetails(ElementRef element, const wchar_t* id_placeholder,
                       std::initializer_list<Section> sections);
  int RenderDocReport(ElementRef element, std::initializer_list<Section> sections);

  // Opens the n-th document (from 1) of the list through the shell; tells
  // the user when that cannot be done.
  void OpenListedDoc(const RecentDocList& docs, int n) const;
};
