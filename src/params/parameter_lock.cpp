#include "params/parameter_lock.h"

#include <string>

#include "platform/dos/directory_identity.h"
#include "platform/dos/drives.h"
#include "platform/dos/files.h"
#include "platform/dos/format.h"
#include "platform/dos/search.h"
#include "screen/messages.h"
#include "screen/screen.h"
#include "station/locks.h"
#include "station/parameter_backup.h"
#include "station/parameter_file.h"
#include "station/parameter_record.h"
#include "station/program_state.h"
#include "station/semaphores.h"

namespace {

// Place-holders may name each other; the re-read gives up after this many files.
constexpr int max_files_followed = 16;

// Whether this station's dialog holds the lock now.
bool edit_holds_lock = false;

// A re-read that followed a place-holder and then failed leaves the
// place-holder's values in the record: they are never written as a full form.
bool record_from_place_holder = false;

bool no_path_pending() { return new_common_path.empty() || new_common_path.front() == '?'; }
// assign(1, '?'): GCC 12 warns falsely (-Wrestrict) on assigning the literal.
void drop_pending_path() { new_common_path.assign(1, '?'); }

void give_back_lock() {
  release_lock(Lock::parameters);
  edit_holds_lock = false;
}

// The lock that a refused re-read gives back; without it no station could edit again.
void release_lock_or_end() {
  const bool released = release_lock(Lock::parameters);
  edit_holds_lock = false;
  if (!released) show_fatal_message("Error clearing options semaphore");
}

bool take_lock() {
  if (!hold_lock(Lock::parameters)) {
    // A lock that cannot be made in a missing common path is no other station's.
    show_error_message(
        common_path_problem_or("Unable to modify these options while another station\n is accessing parameter file"),
        wait_for_ok, not_fatal);
    return false;
  }
  edit_holds_lock = true;
  return true;
}

std::string file_in(const std::string& directory) { return dos::join_dos_path(directory, parameter_file_name); }

// One rewrite at commit; false when the dialog stays open. A file half
// written cannot be: the old one stays, and the program ends as it must.
bool rewrite(const std::string& path, int new_path, int form) {
  switch (write_parameter_file_at(path, new_path, form)) {
    case ParameterWrite::written: return true;
    case ParameterWrite::not_opened:
      show_error_message(dos::format("Unable to open %s\nfor update", path.c_str()), wait_for_ok, not_fatal);
      event_manager->put(ui::Event::of(ui::event_repaint), ui::Where::end);
      return false;
    case ParameterWrite::not_written: show_fatal_message(dos::format("Error updating %s", path.c_str()));
  }
  return false;
}

ui::Event close_request(const ui::Component& button) {
  return button.window() ? ui::Event::for_window(ui::event_close, *button.window()) : ui::Event::of(ui::event_close);
}

}  // namespace

int begin_parameter_edit() {
  for (int files = 1;; ++files) {
    record_from_place_holder = files > 1;
    if (!take_lock()) return -1;
    const std::string read_in = test_parameters.common_path;
    dos::FilePtr stream;
    if (!dos::open_file(common_path_join(parameter_file_name), "r", stream)) {
      show_error_message(dos::format("Unable to open %s to read parameters", parameter_file_name.c_str()), wait_for_ok, not_fatal);
      release_lock_or_end();
      return -1;
    }
    const int parsed = parse_parameters(stream.get());
    const bool closed = dos::close_file(stream).ok();
    const std::string named = test_parameters.common_path;
    const bool moved = parsed == 0 && !dos::same_name(named, read_in);
    if (parsed != 0 || !closed || (moved && files == max_files_followed)) {
      test_parameters.common_path = read_in;
      show_error_message(dos::format("Error reading parameters in %s", parameter_file_name.c_str()), wait_for_ok, not_fatal);
      release_lock_or_end();
      return -1;
    }
    if (!moved) {
      record_from_place_holder = false;
      return 0;
    }
    // Another station moved the common path and left a place-holder: the
    // edit follows it, and the place-holder's values are read over there.
    test_parameters.common_path = read_in;
    release_lock_or_end();
    test_parameters.common_path = named;
  }
}

ui::EventCode commit_parameter_edit(ui::Component& button, const ui::Event&, ui::EventCode code) {
  if (code != ui::event_select) return code;
  if (record_from_place_holder) {
    show_error_message("Parameters may be corrupted", wait_for_ok, not_fatal);
    return code;
  }
  // After a failed Cancel the dialog is open without the lock.
  if (!edit_holds_lock && !take_lock()) return code;
  const bool moving = !no_path_pending();
  // A new path that names the current directory in other words gets one
  // file: a place-holder over it would send every reader round in a circle.
  const bool same_place = moving && dos::same_directory(new_common_path, test_parameters.common_path);
  if (moving && !rewrite(file_in(new_common_path), 1, 1)) return code;
  if (!same_place && !rewrite(common_path_join(parameter_file_name), 0, moving ? 0 : 1)) return code;
  give_back_lock();
  if (moving) {
    test_parameters.common_path = new_common_path;
    drop_pending_path();
    if (!same_place) clear_semaphores();
  }
  event_manager->put(close_request(button), ui::Where::end);
  event_manager->put(ui::Event::of(ui::event_repaint), ui::Where::end);
  return code;
}

ui::EventCode cancel_parameter_edit(ui::Component& button, const ui::Event&, ui::EventCode code) {
  if (code != ui::event_select) return code;
  drop_pending_path();
  give_back_lock();
  if (begin_parameter_edit() == -1) {
    show_error_message("Parameters may be corrupted", wait_for_ok, not_fatal);
    return code;
  }
  event_manager->put(ui::Event::of(ui::event_repaint), ui::Where::end);
  event_manager->put(close_request(button), ui::Where::end);
  give_back_lock();
  return code;
}

void abandon_parameter_edit() {
  if (edit_holds_lock) give_back_lock();
  drop_pending_path();
}
