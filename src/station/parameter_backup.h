#pragma once
// Copies of the shared parameter file that a batch run makes: its backup
// before the first statement, each statement's parameters, the restore.
// Every write replaces the file whole, so a station reading it meets the
// old file or the new one.

#include <string_view>

// Reads the parameter file of this name in the common path into
// test_parameters; 0, or -1 when the open, the read or the close failed.
int read_parameters_from(std::string_view name);

// How a rewrite of a parameter file ended: its temporary file could not be
// made (nothing changed), or a write, the close or the rename failed (the
// file stays as it was).
enum class ParameterWrite { written, not_opened, not_written };

// Writes test_parameters to the file at this path, as write_parameters does
// with these flags, through a temporary name renamed over the file.
ParameterWrite write_parameter_file_at(std::string_view dos_path, int new_path, int form);

// Writes test_parameters in the full form, line 12 the common path, to this
// name in the common path; 0 or -1.
int write_parameters_to(std::string_view name);

// qxlparms.cfg to qrzhxkm.bkp; 0 or -1.
int save_parameters_backup();

// qrzhxkm.bkp to qxlparms.cfg, then the backup is deleted; 0, or -1 at the
// first step that failed (the backup then stays).
int restore_parameters_backup();
