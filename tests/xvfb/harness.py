"""Runs the built viewer in a real window under an Xvfb of its own.

Every run gets a fresh Xvfb on a free display (Xvfb -displayfd picks one), a
fresh working folder holding the pictures the test wrote, and is cleaned up on
every path: the viewer and Xvfb die with this process even when it is killed
(PR_SET_PDEATHSIG), and the folder is removed. Waits poll a condition until a
deadline; nothing relies on a fixed sleep.
"""

import ctypes
import os
import re
import select
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time

SKIP = 77  # ctest's SKIP_RETURN_CODE for a missing tool

SCREEN_W, SCREEN_H = 670, 660


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_for(what, condition, timeout=20.0, interval=0.02):
    """Polls condition() until it gives a true value, which is returned."""
    deadline = time.monotonic() + timeout
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > deadline:
            raise Failure(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(interval)


_libc = ctypes.CDLL(None, use_errno=True)
_PR_SET_PDEATHSIG = 1


def _die_with_parent():
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGKILL)


def require_tools(*names):
    missing = [n for n in names if shutil.which(n) is None]
    if missing:
        print(f"skipped: {', '.join(missing)} not installed", file=sys.stderr)
        sys.exit(SKIP)


# ---------------------------------------------------------------------------
# Pictures: packed 8-bit RGB rows, written as 24-bit BMP files.
# ---------------------------------------------------------------------------
class Image:
    def __init__(self, width, height, rgb=None):
        self.width = width
        self.height = height
        self.rgb = bytearray(rgb) if rgb is not None else bytearray(width * height * 3)

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.rgb[i:i + 3])

    @staticmethod
    def blocks(width, height, size, colour):
        """Square blocks of size pixels, block (i, k) of colour(i, k)."""
        image = Image(width, height)
        stride = width * 3
        for y0 in range(0, height, size):
            row = b"".join(bytes(colour(i, y0 // size)) * size
                           for i in range((width + size - 1) // size))[:stride]
            for y in range(y0, min(y0 + size, height)):
                image.rgb[y * stride:(y + 1) * stride] = row
        return image

    @staticmethod
    def filled(width, height, colour):
        return Image(width, height, bytes(colour) * (width * height))

    def write_bmp(self, path):
        stride = (self.width * 3 + 3) & ~3
        pixels = bytearray()
        for y in range(self.height - 1, -1, -1):
            row = self.rgb[y * self.width * 3:(y + 1) * self.width * 3]
            bgr = bytearray(len(row))
            bgr[0::3], bgr[1::3], bgr[2::3] = row[2::3], row[1::3], row[0::3]
            pixels += bgr + bytes(stride - len(bgr))
        header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
        info = struct.pack("<IiiHHIIiiII", 40, self.width, self.height, 1, 24, 0,
                           len(pixels), 2835, 2835, 0, 0)
        with open(path, "wb") as f:
            f.write(header + info + pixels)

    def write_ppm(self, path):
        with open(path, "wb") as f:
            f.write(b"P6 %d %d 255\n" % (self.width, self.height) + bytes(self.rgb))


def compose_frame(background, picture, left, top):
    """The screen after an opaque background draw at (0, 0) and an unscaled,
    colour-keyed draw of picture at (left, top)."""
    frame = Image(SCREEN_W, SCREEN_H)
    for y in range(min(background.height, SCREEN_H)):
        w = min(background.width, SCREEN_W)
        frame.rgb[y * SCREEN_W * 3:(y * SCREEN_W + w) * 3] = \
            background.rgb[y * background.width * 3:(y * background.width + w) * 3]
    for y in range(picture.height):
        for x in range(picture.width):
            colour = picture.pixel(x, y)
            if colour != (0, 0, 0):
                i = ((top + y) * SCREEN_W + left + x) * 3
                frame.rgb[i:i + 3] = bytes(colour)
    return frame


def bounding_box(image, colour):
    """(left, top, right, bottom) of the pixels of exactly this colour, right
    and bottom exclusive as the draw's rectangles are; None when absent."""
    pattern = bytes(colour)
    stride = image.width * 3
    left, right, top, bottom = image.width, -1, None, None
    for y in range(image.height):
        row = bytes(image.rgb[y * stride:(y + 1) * stride])
        first = row.find(pattern)
        while first != -1 and first % 3:
            first = row.find(pattern, first + 1)
        if first == -1:
            continue
        last = row.rfind(pattern)
        while last % 3:
            last = row.rfind(pattern, 0, last + 2)
        left = min(left, first // 3)
        right = max(right, last // 3)
        top = y if top is None else top
        bottom = y
    if top is None:
        return None
    return (left, top, right + 1, bottom + 1)


# ---------------------------------------------------------------------------
# XWD files, as xwd writes them (ZPixmap, TrueColor).
# ---------------------------------------------------------------------------
def parse_xwd(data):
    fields = struct.unpack(">25I", data[:100])
    (header_size, _version, pixmap_format, _depth, width, height, xoffset, byte_order,
     _unit, _bit_order, _pad, bits_per_pixel, bytes_per_line, _visual, red_mask,
     green_mask, blue_mask, _bits_rgb, _cmap_entries, ncolors) = fields[:20]
    check(pixmap_format == 2, f"xwd: pixmap format {pixmap_format}, expected ZPixmap")
    check(xoffset == 0, "xwd: unexpected x offset")
    start = header_size + ncolors * 12
    pixels = data[start:start + bytes_per_line * height]
    check(len(pixels) == bytes_per_line * height, "xwd: file too short")
    image = Image(width, height)
    bytes_per_pixel = bits_per_pixel // 8
    order = "little" if byte_order == 0 else "big"
    masks = (red_mask, green_mask, blue_mask)
    if bits_per_pixel == 32 and masks == (0xFF0000, 0xFF00, 0xFF):
        # Every channel is one byte of the pixel: copy them by slicing.
        r, g, b = (2, 1, 0) if order == "little" else (1, 2, 3)
        for y in range(height):
            row = pixels[y * bytes_per_line:y * bytes_per_line + width * 4]
            out = bytearray(width * 3)
            out[0::3], out[1::3], out[2::3] = row[r::4], row[g::4], row[b::4]
            image.rgb[y * width * 3:(y + 1) * width * 3] = out
        image.channel_bits = (8, 8, 8)
        return image
    check(bytes_per_pixel in (2, 4), f"xwd: {bits_per_pixel} bits per pixel not handled")
    shifts = [(m & -m).bit_length() - 1 for m in masks]
    maxima = [m >> s for m, s in zip(masks, shifts)]
    i = 0
    for y in range(height):
        row = pixels[y * bytes_per_line:y * bytes_per_line + width * bytes_per_pixel]
        for x in range(width):
            v = int.from_bytes(row[x * bytes_per_pixel:(x + 1) * bytes_per_pixel], order)
            for c in range(3):
                image.rgb[i] = ((v & masks[c]) >> shifts[c]) * 255 // maxima[c]
                i += 1
    image.channel_bits = tuple(m.bit_length() for m in maxima)
    return image


def frames_match(captured, expected):
    """Exact on a 24-bit screen; on a shallower one each channel must agree
    to within one step of that channel's precision."""
    if (captured.width, captured.height) != (expected.width, expected.height):
        return False
    if captured.channel_bits == (8, 8, 8):
        return captured.rgb == expected.rgb
    tolerance = [255 // ((1 << b) - 1) + 1 for b in captured.channel_bits]
    for i, (a, b) in enumerate(zip(captured.rgb, expected.rgb)):
        if abs(a - b) > tolerance[i % 3]:
            return False
    return True


def describe_difference(captured, expected):
    if (captured.width, captured.height) != (expected.width, expected.height):
        return f"captured {captured.width} x {captured.height}, expected " \
               f"{expected.width} x {expected.height}"
    wrong = []
    for i in range(0, len(expected.rgb), 3):
        if captured.rgb[i:i + 3] != expected.rgb[i:i + 3]:
            wrong.append(i // 3)
    if not wrong:
        return "no difference"
    samples = ", ".join(
        f"({p % expected.width}, {p // expected.width}): "
        f"{tuple(captured.rgb[p * 3:p * 3 + 3])} not {tuple(expected.rgb[p * 3:p * 3 + 3])}"
        for p in wrong[:5])
    return f"{len(wrong)} pixels differ, e.g. {samples}"


# ---------------------------------------------------------------------------
# A minimal X11 protocol client: enough to send the window manager's delete
# request, which no installed tool sends on its own.
# ---------------------------------------------------------------------------
class XConnection:
    def __init__(self, display_number):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.settimeout(10)
        self.sock.connect(f"/tmp/.X11-unix/X{display_number}")
        self.sock.sendall(struct.pack("<BxHHHHxx", ord("l"), 11, 0, 0, 0))
        head = self._read(8)
        check(head[0] == 1, "X server refused the connection")
        self._read(struct.unpack("<H", head[6:8])[0] * 4)

    def _read(self, n):
        data = b""
        while len(data) < n:
            chunk = self.sock.recv(n - len(data))
            check(chunk, "X server closed the connection")
            data += chunk
        return data

    def _reply(self):
        while True:
            packet = self._read(32)
            if packet[0] == 1:
                return packet + self._read(struct.unpack("<I", packet[4:8])[0] * 4)
            check(packet[0] != 0, f"X error {packet[1]}")

    def intern_atom(self, name):
        raw = name.encode()
        padded = raw + bytes(-len(raw) % 4)
        self.sock.sendall(struct.pack("<BBHHxx", 16, 0, 2 + len(padded) // 4, len(raw)) + padded)
        return struct.unpack("<I", self._reply()[8:12])[0]

    def send_delete_window(self, window):
        protocols = self.intern_atom("WM_PROTOCOLS")
        delete = self.intern_atom("WM_DELETE_WINDOW")
        event = struct.pack("<BBHII5I", 33, 32, 0, window, protocols, delete, 0, 0, 0, 0)
        # SendEvent with an empty event mask goes to the window's creator.
        self.sock.sendall(struct.pack("<BBHII", 25, 0, 11, window, 0) + event)
        self.sync()

    def sync(self):
        self.sock.sendall(struct.pack("<BxH", 43, 1))  # GetInputFocus, for its reply
        self._reply()

    def close(self):
        self.sock.close()


# ---------------------------------------------------------------------------
# Xvfb and the viewer.
# ---------------------------------------------------------------------------
class Xvfb:
    def __init__(self, width=1024, height=768, depth=24):
        read_end, write_end = os.pipe()
        self.log = tempfile.TemporaryFile()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x{depth}",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=self.log,
            stderr=self.log, preexec_fn=_die_with_parent)
        os.close(write_end)
        text = b""
        deadline = time.monotonic() + 15
        try:
            while not text.endswith(b"\n"):
                remaining = deadline - time.monotonic()
                ready, _, _ = select.select([read_end], [], [], max(remaining, 0))
                chunk = os.read(read_end, 64) if ready else b""
                if not chunk:
                    self.stop()
                    raise Failure("Xvfb did not start:\n" + self.log_text())
                text += chunk
        finally:
            os.close(read_end)
        self.number = int(text)
        self.display = f":{self.number}"

    def log_text(self):
        self.log.seek(0)
        return self.log.read().decode(errors="replace")

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


class Session:
    """One Xvfb, one working folder, and the viewers started in it."""

    def __init__(self, program, pictures, screen=(1024, 768, 24)):
        self.program = program
        self.viewers = []
        self.xvfb = None
        self.folder = tempfile.mkdtemp(prefix="quorvel-xvfb-")
        try:
            self.workdir = os.path.join(self.folder, "work")
            self.home = os.path.join(self.folder, "home")
            os.mkdir(self.workdir)
            os.mkdir(self.home)
            for name, image in pictures.items():
                image.write_bmp(os.path.join(self.workdir, name))
            self.listing = self._listing()
            self.xvfb = Xvfb(*screen)
        except BaseException:
            self.close()
            raise
        self.env = {k: v for k, v in os.environ.items()
                    if k not in ("WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
        self.env.update(DISPLAY=self.xvfb.display, HOME=self.home)
        self.keycodes = None

    def _listing(self):
        return sorted((e.name, e.stat().st_size, e.stat().st_mtime_ns)
                      for e in os.scandir(self.workdir))

    def start(self):
        viewer = Viewer(self)
        self.viewers.append(viewer)
        return viewer

    def run(self, *args, timeout=30):
        return subprocess.run(args, env=self.env, capture_output=True, text=True,
                              timeout=timeout, check=True).stdout

    def check_folder_unchanged(self):
        """Nothing written in the working folder, nor in the home folder that
        the viewer was given."""
        check(self._listing() == self.listing,
              f"the working folder changed: {self._listing()} instead of {self.listing}")
        written = [os.path.join(path, name) for path, dirs, files in os.walk(self.home)
                   for name in dirs + files]
        check(not written, f"files written under HOME: {written}")

    def keycode(self, keysym):
        """The keycode that carries keysym in the server's keymap."""
        if self.keycodes is None:
            self.keycodes = {}
            for line in self.run("xmodmap", "-pk").splitlines():
                match = re.match(r"\s*(\d+)\s+(.*)", line)
                if match:
                    for name in re.findall(r"\((\w+)\)", match.group(2)):
                        self.keycodes.setdefault(name, int(match.group(1)))
        check(keysym in self.keycodes, f"no keycode for {keysym}")
        return self.keycodes[keysym]

    def key(self, action, keysym):
        """Sends keydown or keyup by keycode, so that xdotool adds no
        modifier. A one-digit keycode would read as a digit's keysym name, so
        those few go by name; they are plain unshifted keys."""
        code = self.keycode(keysym)
        self.run("xdotool", action, str(code) if code >= 10 else keysym)

    def close(self):
        for viewer in self.viewers:
            viewer.kill()
        if self.xvfb:
            self.xvfb.stop()
        shutil.rmtree(self.folder, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


class Viewer:
    def __init__(self, session):
        self.session = session
        self.output = tempfile.TemporaryFile()
        self.process = subprocess.Popen(
            [session.program], cwd=session.workdir, env=session.env,
            stdin=subprocess.DEVNULL, stdout=self.output, stderr=self.output,
            preexec_fn=_die_with_parent)
        self.window = None

    def output_text(self):
        self.output.seek(0)
        return self.output.read().decode(errors="replace")

    def exit_code(self, timeout=20):
        try:
            code = self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"the viewer still runs {timeout:.0f} s later")
        # WinMain's -1 reaches the shell as 255.
        return code - 256 if code > 127 else code

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()

    def find_window(self, timeout=20):
        def found():
            check(self.process.poll() is None,
                  f"the viewer ended with {self.process.returncode} before showing a window:\n"
                  + self.output_text())
            result = subprocess.run(
                ["xdotool", "search", "--all", "--onlyvisible", "--pid",
                 str(self.process.pid), "--name", "^Quorvel$"],
                env=self.session.env, capture_output=True, text=True, timeout=10)
            ids = result.stdout.split()
            return int(ids[0]) if ids else None
        self.window = wait_for("the viewer's window", found, timeout)
        return self.window

    def capture(self):
        data = subprocess.run(["xwd", "-silent", "-id", str(self.window)],
                              env=self.session.env, capture_output=True, timeout=10).stdout
        check(len(data) > 100, "xwd captured nothing")
        return parse_xwd(data)

    def geometry(self):
        text = self.session.run("xwininfo", "-id", str(self.window))
        value = lambda label: int(re.search(label + r":\s+(-?\d+)", text).group(1))
        return {"x": value("Absolute upper-left X"), "y": value("Absolute upper-left Y"),
                "width": value("Width"), "height": value("Height")}

    def wait_frame(self, condition, what, timeout=20):
        """Captures the window until condition(frame) holds; returns that frame."""
        frames = []

        def attempt():
            frame = self.capture()
            frames[:] = [frame]
            return frame if condition(frame) else None
        try:
            return wait_for(what, attempt, timeout, interval=0.01)
        except Failure as failure:
            if frames:
                path = os.path.join(os.getcwd(), f"xvfb-failure-{os.getpid()}.ppm")
                frames[0].write_ppm(path)
                raise Failure(f"{failure}; the last capture is in {path}")
            raise

    def wait_expected_frame(self, expected, what, timeout=20):
        try:
            return self.wait_frame(lambda f: frames_match(f, expected), what, timeout)
        except Failure as failure:
            raise Failure(f"{failure}\n{describe_difference(self.capture(), expected)}")


def main(cases):
    """Runs the case named on the command line: case(program)."""
    if len(sys.argv) != 3 or sys.argv[2] not in cases:
        print(f"usage: {sys.argv[0]} PROGRAM CASE, CASE one of: {', '.join(cases)}",
              file=sys.stderr)
        return 2
    require_tools("Xvfb", "xdotool", "xwd", "xwininfo", "xprop", "xmodmap")
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    try:
        cases[sys.argv[2]](os.path.abspath(sys.argv[1]))
    except Failure as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        return 1
    print("passed")
    return 0
