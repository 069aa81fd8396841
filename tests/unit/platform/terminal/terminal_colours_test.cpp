/*
 * Checks how sixteen-colour pairs are folded for a terminal with eight colours and the bold and
 * reverse attributes. One test runs the program's colour tables through terminal_colour and asks
 * only that ink and ground stay different; the other fixes exact results for chosen pairs.
 */
#include "platform/terminal/terminal_colours.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "screen/colour_tables.h"

namespace {

using ui::Colour;
using ui::ColourTable;
using ui::TerminalColour;
using enum ui::Ega;

// What the operator sees: the ink and the ground after bold and reverse.
std::pair<int, int> seen(const TerminalColour& t) {
  // Bold lifts the ink by 8, so light grey, 7, shows as white, 15. Reverse is applied last and
  // swaps the pair with the bold already in it.
  const int foreground = static_cast<int>(t.foreground) + (t.bold ? 8 : 0);
  const int background = static_cast<int>(t.background);
  return t.reverse ? std::pair{background, foreground} : std::pair{foreground, background};
}

TEST(TerminalColours, EveryTwoColoursOfATableEntryStayApartOnEightColours) {
  const std::vector<std::pair<const char*, const ColourTable*>> tables = {
      {"start-up", &startup_colours}, {"normal", &normal_colours}, {"error", &error_colours},
      {"report", &report_colours},    {"viewer", &viewer_colours}, {"blanker", &blanker_colours}};
  const std::vector<std::pair<const char*, ui::ColourPair ColourTable::*>> entries = {
      {"normal", &ColourTable::normal},
      {"current", &ColourTable::current},
      {"title", &ColourTable::title},
      {"title_inactive", &ColourTable::title_inactive},
      {"border", &ColourTable::border},
      {"button", &ColourTable::button},
      {"button_current", &ColourTable::button_current},
      {"button_hot_key", &ColourTable::button_hot_key},
      {"menu", &ColourTable::menu},
      {"menu_current", &ColourTable::menu_current},
      {"field", &ColourTable::field},
      {"field_current", &ColourTable::field_current},
      {"marked", &ColourTable::marked},
      {"scroll_bar", &ColourTable::scroll_bar},
      {"inactive", &ColourTable::inactive}};
  // The entries are pointers to members, so each of the 6 tables is read through the same 15
  // entries. A new entry in ColourTable is tested only once it is added to the list.
  for (const auto& [table_name, table] : tables)
    for (const auto& [entry_name, entry] : entries) {
      const Colour colour = (table->*entry).text;
      if (colour.foreground == colour.background) continue;  // the blanker's black on black is meant
      const auto [ink, ground] = seen(ui::terminal_colour(colour, false));
      EXPECT_NE(ink, ground) << table_name << " " << entry_name;
    }
}

TEST(TerminalColours, FoldingKeepsWhatTheTerminalCanShow) {
  struct Case {
    Colour colour;
    bool sixteen;
    TerminalColour shown;
  };
  // With sixteen colours a pair passes unchanged. With eight, dark grey as ground drops its 8 and
  // becomes black, while white ink becomes bold light grey. Light grey on white would fold to 7 on
  // 7, so it is shown reversed, as black on light grey.
  const std::vector<Case> cases = {
      {{light_grey, white}, true, {light_grey, white, false, false}},
      {{white, dark_grey}, false, {light_grey, black, true, false}},
      {{black, light_grey}, false, {black, light_grey, false, false}},
      {{light_grey, white}, false, {light_grey, black, false, true}},
      {{black, black}, false, {black, black, false, false}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ui::terminal_colour(c.colour, c.sixteen), c.shown)
        << static_cast<int>(c.colour.foreground) << " on " << static_cast<int>(c.colour.background);
}

}  // namespace
