/*
 * Checks what was typed into the option dialogs' fields and stores what it accepts. The numeric
 * validators share validate_number, which converts the text, compares it with a range and either
 * updates the record or calls reject_entry. The common path takes its own route: it is checked as
 * a directory and left pending for the commit, so the record still names the old path meanwhile.
 */
#include "params/option_validators.h"

#include <cctype>
#include <string>

#include "station/parameter_record.h"
#include "platform/dos/format.h"
#include "platform/dos/search.h"
#include "screen/messages.h"
#include "screen/screen.h"

template <typename Value>
Value entered_number(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
  // Unsigned arithmetic wraps as the 16- and 32-bit registers did.
  uint32_t value = 0;
  for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at)
    value = value * 10u + static_cast<uint32_t>(text[at] - '0');
  // A negative entry wraps to a large number and so fails the upper limit: "-5" becomes 65531 in
  // 16 bits, far above 9999.
  if (negative) value = 0u - value;
  return static_cast<Value>(value);
}

// The template's body is in this source file, so these two instantiations are what other files
// link against; another value type needs its own line here.
template uint16_t entered_number<uint16_t>(std::string_view);
template uint32_t entered_number<uint32_t>(std::string_view);

bool contains_blank(std::string_view text) {
  for (char c : text)
    if (std::isspace(static_cast<unsigned char>(c))) return true;
  return false;
}

// The message waits for OK before the field is touched. Without a previous text the rejected entry
// stays for correction.
ui::EventCode reject_entry(ui::StringField& field, std::string_view message, std::optional<std::string> previous) {
  show_error_message(message, wait_for_ok, not_fatal);
  if (previous) field.set_text(*previous);
  ui::Event back = ui::Event::of(ui::event_make_current);
  // The event carries the field's place on the screen, which can be worked out just when the field
  // belongs to a window.
  if (field.window() != nullptr) back.region = field.window()->screen_region(field);
  // Put at the head so that the cursor returns to the field before events already queued are
  // handled.
  event_manager->put(back, ui::Where::head);
  return -1;
}

namespace {

// The message is formatted with the range's two ends, as %u or %lu asks.
template <typename Value>
ui::EventCode validate_number(ui::Component& component, ui::EventCode code, Value& stored, Value low, Value high,
                              const char* message) {
  // Other codes pass through unchanged, so typing is not checked until the field is left.
  if (code != ui::event_leave) return code;
  // The cast is unchecked: these validators may be attached to string fields alone.
  auto& field = static_cast<ui::StringField&>(component);
  const Value value = entered_number<Value>(field.text());
  if (value < low || value > high) {
    // Format arguments must match the conversions the messages hold exactly.
    std::string text;
    // Two-byte values go with messages that use %u, wider ones with %lu; a new validator's message
    // must follow its value type.
    if constexpr (sizeof(Value) == 2)
      text = dos::format(message, unsigned{low}, unsigned{high});
    else
      text = dos::format(message, static_cast<unsigned long>(low), static_cast<unsigned long>(high));
    // The record is untouched here, so the field goes back to the last accepted value.
    return reject_entry(field, text, std::to_string(stored));
  }
  // Stored at once, before Ok, so later readers of the record see it while the dialog is still
  // open.
  stored = value;
  // The field shows what is stored: "12abc" reads as 12.
  field.set_text(std::to_string(stored));
  return 0;
}

}  // namespace

// An empty field reads as 0 and is refused by the lower limit of 1.
ui::EventCode validate_test_length(ui::Component& field, const ui::Event&, ui::EventCode code) {
  return validate_number<uint16_t>(field, code, test_parameters.test_length_min, 1, 9999,
                                   "The Test Length must be between %u and %u minutes.\nPlease re-enter.");
}

ui::EventCode validate_variance(ui::Component& field, const ui::Event&, ui::EventCode code) {
  return validate_number<uint16_t>(field, code, test_parameters.variance_sec, 1, 99,
                                   "The Test Variance must be between %u and %u seconds.\nPlease re-enter.");
}

ui::EventCode validate_blank_interval(ui::Component& field, const ui::Event&, ui::EventCode code) {
  return validate_number<uint16_t>(field, code, test_parameters.blank_interval_min, 1, 99,
                                   "The Screen Blanking Interval must be between %u and %u minutes.\nPlease re-enter.");
}

ui::EventCode validate_nic_block_size(ui::Component& field, const ui::Event&, ui::EventCode code) {
  return validate_number<uint32_t>(field, code, test_parameters.nic_block_size, 1, 65532,
                                   "The NIC Block Size must be between %lu and %lu bytes.\nPlease re-enter.");
}

// The lower limit is 0 here, so an emptied field is accepted and shown as 0.
ui::EventCode validate_rw_ratio(ui::Component& field, const ui::Event&, ui::EventCode code) {
  return validate_number<uint16_t>(field, code, test_parameters.rw_ratio, 0, 99,
                                   "The Read Write Ratio must be between %u and %u.\nPlease re-enter.");
}

// The upper limit of 2097152 Kbytes is 2^31 bytes, which still fits the unsigned 32-bit range when
// turned into bytes.
ui::EventCode validate_io_file_size(ui::Component& field, const ui::Event&, ui::EventCode code) {
  return validate_number<uint32_t>(field, code, test_parameters.io_file_size_kb, 1, 2097152,
                                   "The I/O File Size must be between %lu and %lu Kbytes.\nPlease re-enter.");
}

ui::EventCode validate_io_block_size(ui::Component& field, const ui::Event&, ui::EventCode code) {
  return validate_number<uint32_t>(field, code, test_parameters.io_block_size, 1, 65532,
                                   "The I/O Block Size must be between %lu and %lu bytes.\nPlease re-enter.");
}

ui::EventCode validate_common_path(ui::Component& component, const ui::Event&, ui::EventCode code) {
  if (code != ui::event_leave) return code;
  auto& field = static_cast<ui::StringField&>(component);
  const std::string entered = field.text().substr(0, common_path_limit);
  // "?" first: no path pending.
  if (dos::same_name(entered, test_parameters.common_path)) {
    // Typing the present path again also cancels a different path accepted earlier in this dialog.
    new_common_path.assign(1, '?');
    return 0;
  }
  // Blanks are refused first, as they would split the path in the parameter file. "." passes
  // without a directory check, and an empty entry is refused before directory_state is asked.
  std::string problem;
  if (contains_blank(entered)) {
    problem = "Path may not contain spaces. Please re-enter";
  } else if (entered != "." && (entered.empty() || dos::directory_state(entered) != dos::DirectoryState::readable)) {
    // A bare drive is its mapped directory; a path must name a directory
    // that can be searched, since stations find each other's files by listing it.
    problem = dos::format("Bad common path %s\nPlease re-enter", entered.c_str());
  }
  if (problem.empty()) {
    // The commit writes the parameter file at this path before it changes common_path, so the
    // record must not be changed here.
    new_common_path = entered;
    return 0;
  }
  // An earlier accepted path is dropped as well; otherwise Ok could move to a path the field no
  // longer shows.
  new_common_path.assign(1, '?');
  return reject_entry(field, problem);
}
