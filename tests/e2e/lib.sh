# The end-to-end library: a temporary LAN of stations on one common path,
# their screens and what they collect. Source it with the binary as $1.
# With TESSARON_E2E_DISPLAY=pixel the stations show pixel windows; with
# TESSARON_E2E_STATIONS=lan each station runs on a host of the test LAN.
e2e_lib=$(dirname "${BASH_SOURCE[0]}")/lib
source "$e2e_lib/stations.sh"
source "$e2e_lib/pixel_display.sh"
source "$e2e_lib/screen.sh"
source "$e2e_lib/raw_data.sh"
if [ "${TESSARON_E2E_STATIONS:-local}" = lan ]; then source "$e2e_lib/../../lan/hosts.sh"; fi
