#!/usr/bin/env python3
"""Fails on an #include that runs against the layers' direction.

The host shell (plugin/) builds on the view (ui/), which builds on the instance's model
(state/), which builds on the readers (presets/), the engine and the parameter table.
Each folder may include only the folders listed for it here.
"""
import pathlib
import re
import sys

ALLOWED = {
    "parameters": {"parameters"},
    "engine": {"engine", "parameters"},
    "presets": {"presets", "parameters"},
    "state": {"state", "presets", "playback", "engine", "parameters"},
    "playback": {"playback", "engine", "parameters"},
    "resources": {"resources"},
    "ui": {"ui", "state", "presets", "playback", "parameters", "resources"},
    "plugin": {"plugin", "ui", "state", "playback", "presets", "engine", "parameters", "resources"},
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z-]+)/', re.MULTILINE)


def wrong_arrows(root):
    for folder, allowed in ALLOWED.items():
        for source in sorted((root / folder).rglob("*")):
            if source.suffix not in (".h", ".cpp"):
                continue
            for included in INCLUDE.findall(source.read_text(encoding="utf-8")):
                if included in ALLOWED and included not in allowed:
                    yield f"{source.relative_to(root)} includes {included}/"


def main():
    root = pathlib.Path(sys.argv[1])
    arrows = list(wrong_arrows(root))
    for arrow in arrows:
        print(arrow)
    print(f"{len(ALLOWED)} folders checked, {len(arrows)} includes against the direction")
    return 1 if arrows else 0


if __name__ == "__main__":
    sys.exit(main())
