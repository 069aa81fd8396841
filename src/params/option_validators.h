#pragma once
// The functions of the option dialogs' fields: each checks its entry when
// the field is left (the leave code) and stores an accepted one in
// test_parameters at once. 0 accepts; -1 rejects, after a waiting error
// message, and puts the cursor back in the field.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/component.h"
#include "platform/ui/string_field.h"

ui::EventCode validate_test_length(ui::Component& field, const ui::Event& event, ui::EventCode code);
ui::EventCode validate_variance(ui::Component& field, const ui::Event& event, ui::EventCode code);
ui::EventCode validate_blank_interval(ui::Component& field, const ui::Event& event, ui::EventCode code);
ui::EventCode validate_nic_block_size(ui::Component& field, const ui::Event& event, ui::EventCode code);
ui::EventCode validate_rw_ratio(ui::Component& field, const ui::Event& event, ui::EventCode code);
ui::EventCode validate_io_file_size(ui::Component& field, const ui::Event& event, ui::EventCode code);
ui::EventCode validate_io_block_size(ui::Component& field, const ui::Event& event, ui::EventCode code);

// The Common Path field: an accepted path that differs from the common path
// is left pending in new_common_path; the field keeps a rejected text.
ui::EventCode validate_common_path(ui::Component& field, const ui::Event& event, ui::EventCode code);

// A field's text as a number the way the DOS run-time converted it: blanks
// skipped, one sign, digits up to the first other character, 0 without
// digits, wrapped to 16 or 32 bits.
template <typename Value>
Value entered_number(std::string_view text);

// Any white space: the parameter file separates its items by it.
bool contains_blank(std::string_view text);

// Shows the waiting error message, puts the previous text back when there is
// one, and makes the field current again with its text marked: the
// rejection every field function gives.
ui::EventCode reject_entry(ui::StringField& field, std::string_view message,
                           std::optional<std::string> previous = std::nullopt);
