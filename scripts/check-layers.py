#!/usr/bin/env python3
"""Fails when a source file includes a folder its layer may not include (docs/architecture.md)."""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
CORE = "engine core"


def read_core():
    """The engine core's files: those of poker_engine_core in engine/CMakeLists.txt, with their headers."""
    text = (ROOT / "engine/CMakeLists.txt").read_text(encoding="utf-8")
    match = re.search(r"add_library\(poker_engine_core STATIC([^)]*)\)", text)
    sources = match.group(1).split() if match else []
    core = set()
    for source in sources:
        stem = "engine/" + source.rsplit(".", 1)[0]
        core.update({stem + ".h", stem + ".cpp"})
    return core


CORE_FILES = read_core()
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def read_rules():
    """The folder table of docs/architecture.md: folder -> allowed folders, or None for anything."""
    rules = {}
    text = (ROOT / "docs/architecture.md").read_text(encoding="utf-8")
    for row in re.finditer(r"^\| ([a-z ]+) \| ([a-z ,]+) \|$", text, re.MULTILINE):
        folder, allowed = row.group(1).strip(), row.group(2).strip()
        if folder == "folder":
            continue
        rules[folder] = None if allowed == "anything" else {a.strip() for a in allowed.split(",")}
    return rules


def layer_of(path):
    """The layer a repository path belongs to: its top folder, or 'engine core'."""
    if path in CORE_FILES or path.startswith("engine/json/"):
        return CORE
    return path.split("/", 1)[0]


def main():
    rules = read_rules()
    if not CORE_FILES:
        print("check-layers: no poker_engine_core sources found in engine/CMakeLists.txt")
        return 1
    if not rules:
        print("check-layers: no folder table found in docs/architecture.md")
        return 1
    faults = []
    for source in sorted(ROOT.rglob("*")):
        if source.suffix not in (".h", ".cpp") or any(p.startswith(("build", ".")) for p in source.relative_to(ROOT).parts):
            continue
        path = source.relative_to(ROOT).as_posix()
        layer = layer_of(path)
        if layer not in rules:
            faults.append(f"{path}: folder '{layer}' is not in docs/architecture.md")
            continue
        allowed = rules[layer]
        if allowed is None:
            continue
        for number, line in enumerate(source.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match or "/" not in match.group(1):
                continue
            target = layer_of(match.group(1))
            if target == layer or target in allowed:
                continue
            # The whole engine may be included where the engine is allowed, its core included.
            if target == CORE and ("engine" in allowed or layer == "engine"):
                continue
            faults.append(f"{path}:{number}: {layer} may not include {match.group(1)}")
    for fault in faults:
        print(fault)
    if faults:
        print(f"check-layers: {len(faults)} include(s) against docs/architecture.md")
        return 1
    print("check-layers: every include keeps to docs/architecture.md")
    return 0


if __name__ == "__main__":
    sys.exit(main())
