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
            # The document and the readers of foreign files show nothing and read no window:
            # what they have to say goes into a report the caller shows.
            if layer in ("document", "exchange") and (
                    target in ("platform/Ui.h", "base/MainFormState.h") or target.startswith("docwindow/")):
                bad.append(f"{os.path.relpath(file, root)}:{n}: {layer} may not include \"{target}\" (it shows nothing and reads no window)")
                continue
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

# Calls the layers leave to others: the main-form accessor MainForm() belongs to the shell,
# the program's start and base (lower layers get the state as arguments, through the command
# context or W->Form()); the undo records belong to the document (others use a TEdit). Such a
# call fails the check (PELVORO_STRICT_MAINFORM=0 only reports them).
def code_lines(path):
    """The lines of a file with comments and string literals blanked."""
    src = open(path, encoding="utf-8", errors="replace").read()
    out, i, n, state = [], 0, len(src), None
    while i < n:
        c = src[i]
        if state is None:
            if src.startswith("//", i):
                j = src.find("\n", i)
                i = n if j < 0 else j
                continue
            if src.startswith("/*", i):
                j = src.find("*/", i + 2)
                j = n if j < 0 else j + 2
                out.append("".join(ch if ch == "\n" else " " for ch in src[i:j]))
                i = j
                continue
            if c in "\"'":
                state = c
                out.append(" ")
                i += 1
                continue
            out.append(c)
            i += 1
        else:
            if c == "\\":
                out.append("  " if i + 1 < n and src[i + 1] != "\n" else " ")
                i += 2
                continue
            if c == state or c == "\n":
                state = None
            out.append("\n" if c == "\n" else " ")
            i += 1
    return "".join(out).split("\n")

mainform_call = re.compile(r"(?<![\w:.>~])MainForm\s*\(\s*\)")
undo_call = re.compile(r"\b(RecordUndo|RecordUndoFromCopy|CloseUndoStep)\s*\(")
mainform_ok = ("shell/", "app/", "base/")
calls = []
for base, _, files in os.walk(os.path.join(root, "src")):
    for name in sorted(files):
        if not name.endswith((".h", ".cpp")):
            continue
        path = os.path.join(base, name)
        rel = os.path.relpath(path, os.path.join(root, "src"))
        check_mainform = not rel.startswith(mainform_ok)
        check_undo = not rel.startswith("document/")
        if not (check_mainform or check_undo):
            continue
        for n, line in enumerate(code_lines(path), 1):
            if check_mainform and mainform_call.search(line):
                calls.append(f"src/{rel}:{n}: calls MainForm() (only src/shell, src/app and src/base may)")
            if check_undo:
                m = undo_call.search(line)
                if m:
                    calls.append(f"src/{rel}:{n}: calls {m.group(1)} (outside src/document an edit goes through a TEdit)")
strict = os.environ.get("PELVORO_STRICT_MAINFORM", "1") != "0"
if calls:
    print(("Calls against the layers:" if strict else
           "Calls against the layers (reported only):"))
    print("\n".join(calls))

if bad:
    print("Includes against the layers of ARCHITECTURE.md:")
    print("\n".join(bad))
    sys.exit(1)
if calls and strict:
    sys.exit(1)
print("layers: every include follows ARCHITECTURE.md")
PY
