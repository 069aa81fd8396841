# tessaron-report --html as a reader's browser takes it: the page of a demo
# LAN's batch (a NIC and an I/O test of four stations, then a NIC sweep of 1,
# 2 and 4, with their runs and series) opened in headless Chromium without a
# network, shown, read back and printed. The page shows every test's total as
# text, the console says nothing of it, it names no address but data: (and
# its own parts), no element id repeats, and printed each test starts a page.
source "$(dirname "$0")/lib.sh"
report_tool="$(dirname "$binary")/tessaron-report"
[ -x "$report_tool" ] || fail "no tessaron-report beside $binary"
browser=$(command -v chromium || true)
[ -n "$browser" ] || { echo "SKIP: chromium is not installed (tools/install-deps)"; exit 77; }

# No network: a namespace of its own where the machine lets us make one, and no name resolves in any case.
isolate=()
if unshare -n true 2>/dev/null; then isolate=(unshare -n); fi
browse() {  # browse flag...: the page with a fresh profile; the console's messages on standard error
  local profile
  profile=$(mktemp -d "$work/profile.XXXXXX")
  local flags=(--headless --disable-gpu --disable-background-networking --disable-component-update --disable-sync
    --no-first-run --user-data-dir="$profile" --host-resolver-rules="MAP * ~NOTFOUND" --enable-logging=stderr --v=0
    --hide-scrollbars --window-size=1100,1500)
  [ "$(id -u)" != 0 ] || flags+=(--no-sandbox)
  timeout 120 "${isolate[@]}" "$browser" "${flags[@]}" "$@"
}
browse --dump-dom about:blank >/dev/null 2>"$work/start" || {
  echo "SKIP: chromium cannot start here: $(grep -v dbus "$work/start" | tail -3)"
  exit 77
}

fixture="$(dirname "$0")/../report/demo_batch.dat"
for suffix in "" .runs .series; do cp "$fixture$suffix" "$work/raw.dat$suffix"; done
cd "$work"
"$report_tool" raw.dat --html page.html --json totals.json 2>err || fail "the page failed: $(cat err)"
! grep -q '^tessaron-report: ' err || fail "messages about a good file: $(cat err)"
page="file://$work/page.html"
browse --screenshot="$work/shot.png" "$page" >/dev/null 2>console.shot || fail "no screenshot: $(tail -3 console.shot)"
browse --dump-dom "$page" >dom.html 2>console.dom || fail "no page read back: $(tail -3 console.dom)"
browse --print-to-pdf="$work/page.pdf" --no-pdf-header-footer "$page" >/dev/null 2>console.pdf ||
  fail "no page printed: $(tail -3 console.pdf)"

python3 - <<'PY' || fail "the page as Chromium took it"
import html.parser, json, re, struct

class Page(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.text, self.ids, self.addresses, self.tags, self.skip = [], [], [], [], 0
    def handle_starttag(self, tag, attributes):
        self.tags.append(tag)
        if tag in ("style", "title"):
            self.skip += 1
        for name, value in attributes:
            if name == "id":
                self.ids.append(value)
            if name in ("src", "href", "srcset", "action", "poster", "data"):
                self.addresses.append(value or "")
            if name == "style" and "url(" in (value or ""):
                self.addresses += re.findall(r"url\(\s*['\"]?([^'\")]*)", value)
    def handle_endtag(self, tag):
        if tag in ("style", "title"):
            self.skip -= 1
    def handle_data(self, data):
        if self.skip:
            self.addresses += re.findall(r"url\(\s*['\"]?([^'\")]*)", data) + re.findall(r"@import\s+['\"]?([^'\";]*)", data)
        else:
            self.text.append(data)

page = Page()
page.feed(open("dom.html", encoding="utf-8").read())
shown = " ".join(" ".join(page.text).split())

tests = json.load(open("totals.json"))["tests"]
assert len(tests) == 5, len(tests)
for test in tests:
    totals = test["totals"]
    for total in ("%d bits/s" % totals["throughput"], "%.3f" % totals["mb_per_s"]):
        assert total in shown, (test["test"], total)

assert not {"script", "link", "iframe", "object", "embed"} & set(page.tags), set(page.tags)
for address in page.addresses:
    if address.startswith("#"):
        assert address[1:] in page.ids, ("a link to no part of the page", address)
    else:
        assert address.startswith("data:image/svg+xml;base64,"), ("an address", address[:80])
assert len([a for a in page.addresses if a.startswith("data:")]) == 1 + 1 + 5, "the charts"
repeated = sorted({i for i in page.ids if page.ids.count(i) > 1})
assert not repeated and page.ids, ("ids", repeated or page.ids)

# Chromium's own pages log on the console too; only the page's messages count.
for name in ("console.shot", "console.dom", "console.pdf"):
    for line in open(name, errors="replace"):
        if ":CONSOLE" in line and "source: chrome://" not in line:
            raise AssertionError("the console: " + line.strip())

shot = open("shot.png", "rb").read()
assert shot[:8] == b"\x89PNG\r\n\x1a\n", "the screenshot is no PNG"
assert struct.unpack(">II", shot[16:24]) == (1100, 1500), struct.unpack(">II", shot[16:24])
assert len(shot) > 50000, ("a screenshot of almost nothing", len(shot))

pdf = open("page.pdf", "rb").read()
assert pdf.startswith(b"%PDF"), "no PDF"
pages = len(re.findall(rb"/Type\s*/Page\b", pdf))
assert pages >= 1 + len(tests), ("each test starts a page", pages)
PY
echo PASS
