#!/usr/bin/python3
"""Finds elements of one application by role and name over AT-SPI and prints them as JSON.

    atspi_find.py APP ROLE NAME   ->  [{"role", "name", "description", "text", "states"}, ...]

APP is a part of the application's name (compared without case); ROLE an AT-SPI role name
("push button", "heading", "password text") or "*" for any; NAME the exact accessible name,
or "*" for any. "text" is the element's text when it has a text interface; "states" the
names of its states.
"""

import json
import sys

import pyatspi


def describe(node):
    result = {"role": node.getRoleName(), "name": node.name, "description": node.description or "", "states": []}
    try:
        result["states"] = sorted(pyatspi.stateToString(s) for s in node.getState().getStates())
    except Exception:
        pass
    try:
        text = node.queryText()
        result["text"] = text.getText(0, -1)
    except NotImplementedError:
        pass
    return result


def main():
    app_part, role, name = sys.argv[1], sys.argv[2], sys.argv[3]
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
    print(json.dumps(found))
    return 0


if __name__ == "__main__":
    sys.exit(main())
