#!/usr/bin/env python3
# A GTK 3 window with a focused entry whose text is all selected, for the X11
# tests: gtk_sample.py TITLE TEXT
import sys

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import GLib, Gtk  # noqa: E402

title, text = sys.argv[1], sys.argv[2]
window = Gtk.Window(title=title)
window.set_default_size(480, 120)
entry = Gtk.Entry()
entry.set_text(text)
window.add(entry)
window.connect("destroy", Gtk.main_quit)
window.show_all()
entry.grab_focus()
entry.select_region(0, -1)
GLib.idle_add(lambda: (print("shown", flush=True), False)[1])
Gtk.main()
