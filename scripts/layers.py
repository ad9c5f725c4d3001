#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Checks that every include runs down the layers, never up or sideways: a file may include the
# headers of its own folder and of folders on lower layers only. Exits 1 and lists each include
# that breaks the rule.
import os
import re
import sys

# From the ground up; folders on one layer stand beside each other and include none of the others.
LAYERS = [
    ["core", "text", "options"],
    ["serial", "res", "log"],
    ["chip", "input"],
    ["dlg", "sim", "tools/ctl", "tools/ports"],
    ["ui", "win32"],
    ["app", "tour"],
]
# log/ holds the log pane, a Qt widget: it belongs with the windows, and only they include it.
WINDOW_PARTS = {"log/MyEdit.h": "ui"}

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
rank = {folder: i for i, layer in enumerate(LAYERS) for folder in layer}


def folder_of(path):
    for folder in sorted(rank, key=len, reverse=True):
        if path.startswith(folder + "/"):
            return folder
    return None


headers = {}
for folder in rank:
    for dirpath, _, files in os.walk(os.path.join(root, folder)):
        for name in files:
            if name.endswith(".h"):
                rel = os.path.relpath(os.path.join(dirpath, name), root)
                headers.setdefault(name, []).append(rel)

include = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
broken = []
for folder in rank:
    for dirpath, _, files in os.walk(os.path.join(root, folder)):
        for name in files:
            if not name.endswith((".h", ".cpp", ".c")):
                continue
            path = os.path.relpath(os.path.join(dirpath, name), root)
            own = folder_of(path)
            with open(os.path.join(root, path), encoding="utf-8") as f:
                for number, line in enumerate(f, 1):
                    m = include.match(line)
                    if not m:
                        continue
                    base = os.path.basename(m.group(1))
                    targets = headers.get(base, [])
                    local = os.path.join(os.path.dirname(path), m.group(1))
                    if os.path.normpath(local) in targets or not targets:
                        continue  # beside it, or not ours (generated, or a system header)
                    # A name two folders use (CommandLine.h) is taken as the nearest one's.
                    def layer(t):
                        f = WINDOW_PARTS.get(t, folder_of(t))
                        return (-1 if f == own else rank[f]), f
                    target = min(targets, key=layer)
                    theirs = layer(target)[1]
                    if theirs == own or rank[theirs] < rank[own]:
                        continue
                    broken.append(f"{path}:{number}: includes {target} ({theirs}, "
                                  f"layer {rank[theirs]}) from {own} (layer {rank[own]})")

for line in broken:
    print("layers: " + line)
sys.exit(1 if broken else 0)
