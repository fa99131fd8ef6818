#include "engine/plugin_messages.h"

namespace {

template <typename Payload>
bool PostPayload(HWND window, UINT message, std::unique_ptr<Payload> payload, LPARAM l_param) {
  if (!window || !PostMessageW(window, message, reinterpret_cast<WPARAM>(payload.get()), l_param)) {
    return false;
  }
  payload.release();  // the receiver frees it
  return true;
}

}  // namespace

bool PostDoneNotice(HWND window, UINT message, const CString& plugin_id, int result) {
  return PostPayload(window, message, std::make_unique<CString>(plugin_id), result);
}

bool PostProgressNotice(HWND window, const CString& plugin_id, int step, int step_count,
                        const std::wstring& text) {
  auto payload =
      std::make_unique<ProgressMessage>(ProgressMessage{plugin_id, text, step, step_count});
  return PostPayload(window, kProgressMessage, std::move(payload), 0);
}

std::unique_ptr<CString> TakeDoneNoticeId(WPARAM w_param) {
  return std::unique_ptr<CString>(reinterpret_cast<CString*>(w_param));
}

std::unique_ptr<ProgressMessage> TakeProgressNotice(WPARAM w_param) {
  return std::unique_ptr<ProgressMessage>(reinterpret_cast<ProgressMessage*>(w_param));
}
