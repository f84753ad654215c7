#!/usr/bin/env python3
"""Flags two coroutine patterns that g++ 12 miscompiles, so they never reach a build:
a lambda written inside a co_await statement (its captures are destroyed twice) and a
co_await inside an if/while condition (the program resumes a freed frame). Bind the lambda,
or the awaited value, to a local first.

In views (.qml under a qml/ folder) it refuses a Text, Label, TextEdit or TextArea without its
own textFormat (QML's default renders markup found in outside text, and rich text loads
images).

In the program's sources (under src/) no string of a view or a C++ string literal may name the
keys, places or settings of another desktop (Option, Cmd, Command, Dock, menu bar, Finder,
System Settings, Privacy & Security, the glyphs of Option and Command): the user reads the
Linux desktop's own words. Stored keys and case names ("settings.showInDock", "rightOption")
pass because the word is part of a longer name; texts that never reach a view (log lines the
program's log readers know) are listed in FOREIGN_WORDS_ALLOWED."""
import pathlib
import re
import sys

LAMBDA = re.compile(r'\[[^\[\]]*\]\s*(\(|\{|mutable)')
CONDITION = re.compile(r'\b(if|while)\s*\(\s*!?\s*co_await\b')


def strip_comments(text):
    # Keeps line numbers: comments become blanks of the same shape.
    def blank(m):
        return re.sub(r'[^\n]', ' ', m.group(0))
    return re.sub(r'//[^\n]*|/\*.*?\*/', blank, text, flags=re.S)


def statement_after(text, start):
    depth = 0
    i = start
    while i < len(text):
        c = text[i]
        if c in '([{':
            depth += 1
        elif c in ')]}':
            depth -= 1
            if depth < 0:
                break
        elif c == ';' and depth == 0:
            break
        i += 1
    return text[start:i]


FOREIGN_WORDS = re.compile(
    r'\b(Option|Cmd|Command|Dock|Finder)\b|(?i:menu bar|system settings|privacy & security)'
    r'|\u2325|\u2318|\\u2325|\\u2318')
# Log texts, kept word for word: they are no view's.
FOREIGN_WORDS_ALLOWED = {
    'Quick Fix has no existing selection; selecting all with Cmd+A',
    'Quick Fix capture missed: no selected text after Cmd+A',
    'Quick Fix captured field via Cmd+A',
}
STRING = re.compile(r'"(?:[^"\\\n]|\\.)*"')
QML_STRING = re.compile(r'"(?:[^"\\\n]|\\.)*"|\'(?:[^\'\\\n]|\\.)*\'')
CHAR_LITERAL = re.compile(r"'(?:[^'\\\n]|\\.)'")
PREPROCESSOR = re.compile(r'^[ \t]*#[^\n]*', re.M)


def foreign_words(path, text, strings):
    problems = []
    for m in strings.finditer(text):
        literal = m.group(0)[1:-1]
        if literal in FOREIGN_WORDS_ALLOWED:
            continue
        found = FOREIGN_WORDS.search(literal)
        if found:
            line = text.count('\n', 0, m.start()) + 1
            problems.append(f'{path}:{line}: "{found.group(0)}" is not the Linux desktop\'s word')
    return problems


def blank(text, pattern):
    return pattern.sub(lambda m: re.sub(r'[^\n]', ' ', m.group(0)), text)


TEXT_ITEM = re.compile(r'\b(Text|Label|TextEdit|TextArea)\s*\{')


def qml_problems(path):
    text = strip_comments(path.read_text(errors='replace'))
    problems = []
    for m in TEXT_ITEM.finditer(text):
        # The item's own properties are those at depth 1 of its block.
        depth = 0
        own = []
        i = m.end() - 1
        while i < len(text):
            c = text[i]
            if c == '{':
                depth += 1
            elif c == '}':
                depth -= 1
                if depth == 0:
                    break
            elif depth == 1:
                own.append(c)
            i += 1
        if not re.search(r'\btextFormat\s*:', ''.join(own)):
            line = text.count('\n', 0, m.start()) + 1
            problems.append(f'{path}:{line}: {m.group(1)} without textFormat')
    return problems


def main(roots):
    problems = []
    for root in roots:
        for path in sorted(pathlib.Path(root).rglob('*')):
            program = path.parts[:1] == ('src',)
            if path.suffix == '.qml' and 'qml' in path.parts:
                problems += qml_problems(path)
                if program:
                    problems += foreign_words(path, strip_comments(path.read_text(errors='replace')), QML_STRING)
                continue
            if path.suffix not in ('.cpp', '.h'):
                continue
            text = strip_comments(path.read_text(errors='replace'))
            if program:
                problems += foreign_words(path, blank(blank(text, PREPROCESSOR), CHAR_LITERAL), STRING)
            for m in re.finditer(r'\bco_await\b', text):
                if LAMBDA.search(statement_after(text, m.end())):
                    line = text.count('\n', 0, m.start()) + 1
                    problems.append(f'{path}:{line}: lambda inside a co_await statement')
            for m in CONDITION.finditer(text):
                line = text.count('\n', 0, m.start()) + 1
                problems.append(f'{path}:{line}: co_await inside a condition')
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:] or ['src', 'tests', 'tools', 'bench', 'fuzz']))
