#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The messages between the view server and the shell page, as JSON text.
// Server to shell: one server-sent event each (name and data line).
// Shell to server: the bodies of the POST requests.

struct ScreenArea {
  int left = 0, top = 0, width = 0, height = 0;
};

// A dialog's window as its panel shows it.
struct PanelFrame {
  uint64_t id = 0;
  std::wstring title;
  int left = 0, top = 0, width = 0, height = 0;
  bool visible = false;
  bool enabled = true;
  uint64_t owner = 0;  // 0: none
  int z = 0;           // higher is nearer the top
  std::vector<std::wstring> handled_ids;

  friend bool operator==(const PanelFrame&, const PanelFrame&) = default;
};

struct ServerEvent {
  std::string name;
  std::string data;
};

ServerEvent ResetEvent(const ScreenArea& screen);
ServerEvent PanelEvent(const PanelFrame& frame);
ServerEvent RemovePanelEvent(uint64_t panel);
// A freshly loaded document: the outer HTML of its root; base is the folder
// of the page, as a path of the server ("/Common/").
ServerEvent DocumentEvent(uint64_t panel, std::string_view base, std::wstring_view html);
// One element again: its tag and outer HTML, with node ids.
ServerEvent PatchEvent(uint64_t panel, uint64_t node, std::wstring_view tag,
                       std::wstring_view html);
ServerEvent ClickResultEvent(uint64_t click, long result);
ServerEvent PrintEvent(uint64_t panel, uint64_t job);
// A window of the program came to the front: so does the browser's.
ServerEvent FocusEvent();
// An address of the web that the shell opens in a new tab of its browser.
ServerEvent OpenTabEvent(std::wstring_view address);

// What the shell says, as text, when no window shows ("background") and once
// the program has ended ("ended").
struct ViewNotices {
  std::wstring background;
  std::wstring ended;
};
ServerEvent NoticesEvent(const ViewNotices& notices);

// "event: NAME\ndata: DATA\n\n"
std::string FormatServerEvent(const ServerEvent& event);

// The live state of one form control in the browser.
struct FormControlState {
  uint64_t node = 0;
  std::optional<bool> checked;
  std::optional<std::wstring> value;
};

struct ClickRequest {
  uint64_t panel = 0;
  uint64_t node = 0;
  uint64_t click = 0;
  std::vector<FormControlState> state;   // as the click left the controls
  std::vector<FormControlState> revert;  // as they were before it
};

struct StateRequest {
  uint64_t panel = 0;
  std::vector<FormControlState> state;
};

struct PanelRequest {
  uint64_t panel = 0;
  uint64_t job = 0;
  bool printed = false;  // a print reply: the browser's print ran
};

// Malformed bodies give nothing.
std::optional<ClickRequest> ParseClickRequest(std::string_view body);
std::optional<StateRequest> ParseStateRequest(std::string_view body);
std::optional<PanelRequest> ParsePanelRequest(std::string_view body);
