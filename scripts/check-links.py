#!/usr/bin/env python3
"""Every library under src/ links each subsystem library whose headers its sources include
(#include "<subsystem>/..."), so that nothing builds only because another library happens to
bring the dependency along."""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z]+)/', re.M)
LINKED = re.compile(r'\blirwen_([a-z]+)\b')


def main(root):
    src = pathlib.Path(root)
    libraries = {d.name for d in src.iterdir() if (d / 'CMakeLists.txt').is_file()}
    problems = []
    for name in sorted(libraries):
        folder = src / name
        linked = set(LINKED.findall((folder / 'CMakeLists.txt').read_text()))
        for source in sorted(folder.glob('*.[ch]*')):
            for subsystem in sorted(set(INCLUDE.findall(source.read_text(errors='replace')))):
                if subsystem != name and subsystem in libraries and subsystem not in linked:
                    problems.append(f'{source}: includes {subsystem}/ but {folder}/CMakeLists.txt '
                                    f'does not link lirwen_{subsystem}')
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else 'src'))
