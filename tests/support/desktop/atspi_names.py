#!/usr/bin/python3
"""Prints the names of the accessible elements of one application as AT-SPI reports them.

An independent reader for tests: a JSON list of {"role", "name"} for every named element
under the application's windows, in tree order; [] when the application is not registered.
Usage: atspi_names.py APPLICATION-NAME (compared without case).
"""

import json
import sys

import pyatspi


def named_under(node, budget, out):
    stack = [node]
    while stack and budget[0] > 0:
        current = stack.pop()
        budget[0] -= 1
        try:
            if current.name:
                out.append({"role": current.getRoleName(), "name": current.name})
            stack.extend(reversed([current.getChildAtIndex(i) for i in range(current.childCount)]))
        except Exception:
            continue


def main():
    wanted = sys.argv[1].lower() if len(sys.argv) > 1 else ""
    out = []
    for app in pyatspi.Registry.getDesktop(0):
        try:
            if app is None or app.name.lower() != wanted:
                continue
        except Exception:
            continue
        named_under(app, [5000], out)
    print(json.dumps(out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
