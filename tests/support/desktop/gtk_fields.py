#!/usr/bin/python3
"""A GTK 3 window of text fields that tests drive over standard input.

Window "Pelko test fields": entries "first" and "second", a text view "text", a password
entry "password" and an entry "no-paste" that ignores a paste without reading the clipboard
(each field's accessible name is its NAME). Commands, one a line:
  focus NAME | set NAME TEXT | select NAME START END | caret NAME N | dump | quit
Offsets are characters (code points), as GTK counts them. Every command answers one line:
"ok", an "error ..." line, or for dump one JSON object {NAME: {"text", "caret", "selection"}}
with "selection" [start, end] or null. "ready" is printed once the window is shown.
"""

import json
import sys

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import GLib, Gtk  # noqa: E402


class Fields:
    def __init__(self):
        self.window = Gtk.Window(title="Pelko test fields")
        self.window.set_default_size(640, 480)
        self.window.connect("destroy", Gtk.main_quit)
        box = Gtk.Box(orientation=Gtk.Orientation.VERTICAL, spacing=6)
        self.fields = {}
        for name in ("first", "second"):
            entry = Gtk.Entry()
            entry.get_accessible().set_name(name)
            box.pack_start(entry, False, False, 0)
            self.fields[name] = entry
        view = Gtk.TextView()
        view.get_accessible().set_name("text")
        scroll = Gtk.ScrolledWindow()
        scroll.add(view)
        box.pack_start(scroll, True, True, 0)
        self.fields["text"] = view
        password = Gtk.Entry()
        password.set_visibility(False)
        password.get_accessible().set_name("password")
        box.pack_start(password, False, False, 0)
        self.fields["password"] = password
        no_paste = Gtk.Entry()
        no_paste.get_accessible().set_name("no-paste")
        # Stopped before the default handler, which is what asks for the clipboard.
        no_paste.connect("paste-clipboard", lambda entry: entry.stop_emission_by_name("paste-clipboard"))
        box.pack_start(no_paste, False, False, 0)
        self.fields["no-paste"] = no_paste
        self.window.add(box)
        self.window.show_all()
        self.window.present()
        GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, self.on_input)
        GLib.idle_add(self.announce)

    def announce(self):
        print("ready", flush=True)
        return False

    def on_input(self, source, condition):
        line = source.readline()
        if not line:
            Gtk.main_quit()
            return False
        try:
            answer = self.run(line.rstrip("\n"))
        except Exception as error:  # one bad command must not end the fixture
            answer = "error " + str(error)
        print(answer, flush=True)
        return True

    def run(self, line):
        command, _, rest = line.partition(" ")
        if command == "dump":
            return json.dumps({name: self.state(widget) for name, widget in self.fields.items()})
        if command == "quit":
            Gtk.main_quit()
            return "ok"
        name, _, argument = rest.partition(" ")
        widget = self.fields[name]
        if command == "focus":
            self.window.present()
            widget.grab_focus()
        elif command == "set":
            text = argument.replace("\\n", "\n")
            if isinstance(widget, Gtk.TextView):
                widget.get_buffer().set_text(text)
            else:
                widget.set_text(text)
        elif command == "select":
            start, end = (int(v) for v in argument.split())
            self.select(widget, start, end)
        elif command == "caret":
            offset = int(argument)
            self.select(widget, offset, offset)
        else:
            return "error unknown command " + command
        return "ok"

    @staticmethod
    def select(widget, start, end):
        if isinstance(widget, Gtk.TextView):
            buffer = widget.get_buffer()
            buffer.select_range(buffer.get_iter_at_offset(end), buffer.get_iter_at_offset(start))
        else:
            widget.select_region(start, end)

    @staticmethod
    def state(widget):
        if isinstance(widget, Gtk.TextView):
            buffer = widget.get_buffer()
            text = buffer.get_text(buffer.get_start_iter(), buffer.get_end_iter(), True)
            caret = buffer.get_iter_at_mark(buffer.get_insert()).get_offset()
            bounds = buffer.get_selection_bounds()
            selection = [bounds[0].get_offset(), bounds[1].get_offset()] if bounds else None
        else:
            text = widget.get_text()
            caret = widget.get_position()
            bounds = widget.get_selection_bounds()
            selection = [min(bounds), max(bounds)] if bounds and bounds[0] != bounds[1] else None
        return {"text": text, "caret": caret, "selection": selection}


if __name__ == "__main__":
    Fields()
    Gtk.main()
