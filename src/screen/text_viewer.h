#pragma once
// The text viewer the Help menu opens on README.TXT and about.txt.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/window.h"

// The length of a viewed file is held in 16 bits: of a longer file the
// viewer shows the first viewer_limit bytes.
inline constexpr std::size_t viewer_limit = 65534;

// The text of the file the viewer shows, in place; released when the viewer closes.
extern std::string viewer_buffer;

class ViewerWindow : public ui::Window {
 public:
  ViewerWindow(std::string_view title, int column, int row, int width, int height);
  ~ViewerWindow() override;
};

// Builds the viewer on the file's text for the caller to show; none (after
// the acknowledged message "Unable to open file") when the file cannot be read.
std::unique_ptr<ui::Window> open_text_viewer(std::string_view title, std::string_view file_name, int16_t column,
                                             int16_t row, int16_t width, int16_t height);
// The Close button's function: the close request for its window at the head of the queue.
ui::EventCode viewer_close_selected(ui::Component& button, const ui::Event& event, ui::EventCode code);
