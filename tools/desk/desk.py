"""The virtual desktop that the tools and benchmarks run the program on: an X server of its own
(Xvfb, on the display number it picks itself), the programs started on it each in a process group of
its own (a window manager, a compositor, the program), ended together, and the screen's pixels read
through Xlib. The C++ tests' desk (tests/app/shell/view/Desktop.h) is the same desktop.

    sys.path.insert(0, <repository>/tools/desk); import desk
"""

import ctypes
import os
import select
import signal
import subprocess
import time


class Processes:
    """Everything started, each in its own process group, ended in reverse order."""

    def __init__(self):
        self.started = []

    def start(self, name, args, env, log, stdin=None, stdout=None, cores=None):
        if cores:
            args = ["taskset", "-c", cores] + list(args)
        out = open(log, "ab")
        proc = subprocess.Popen(args, env=env, stdin=subprocess.PIPE if stdin is not None else subprocess.DEVNULL,
                                stdout=stdout or out, stderr=out, start_new_session=True)
        out.close()
        if stdin is not None:
            proc.stdin.write(stdin)
            proc.stdin.close()
        self.started.append((name, proc))
        return proc

    def stop(self, proc, grace=10.0):
        if proc.poll() is not None:
            return
        with_group(proc, signal.SIGTERM)
        try:
            proc.wait(grace)
        except subprocess.TimeoutExpired:
            with_group(proc, signal.SIGKILL)
            proc.wait()

    def stop_all(self):
        for _, proc in reversed(self.started):
            self.stop(proc, grace=5.0)
        self.started.clear()


def with_group(proc, sig):
    try:
        os.killpg(proc.pid, sig)
    except ProcessLookupError:
        pass


def start_xvfb(procs, name, width, height, log, extensions=(), cores=None, limit=20):
    """Starts an X server of width x height (24 bits) and answers (its process, its display name),
    or (its process, None) when it did not come up within `limit` seconds. Xvfb picks a free display
    number and writes it on the descriptor it is given, so two runs never take the same one."""
    reader, writer = os.pipe()
    args = ["Xvfb", "-displayfd", str(writer), "-screen", "0", f"{width}x{height}x24", "-nolisten", "tcp"]
    for extension in extensions:
        args += ["+extension", extension]
    if cores:
        args = ["taskset", "-c", cores] + args
    with open(log, "ab") as errors:
        proc = subprocess.Popen(args, pass_fds=(writer,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=errors, start_new_session=True)
    procs.started.append((name, proc))
    os.close(writer)
    number = b""
    end = time.monotonic() + limit
    while not number.endswith(b"\n") and time.monotonic() < end:
        ready, _, _ = select.select([reader], [], [], 0.5)
        if ready:
            chunk = os.read(reader, 16)
            if not chunk:
                break
            number += chunk
    os.close(reader)
    if not number.strip().isdigit():
        return proc, None
    return proc, ":" + number.decode().strip()


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_uint8)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


class Screen:
    """The screen's pixels, read straight from the X server (no picture tool in between)."""

    def __init__(self, display):
        self.x = ctypes.CDLL("libX11.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XGetImage.restype = ctypes.POINTER(XImage)
        self.x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                     ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x.XDestroyImage = None
        self.x.XFree.argtypes = [ctypes.c_void_p]
        self.dpy = self.x.XOpenDisplay(display.encode())
        if not self.dpy:
            raise RuntimeError("cannot open " + display)
        self.root = self.x.XDefaultRootWindow(self.dpy)

    def region(self, x, y, w, h):
        """The pixels of a rectangle, 4 bytes each (blue, green, red, unused), row after row."""
        img = self.x.XGetImage(self.dpy, self.root, x, y, w, h, 0xFFFFFFFF, 2)
        if not img:
            return b""
        i = img.contents
        data = ctypes.string_at(i.data, i.bytes_per_line * i.height)
        self.x.XFree(i.data)
        self.x.XFree(img)
        return data

    def close(self):
        self.x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.x.XCloseDisplay(self.dpy)
