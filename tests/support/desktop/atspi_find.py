#!/usr/bin/python3
"""Finds elements of one application by role and name over AT-SPI and prints them as JSON.

    atspi_find.py APP ROLE NAME [SECONDS]  ->  [{"role", "name", "description", "text", "states", "extents"}, ...]

APP is a part of the application's name (compared without case); ROLE an AT-SPI role name
("push button", "heading", "password text") or "*" for any; NAME the exact accessible name,
or "*" for any. "text" is the element's text when it has a text interface; "states" the
names of its states; "extents" its [x, y, width, height] on the screen, where it has them. With SECONDS
it looks again until a showing element is found or the time is up, so a short-lived element
is caught without starting the reader again; it then says "looking" on standard error once it
has read the bus the first time, for a test that starts it before what brings the element.
"""

import json
import sys
import time

import pyatspi


def describe(node):
    result = {"role": node.getRoleName(), "name": node.name, "description": node.description or "", "states": []}
    try:
        result["states"] = sorted(pyatspi.stateToString(s) for s in node.getState().getStates())
    except Exception:
        pass
    try:
        box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        result["extents"] = [box.x, box.y, box.width, box.height]
    except Exception:
        pass
    try:
        text = node.queryText()
        result["text"] = text.getText(0, -1)
    except NotImplementedError:
        pass
    return result


def find(app_part, role, name):
    found = []
    for app in pyatspi.Registry.getDesktop(0):
        if app is None or app_part.lower() not in (app.name or "").lower():
            continue
        stack = [app]
        budget = 5000
        while stack and budget > 0:
            node = stack.pop()
            budget -= 1
            try:
                if (role == "*" or node.getRoleName() == role) and (name == "*" or node.name == name):
                    found.append(describe(node))
                stack.extend(node.getChildAtIndex(i) for i in range(node.childCount))
            except Exception:
                continue
    return found


def main():
    app_part, role, name = sys.argv[1], sys.argv[2], sys.argv[3]
    deadline = time.monotonic() + (float(sys.argv[4]) if len(sys.argv) > 4 else 0)
    found = find(app_part, role, name)
    if len(sys.argv) > 4:
        print("looking", file=sys.stderr, flush=True)
    while not any("showing" in element["states"] for element in found) and time.monotonic() < deadline:
        time.sleep(0.05)
        found = find(app_part, role, name)
    print(json.dumps(found))
    return 0


if __name__ == "__main__":
    sys.exit(main())
