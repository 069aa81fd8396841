/*
 * Loads a file into the shared viewer_buffer and builds a window whose text field shows that
 * buffer in place. The buffer must be filled before the window is constructed, and the window's
 * destructor empties it, so one viewer at a time can hold text. The Close button does not destroy
 * the window itself: it queues a close event that names it.
 */
#include "screen/text_viewer.h"

#include <sys/stat.h>

#include "platform/dos/files.h"
#include "platform/ui/button.h"
#include "platform/ui/text_field.h"
#include "screen/colour_tables.h"
#include "screen/messages.h"
#include "screen/screen.h"

std::string viewer_buffer;

ViewerWindow::ViewerWindow(std::string_view title, int column, int row, int width, int height)
    : ui::Window(ui::Region::at(column, row, width, height), true) {
  add(std::make_unique<ui::Border>());
  add(std::make_unique<ui::TitleBar>(std::string(title)));
  // With a height of 20 the text takes 17 rows, 0 to 16, and the button below is placed at row 17.
  add(std::make_unique<ui::TextField>(ui::Region::at(0, 0, width - 2, height - 3), viewer_buffer,
                                      ui::TextField::Storage::in_place, ui::TextField::Bar::vertical));
  auto& close =
      add(std::make_unique<ui::PushButton>(width / 2 - 6, height - 3, 10, "&Close", ui::PushButton::Role::close));
  close.function = viewer_close_selected;
}

// Swapping with a temporary gives the memory back, where clear() may keep the capacity.
ViewerWindow::~ViewerWindow() { std::string().swap(viewer_buffer); }

std::unique_ptr<ui::Window> open_text_viewer(std::string_view title, std::string_view file_name, int16_t column,
                                             int16_t row, int16_t width, int16_t height) {
  dos::FilePtr file;
  struct stat status{};
  if (!dos::open_file(file_name, "rb", file, &status)) {
    show_error_message("Unable to open file", wait_for_ok, not_fatal);
    return nullptr;
  }
  const auto length = static_cast<std::size_t>(status.st_size);
  // A file of 70000 bytes gets a buffer of 65534, and the buffer's size bounds the read.
  viewer_buffer.assign(length < viewer_limit ? length : viewer_limit, '\0');
  std::size_t read = std::fread(viewer_buffer.data(), 1, viewer_buffer.size(), file.get());
  // After a short read this cuts off the zero bytes that would otherwise follow the text.
  viewer_buffer.resize(read);
  dos::close_file(file);

  ui::use_colour_table(viewer_colours);
  auto viewer = std::make_unique<ViewerWindow>(title, column, row, width, height);
  ui::use_colour_table(normal_colours);
  return viewer;
}

// The request names the viewer: a second Close before it is handled closes nothing behind it.
ui::EventCode viewer_close_selected(ui::Component& button, const ui::Event&, ui::EventCode code) {
  if (code == ui::event_select && button.window() != nullptr)
    event_manager->put(ui::Event::for_window(ui::event_close, *button.window()), ui::Where::head);
  return code;
}
