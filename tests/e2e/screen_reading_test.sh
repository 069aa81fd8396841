# Reading a station's screen at a column and row: a row is 80 characters
# however many bytes its box characters take, and the cells past its
# trimmed end are blanks. Needs no station: the screen here is a fixture.
set -euo pipefail
export LC_ALL=C.UTF-8
source "$(dirname "$0")/lib/screen.sh"

rows=("╔═════╗ Title" "plain text" "")
screen() { printf '%s\n' "${rows[@]}"; }

failures=0
while IFS='|' read -r column row length expected; do
  got=$(text_at "$column" "$row" "$length")
  if [ "$got" != "$expected" ]; then
    echo "FAIL: text_at $column $row $length gave '$got', not '$expected'" >&2
    failures=$((failures + 1))
  fi
done <<'CASES'
0|0|7|╔═════╗
8|0|5|Title
70|0|10|          
79|0|1| 
11|1|4|    
0|2|3|   
CASES
shows_at 74 0 "      " || { echo "FAIL: the blanks right of a boxed row are not shown" >&2; failures=$((failures + 1)); }
[ "$failures" = 0 ] || exit 1
echo PASS
