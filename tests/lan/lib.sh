# The LAN library: the end-to-end pieces (stations, screen reading, raw data
# checks) with the stations on hosts of the test LAN. Source it with the
# binary as $1.
lan_lib=$(dirname "${BASH_SOURCE[0]}")
source "$lan_lib/../e2e/lib/stations.sh"
source "$lan_lib/../e2e/lib/screen.sh"
source "$lan_lib/../e2e/lib/raw_data.sh"
source "$lan_lib/hosts.sh"
