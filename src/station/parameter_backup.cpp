/*
 * Copies parameter files within the common path by way of test_parameters, so a save or a restore
 * also replaces the settings in memory. Saving reads the parameter file and writes the backup;
 * restoring goes the other way and deletes the backup last, once the rewrite has succeeded.
 */
#include "station/parameter_backup.h"

#include <string>

#include "platform/dos/files.h"
#include "station/parameter_file.h"
#include "station/parameter_record.h"
#include "station/program_state.h"
#include "station/semaphores.h"

int read_parameters_from(std::string_view name) {
  dos::FilePtr stream;
  if (!dos::open_file(common_path_join(name), "r", stream)) return -1;
  const int parsed = parse_parameters(stream.get());
  const bool closed = dos::close_file(stream).ok();
  // A failed parse still leaves the fields read before the failure in test_parameters.
  return parsed == 0 && closed ? 0 : -1;
}

ParameterWrite write_parameter_file_at(std::string_view dos_path, int new_path, int form) {
  dos::ReplacementFile file(dos_path, true);
  if (!file) return ParameterWrite::not_opened;
  if (write_parameters(file.stream(), new_path, form) != 0 || !file.commit().ok()) return ParameterWrite::not_written;
  return ParameterWrite::written;
}

int write_parameters_to(std::string_view name) {
  return write_parameter_file_at(common_path_join(name), 0, 1) == ParameterWrite::written ? 0 : -1;
}

int save_parameters_backup() {
  if (read_parameters_from(parameter_file_name) != 0) return -1;
  return write_parameters_to(backup_file_name);
}

int restore_parameters_backup() {
  // The parameters go back where the backup is, whatever its line 12 says.
  const std::string common_path = test_parameters.common_path;
  const int read = read_parameters_from(backup_file_name);
  // Put back even after a failed read, since parsing may have replaced the path before a later
  // field failed.
  test_parameters.common_path = common_path;
  if (read != 0) return -1;
  if (write_parameters_to(parameter_file_name) != 0) return -1;
  return dos::remove_file(common_path_join(backup_file_name)).ok() ? 0 : -1;
}
