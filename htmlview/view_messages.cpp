/*
 * Turns the view's structures into named JSON events for the shells and the shells' request bodies
 * back into structures. Every outgoing message goes through Event, and FormatServerEvent then
 * frames it for the stream. Incoming bodies pass ParseObject first, then Id and States pick out
 * the fields; a request is accepted or refused as a whole.
 */
#include "htmlview/view_messages.h"

#include <nlohmann/json.hpp>

#include "htmlview/utf8.h"

using nlohmann::json;

namespace {

// The indent of -1 keeps the JSON on one line and JSON escapes line breaks inside strings, so an
// event needs just one data line however long its HTML is. The replace handler puts U+FFFD for
// invalid UTF-8, where the default would throw.
ServerEvent Event(std::string name, const json& data) {
  return {std::move(name), data.dump(-1, ' ', false, json::error_handler_t::replace)};
}

// Takes only a non-negative whole number: -1, 1.0 and the string "1" give nothing, just like a
// missing key.
std::optional<uint64_t> Id(const json& object, const char* key) {
  auto found = object.find(key);
  if (found == object.end() || !found->is_number_unsigned()) return std::nullopt;
  return found->get<uint64_t>();
}

// A missing key means an empty list, but one malformed item refuses the whole list. An item with
// node 7 and checked true gives exactly that, with value left unset, so that absent and empty text
// stay distinct.
std::optional<std::vector<FormControlState>> States(const json& object, const char* key) {
  std::vector<FormControlState> states;
  auto found = object.find(key);
  if (found == object.end()) return states;
  if (!found->is_array()) return std::nullopt;
  for (const json& item : *found) {
    if (!item.is_object()) return std::nullopt;
    FormControlState state;
    std::optional<uint64_t> node = Id(item, "node");
    if (!node) return std::nullopt;
    state.node = *node;
    if (auto checked = item.find("checked"); checked != item.end()) {
      if (!checked->is_boolean()) return std::nullopt;
      state.checked = checked->get<bool>();
    }
    if (auto value = item.find("value"); value != item.end()) {
      if (!value->is_string()) return std::nullopt;
      state.value = FromUtf8(value->get_ref<const std::string&>());
    }
    states.push_back(std::move(state));
  }
  return states;
}

std::optional<json> ParseObject(std::string_view body) {
  // With false as the last argument a syntax error gives a discarded value and does not throw.
  json object = json::parse(body.begin(), body.end(), nullptr, false);
  if (object.is_discarded() || !object.is_object()) return std::nullopt;
  return object;
}

}  // namespace

ServerEvent ResetEvent(const ScreenArea& screen) {
  return Event("reset", {{"screen",
                          {{"left", screen.left},
                           {"top", screen.top},
                           {"width", screen.width},
                           {"height", screen.height}}}});
}

ServerEvent PanelEvent(const PanelFrame& frame) {
  // Made an array explicitly, so that a panel without handled ids sends [] and not null.
  json handled = json::array();
  for (const std::wstring& id : frame.handled_ids) handled.push_back(ToUtf8(id));
  return Event("panel", {{"id", frame.id},
                         {"title", ToUtf8(frame.title)},
                         {"left", frame.left},
                         {"top", frame.top},
                         {"width", frame.width},
                         {"height", frame.height},
                         {"visible", frame.visible},
                         {"enabled", frame.enabled},
                         {"owner", frame.owner},
                         {"z", frame.z},
                         {"handled", std::move(handled)}});
}

ServerEvent RemovePanelEvent(uint64_t panel) { return Event("remove", {{"panel", panel}}); }

ServerEvent DocumentEvent(uint64_t panel, std::string_view base, std::wstring_view html) {
  return Event("document", {{"panel", panel}, {"base", base}, {"html", ToUtf8(html)}});
}

ServerEvent PatchEvent(uint64_t panel, uint64_t node, std::wstring_view tag,
                       std::wstring_view html) {
  return Event("patch",
               {{"panel", panel}, {"node", node}, {"tag", ToUtf8(tag)}, {"html", ToUtf8(html)}});
}

ServerEvent ClickResultEvent(uint64_t click, long result) {
  return Event("result", {{"click", click}, {"result", result}});
}

ServerEvent PrintEvent(uint64_t panel, uint64_t job) {
  return Event("print", {{"panel", panel}, {"job", job}});
}

// An explicit object, because a default json value would be written as null.
ServerEvent FocusEvent() { return Event("focus", json::object()); }

ServerEvent OpenTabEvent(std::wstring_view address) {
  return Event("newtab", {{"address", ToUtf8(address)}});
}

ServerEvent NoticesEvent(const ViewNotices& notices) {
  return Event("notices",
               {{"background", ToUtf8(notices.background)}, {"ended", ToUtf8(notices.ended)}});
}

// The blank line ends the event. Removing panel 3 gives the line event: remove, then data:
// {"panel":3}, then the empty line.
std::string FormatServerEvent(const ServerEvent& event) {
  return "event: " + event.name + "\ndata: " + event.data + "\n\n";
}

// The three ids are required; state and revert may be missing and are then empty.
std::optional<ClickRequest> ParseClickRequest(std::string_view body) {
  std::optional<json> object = ParseObject(body);
  if (!object) return std::nullopt;
  std::optional<uint64_t> panel = Id(*object, "panel");
  std::optional<uint64_t> node = Id(*object, "node");
  std::optional<uint64_t> click = Id(*object, "click");
  auto state = States(*object, "state");
  auto revert = States(*object, "revert");
  if (!panel || !node || !click || !state || !revert) return std::nullopt;
  return ClickRequest{*panel, *node, *click, std::move(*state), std::move(*revert)};
}

std::optional<StateRequest> ParseStateRequest(std::string_view body) {
  std::optional<json> object = ParseObject(body);
  if (!object) return std::nullopt;
  std::optional<uint64_t> panel = Id(*object, "panel");
  auto state = States(*object, "state");
  if (!panel || !state) return std::nullopt;
  return StateRequest{*panel, std::move(*state)};
}

std::optional<PanelRequest> ParsePanelRequest(std::string_view body) {
  std::optional<json> object = ParseObject(body);
  if (!object) return std::nullopt;
  std::optional<uint64_t> panel = Id(*object, "panel");
  if (!panel) return std::nullopt;
  // Serves close requests and print replies alike, so job and printed may be missing. Job 0
  // matches no print, since ViewHost numbers them from 1. Only the JSON value true counts as
  // printed; 1 or "true" gives false.
  auto printed = object->find("printed");
  return PanelRequest{*panel, Id(*object, "job").value_or(0),
                      printed != object->end() && *printed == true};
}
