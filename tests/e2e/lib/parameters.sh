# The parameter file as a station writes it (sixteen lines, DOS line ends),
# with any field given by its name in the record; the others as a test
# station has them. Needs nothing else of the end-to-end library, so the
# demo takes it too.
#   parameter_file [name=value...]          the file on standard output
#   write_parameters [--to FILE] [name=value...]   into FILE, else the common path's qxlparms.cfg

parameter_fields=(user_name lan_name io_file_size_kb io_block_size do_writes sequential rw_ratio nic_block_size
  test_length_min variance_sec blank_interval_min common_path raw_data_file batch_file stats_file version)

parameter_file() {
  local -A value=([user_name]="User Name" [lan_name]="LAN Name" [io_file_size_kb]=512 [io_block_size]=1
    [do_writes]=1 [sequential]=1 [rw_ratio]=1 [nic_block_size]=4096 [test_length_min]=1 [variance_sec]=20
    [blank_interval_min]=20 [common_path]=. [raw_data_file]=raw.dat [batch_file]=batch.dat [stats_file]=stat.dat
    [version]="QX Dezo(tm) Tessaron(tm) Version 2.10")
  local setting name
  for setting in "$@"; do
    name=${setting%%=*}
    if [ "$name" = "$setting" ] || [ -z "${value[$name]+known}" ]; then
      echo "parameter_file: no field '$setting'; the fields: ${parameter_fields[*]}" >&2
      return 2
    fi
    value[$name]=${setting#*=}
  done
  for name in "${parameter_fields[@]}"; do printf '%s\r\n' "${value[$name]}"; done
}

write_parameters() {
  local file="${common:-}/qxlparms.cfg" text
  if [ "${1:-}" = --to ]; then
    file=$2
    shift 2
  fi
  text=$(parameter_file "$@") || exit 2
  printf '%s\n' "$text" >"$file"
}
