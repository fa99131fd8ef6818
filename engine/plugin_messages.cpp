/*
 * Passes heap payloads from worker threads to a window through posted messages. A post records the
 * payload's address and type before handing the address to the queue; taking it looks up that
 * record, removes it and wraps the pointer for the caller. Since the record goes with the first
 * take, a repeated wParam yields null instead of a second delete.
 */
#include "engine/plugin_messages.h"

#include <mutex>
#include <typeinfo>
#include <unordered_map>

namespace {

// The payloads posted and not yet taken, with their types. The notices reach
// a window that any process can send messages to: only an address found here
// with the expected type is a payload.
class OutstandingPayloads {
 public:
  void Add(const void* payload, const std::type_info& type) {
    std::lock_guard<std::mutex> lock(mutex_);
    payloads_[payload] = &type;
  }
  bool Remove(const void* payload, const std::type_info& type) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = payloads_.find(payload);
    // A type mismatch leaves the record in place, so the matching Take function can still claim
    // the payload.
    if (found == payloads_.end() || *found->second != type) return false;
    payloads_.erase(found);
    return true;
  }

 private:
  std::mutex mutex_;
  std::unordered_map<const void*, const std::type_info*> payloads_;
};

OutstandingPayloads& Outstanding() {
  static OutstandingPayloads payloads;
  return payloads;
}

template <typename Payload>
bool PostPayload(HWND window, UINT message, std::unique_ptr<Payload> payload, LPARAM l_param) {
  if (!window) return false;
  // Recorded before the post, because the receiving thread may take the message before
  // PostMessageW returns.
  Outstanding().Add(payload.get(), typeid(Payload));
  if (!PostMessageW(window, message, reinterpret_cast<WPARAM>(payload.get()), l_param)) {
    // No message carries the address now, so the record goes and the unique_ptr frees the payload
    // on return.
    Outstanding().Remove(payload.get(), typeid(Payload));
    return false;
  }
  payload.release();  // the receiver frees it
  return true;
}

template <typename Payload>
std::unique_ptr<Payload> TakePayload(WPARAM w_param) {
  auto* payload = reinterpret_cast<Payload*>(w_param);
  // The address is only looked up, not dereferenced, until its record confirms it.
  if (!payload || !Outstanding().Remove(payload, typeid(Payload))) return nullptr;
  return std::unique_ptr<Payload>(payload);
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

std::unique_ptr<CString> TakeDoneNoticeId(WPARAM w_param) { return TakePayload<CString>(w_param); }

std::unique_ptr<ProgressMessage> TakeProgressNotice(WPARAM w_param) {
  return TakePayload<ProgressMessage>(w_param);
}
