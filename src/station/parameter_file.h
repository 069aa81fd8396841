#pragma once
// The parameter file qxlparms.cfg: its full and place-holder forms.

#include <cstdio>
#include <string>

// Reads one file's fields from an open text stream into test_parameters; 0 or -1.
int parse_parameters(std::FILE* stream);

// Writes one file: form 1 the full form, else the place-holder; new_path 1
// puts new_common_path on line 12 of the full form. 0 or -1.
int write_parameters(std::FILE* stream, int new_path, int form);

// Reads the parameter file of the common path, following place-holders to
// the real common path; 0 or -1.
int read_parameter_file();
// The same; on -1 `why` names the host file that failed and the reason.
int read_parameter_file(std::string& why);
