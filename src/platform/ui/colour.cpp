/*
 * Holds the current table by address, so a table passed in must outlive its use.
 */
#include "platform/ui/colour.h"

namespace ui {
namespace {
const ColourTable plain{};
const ColourTable* current_table = &plain;
}  // namespace

void use_colour_table(const ColourTable& table) { current_table = &table; }
const ColourTable& colour_table() { return *current_table; }

}  // namespace ui
