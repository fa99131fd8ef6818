// Setting a table of N rows as inner HTML and serializing it; the time per
// 1,000 rows should not grow with N.
#include <benchmark/benchmark.h>

#include <string>

#include "htmlview/html_document.h"

namespace {

// Rows differ in the numbers in `cid`, the host and the third cell, so the text grows almost
// evenly with the row count.
CString DetailsTable(int rows) {
  std::wstring html = L"<table id=\"rows\">";
  for (int i = 1; i <= rows; ++i) {
    std::wstring n = std::to_wstring(i);
    html += L"<tr><td><input type=\"checkbox\" id=\"control\" cid=\"cbw" + n +
            L"\" pluginid=\"IECookies\" checked></td><td>www.domain" + n +
            L".example.com</td><td>" + n +
            L"</td><td>1.23 MB</td><td>2004-05-06 07:08</td>"
            L"<td><span class=\"icon\">&#10003;</span></td></tr>";
  }
  return CString(html + L"</table>");
}

void SetInnerHtmlAndSerialize(benchmark::State& state) {
  int rows = static_cast<int>(state.range(0));
  CString html = DetailsTable(rows);
  RefPtr<IHTMLDocument> document = IHTMLDocument::Create();
  RefPtr<IHTMLElement> body = document->get_body();
  // The document is made once outside the timed loop; from the second iteration on, put_innerHTML
  // also replaces the table set before.
  for (auto _ : state) {
    body->put_innerHTML(html);
    benchmark::DoNotOptimize(SerializeInnerHtml(*body, true));
  }
  // The inverted rate is seconds per 1,000 rows: with 10,000 rows the counter is 10, and an
  // iteration of 50 ms gives 0.005.
  state.counters["per_1000_rows"] = benchmark::Counter(
      rows / 1000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(SetInnerHtmlAndSerialize)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
