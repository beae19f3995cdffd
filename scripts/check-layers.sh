#!/usr/bin/env bash
# Fails when a source or test file includes a header of a layer its layer may not use, as the
# table in ARCHITECTURE.md says. Usage: scripts/check-layers.sh [project folder]
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
exec python3 - "$root" <<'PY'
import os, re, sys
root = sys.argv[1]
text = open(os.path.join(root, "ARCHITECTURE.md"), encoding="utf-8").read()
block = text.split("<!-- layers:begin -->")[1].split("<!-- layers:end -->")[0]
allowed = {}
for line in block.splitlines():
    cells = [c.strip() for c in line.strip().strip("|").split("|")]
    if len(cells) != 2 or cells[0] in ("folder", "") or set(cells[0]) <= set("-"):
        continue
    allowed[cells[0]] = set(cells[1].split())
folders = sorted(allowed, key=len, reverse=True)

def layer_of(path):  # path relative to src/, e.g. "commands/draw/qt/X.h"
    for f in folders:
        if path.startswith(f + "/"):
            return f
    return None

inc = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
bad = []
def check(file, layer):
    with open(file, encoding="utf-8", errors="replace") as fh:
        for n, line in enumerate(fh, 1):
            m = inc.match(line)
            if not m:
                continue
            target = m.group(1)
            if not os.path.exists(os.path.join(root, "src", target)):
                continue  # a header of the tests or a generated one
            tl = layer_of(target)
            if tl is None or tl not in allowed[layer]:
                bad.append(f"{os.path.relpath(file, root)}:{n}: {layer} may not include \"{target}\" ({tl})")

for base, _, files in os.walk(os.path.join(root, "src")):
    for name in files:
        if not name.endswith((".h", ".cpp")):
            continue
        rel = os.path.relpath(os.path.join(base, name), os.path.join(root, "src"))
        layer = layer_of(rel)
        if layer is None:
            bad.append(f"src/{rel}: its folder is not in the layer table")
            continue
        check(os.path.join(base, name), layer)

# A test may include what its layer and its qt/ part may, and the platform canvases of
# platform/qt (tests/commands: every family).
for base, _, files in os.walk(os.path.join(root, "tests")):
    for name in files:
        if not name.endswith((".h", ".cpp")):
            continue
        rel = os.path.relpath(os.path.join(base, name), os.path.join(root, "tests"))
        top = rel.split("/")[0]
        if top in ("support", "data", "app"):
            continue
        if top == "commands":
            layers = [l for l in allowed if l.startswith("commands/")]
        else:
            layers = [l for l in allowed if l == top or l.startswith(top + "/")]
        if not layers:
            continue
        merged = set().union(*(allowed[l] for l in layers)) | {"platform/qt"}
        allowed["tests:" + top] = merged
        check(os.path.join(base, name), "tests:" + top)

if bad:
    print("Includes against the layers of ARCHITECTURE.md:")
    print("\n".join(bad))
    sys.exit(1)
print("layers: every include follows ARCHITECTURE.md")
PY
