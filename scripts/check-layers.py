#!/usr/bin/env python3
"""Checks that the includes under src/ follow the layer arrows of the design:

  app -> game -> kestrel, brim, sdk -> engine   (arrows point down only)
  brim may not use kestrel; sdk uses engine only; engine knows nothing above it;
  engine's own folders include each other without cycles;
  SDL headers only in engine/platform and engine/input; <coroutine> in one engine header.

Prints every wrong include and exits 1 when there is any."""
import os
import re
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
ALLOWED = {
    "app": {"app", "game", "kestrel", "brim", "sdk", "engine"},
    "game": {"game", "kestrel", "brim", "sdk", "engine"},
    "kestrel": {"kestrel", "brim", "engine"},
    "brim": {"brim", "engine"},
    "sdk": {"sdk", "engine"},
    "engine": {"engine"},
}
SDL_FOLDERS = {"engine/platform", "engine/input"}
# The compatibility header brings in <coroutine> (or the web toolchain's experimental one);
# only routine.h includes it.
COROUTINE_HEADER = "engine/core/coroutine_compat.h"
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def folder_of(rel):
    parts = rel.split("/")
    return parts[0], ("/".join(parts[:2]) if parts[0] == "engine" and len(parts) > 2 else parts[0])


def main():
    faults = []
    engine_edges = {}
    for dirpath, _, files in os.walk(ROOT):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp", ".c")):
                continue
            path = os.path.join(dirpath, name)
            rel = os.path.relpath(path, ROOT).replace(os.sep, "/")
            layer, folder = folder_of(rel)
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    kind, target = m.groups()
                    where = f"src/{rel}:{number}"
                    if kind == "<":
                        if target.startswith("SDL") and folder not in SDL_FOLDERS:
                            faults.append(f"{where}: <{target}> outside engine/platform and engine/input")
                        if target == "coroutine" and rel != COROUTINE_HEADER:
                            faults.append(f"{where}: <coroutine> outside {COROUTINE_HEADER}")
                        continue
                    top = target.split("/")[0]
                    if top not in ALLOWED:
                        continue  # a header beside the file
                    if top not in ALLOWED[layer]:
                        faults.append(f'{where}: {layer} may not include "{target}"')
                    if layer == "engine" and top == "engine":
                        _, to = folder_of(target)
                        if to != folder:
                            engine_edges.setdefault(folder, {}).setdefault(to, where)
    # Cycles between engine folders: each one reported once, by one include on it.
    state = {}

    def visit(node, stack):
        state[node] = 1
        stack.append(node)
        for to, where in sorted(engine_edges.get(node, {}).items()):
            if state.get(to) == 1:
                cycle = stack[stack.index(to):] + [to]
                faults.append(f"{where}: include cycle {' -> '.join(cycle)}")
            elif to not in state:
                visit(to, stack)
        stack.pop()
        state[node] = 2

    for node in sorted(engine_edges):
        if node not in state:
            visit(node, [])
    for fault in faults:
        print(fault)
    print(f"layer check: {len(faults)} wrong include{'s' if len(faults) != 1 else ''}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
