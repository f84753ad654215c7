#!/usr/bin/env python3
"""Names every test of the last ctest run that failed and then passed on its retry
(ctest --repeat until-pass), from the run's log: the closing note of scripts/test.sh.

A retry hides a race in the program as easily as one in the test, so each one named here is
a fault to find, not a pass.

    list-retried-tests.py BUILD_DIR
"""
import re
import sys
from pathlib import Path

RESULT = re.compile(r"^Test (Passed|Failed)\.")
START = re.compile(r"^\d+/\d+ Test: (.+)$")


def runs_by_test(log):
    runs = {}
    current = None
    for line in log.splitlines():
        start = START.match(line)
        if start:
            current = start.group(1).strip()
            continue
        result = RESULT.match(line)
        if result and current is not None:
            runs.setdefault(current, []).append(result.group(1) == "Passed")
            current = None
    return runs


def main():
    build = Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    folder = build / "Testing" / "Temporary"
    log = folder / "LastTest.log"
    # A run that ended early leaves its log unfinished under another name.
    unfinished = folder / "LastTest.log.tmp"
    if unfinished.exists() and (not log.exists() or unfinished.stat().st_mtime > log.stat().st_mtime):
        log = unfinished
    if not log.exists():
        print(f"list-retried-tests: no test log at {log}", file=sys.stderr)
        return 0
    runs = runs_by_test(log.read_text(errors="replace"))
    retried = sorted(name for name, passes in runs.items() if passes[-1] and not all(passes))
    if retried:
        print(f"{len(retried)} test(s) passed only on the retry:")
        for name in retried:
            print(f"    {name}")
    else:
        print("No test needed its retry.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
