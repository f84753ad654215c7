#!/usr/bin/python3
"""Holds an active grab of the keyboard on $DISPLAY, as a global shortcut held down does.

Prints "grabbed" (or "error <status>") once the server answered, and lets go when standard
input closes. Toolkits take the grab as a focus change: their focused field reports no focus
until the grab ends.
"""

import ctypes
import sys

x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XGrabKeyboard.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
x11.XUngrabKeyboard.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]

GRAB_MODE_ASYNC = 1
GRAB_SUCCESS = 0

display = x11.XOpenDisplay(None)
if not display:
    print("error no display", flush=True)
    sys.exit(1)
status = x11.XGrabKeyboard(display, x11.XDefaultRootWindow(display), 0, GRAB_MODE_ASYNC, GRAB_MODE_ASYNC, 0)
x11.XSync(display, 0)
print("grabbed" if status == GRAB_SUCCESS else "error %d" % status, flush=True)
sys.stdin.read()
x11.XUngrabKeyboard(display, 0)
x11.XSync(display, 0)
