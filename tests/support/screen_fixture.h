#pragma once
// The program's screen on the memory display, with scripted input: queue
// keys and pointer events, let the window manager handle them, read the
// screen back at (column, row).

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/event.h"
#include "platform/ui/memory_display.h"
#include "support/temp_dir.h"

class ScreenFixture : public ::testing::Test {
 protected:
  // Runs in a fresh temporary directory as the current one and the common
  // path, with the records of a freshly started station 001 of group
  // MAINGRP, and builds the screen (start-up event queued).
  void SetUp() override;
  void TearDown() override;

  ui::MemoryDisplay& screen() const { return *memory_; }
  ui::ScriptedInput& input() const { return memory_->input(); }

  // Queues input; nothing is handled until pump() or a loop of the program runs.
  void keys(std::initializer_list<dos::KeyCode> keys);
  void type(std::string_view text);
  void click(int column, int row);
  void wheel(int column, int row, int lines);

  // Hands every queued event to the window manager, without waiting; the
  // codes dispatch returned, in order.
  std::vector<ui::EventCode> pump();
  // Queued input, then pump(); true when the window manager answered exit.
  bool press(std::initializer_list<dos::KeyCode> keys);

  std::string text_at(int column, int row, int width) const { return memory_->text_at(column, row, width); }
  std::string row_text(int row) const { return memory_->text(row); }
  ui::Colour colour_at(int column, int row) const { return memory_->colour_at(column, row); }

  // Files in the temporary directory.
  const testing_support::TempDir& temp_dir() const { return *directory_; }
  void write_file(const std::string& name, std::string_view content) const { directory_->write(name, content); }
  const std::string& directory() const { return directory_->path(); }

 private:
  ui::MemoryDisplay* memory_ = nullptr;
  std::optional<testing_support::TempDir> directory_;
  std::filesystem::path previous_directory_;
};
