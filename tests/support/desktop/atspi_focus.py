#!/usr/bin/python3
"""Prints the focused text element as AT-SPI reports it, as one JSON line.

An independent reader for tests: {"role", "name", "text", "caret", "selection"} with offsets
in characters (code points) and "selection" [start, end] or null; {} when nothing is focused.
It walks every registered application's active window for the FOCUSED state and reports the
innermost focused element: Qt also marks the focus scopes around it (a dialog, a card) focused.
"""

import json
import sys

import pyatspi


def focused_in(node, budget):
    stack = [node]
    while stack and budget[0] > 0:
        current = stack.pop()
        budget[0] -= 1
        try:
            if current.getState().contains(pyatspi.STATE_FOCUSED):
                return current
            stack.extend(reversed([current.getChildAtIndex(i) for i in range(current.childCount)]))
        except Exception:
            continue
    return None


def innermost(element, budget):
    while True:
        inner = None
        try:
            children = [element.getChildAtIndex(i) for i in range(element.childCount)]
        except Exception:
            return element
        for child in children:
            if child is None:
                continue
            inner = focused_in(child, budget)
            if inner is not None:
                break
        if inner is None:
            return element
        element = inner


def main():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is None:
            continue
        try:
            windows = [w for w in app if w is not None and w.getState().contains(pyatspi.STATE_ACTIVE)]
        except Exception:
            continue
        for window in windows:
            budget = [5000]
            element = focused_in(window, budget)
            if element is None:
                continue
            element = innermost(element, budget)
            result = {"role": element.getRoleName(), "name": element.name}
            try:
                text = element.queryText()
                result["text"] = text.getText(0, -1)
                result["caret"] = text.caretOffset
                if text.getNSelections() > 0:
                    start, end = text.getSelection(0)
                    result["selection"] = [start, end]
                else:
                    result["selection"] = None
            except NotImplementedError:
                pass
            print(json.dumps(result))
            return 0
    print("{}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
