#pragma once
// The parameter lock fileopt.sem, as the option dialogs take and give it up:
// a dialog opens through begin_parameter_edit and ends through its Ok
// (commit_parameter_edit) or Cancel (cancel_parameter_edit) button.

#include "platform/ui/component.h"

// Takes the lock and re-reads the parameter file, following it to the
// directory it names; 0, or -1 after a message with the lock not held.
int begin_parameter_edit();

// Ok: writes the parameter file (and moves the common path when a new one
// is pending), releases the lock, closes the button's window. A failure
// leaves the dialog open.
ui::EventCode commit_parameter_edit(ui::Component& button, const ui::Event& event, ui::EventCode code);

// Cancel: drops a pending common path and re-reads the parameter file,
// which undoes what the dialog stored; releases the lock, closes the window.
ui::EventCode cancel_parameter_edit(ui::Component& button, const ui::Event& event, ui::EventCode code);

// A dialog that goes without its Ok or Cancel gives back what its edit
// holds: the lock and the pending common path.
void abandon_parameter_edit();
