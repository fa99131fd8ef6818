/*
 * Holds one process-wide callback, built on first use, and calls it only when one is set.
 */
#include "services/tree_erase_hook.h"

#include <utility>

namespace {

TreeEraseHook& Hook() {
  static TreeEraseHook hook;
  return hook;
}

}  // namespace

void SetTreeEraseHook(TreeEraseHook hook) { Hook() = std::move(hook); }

void RunTreeEraseHook(TreeErasePoint point, const CString& folder) {
  if (Hook()) Hook()(point, folder);
}
