#!/usr/bin/python3
"""Prints the names of the accessible elements of one application as AT-SPI reports them.

An independent reader for tests: a JSON list of {"role", "name"} for every named element
under the application's windows, in tree order; [] when the application is not registered.
Usage: atspi_names.py APPLICATION-NAME (compared without case).
With --until NAME [--timeout SECONDS] it prints "watching", then reads the names again and again
until one is NAME (exit status 0, the names printed) or the time is up (1): a window shown for a
moment is seen only by a reader already running.
"""

import json
import sys
import time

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


def names_of(wanted):
    out = []
    for app in pyatspi.Registry.getDesktop(0):
        try:
            if app is None or app.name.lower() != wanted:
                continue
        except Exception:
            continue
        named_under(app, [5000], out)
    return out


def option(name, default=None):
    if name in sys.argv[2:]:
        index = sys.argv.index(name, 2)
        if index + 1 < len(sys.argv):
            return sys.argv[index + 1]
    return default


def main():
    wanted = sys.argv[1].lower() if len(sys.argv) > 1 else ""
    until = option("--until")
    if until is None:
        print(json.dumps(names_of(wanted)))
        return 0
    deadline = time.monotonic() + float(option("--timeout", "30"))
    print("watching", flush=True)
    while True:
        out = names_of(wanted)
        if any(element["name"] == until for element in out):
            print(json.dumps(out))
            return 0
        if time.monotonic() > deadline:
            print(json.dumps(out))
            return 1
        time.sleep(0.05)


if __name__ == "__main__":
    sys.exit(main())
