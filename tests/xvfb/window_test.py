#!/usr/bin/python3
"""The viewer's window under Xvfb: caption, size, first frame, the ways it
ends, a second copy, screens it refuses or accepts, and resizing.

Usage: window_test.py PROGRAM CASE
"""

import harness
from harness import SCREEN_H, SCREEN_W, Image, Session, XConnection, check


def background():
    # 10 x 10 blocks, each unlike its neighbours, so a shift of one pixel or a
    # wrong stretch shows at every block edge.
    return Image.blocks(SCREEN_W, SCREEN_H, 10, lambda i, k: (
        (i * 37 + 11) & 255, (k * 53 + 7) & 255, ((i + k) * 29 + 64) & 255))


def first_picture():
    # 640 x 480 in 8 x 8 blocks: some pure black (colour-keyed, so the
    # background shows), some (1, 0, 0) (drawn), the rest bright colours.
    def colour(i, k):
        if (i + 2 * k) % 7 == 0:
            return (0, 0, 0)
        if (3 * i + k) % 11 == 0:
            return (1, 0, 0)
        return (128 + i * 13 % 128, (k * 29 + 100) & 255, (i * k * 7 + 50) & 255)
    return Image.blocks(640, 480, 8, colour)


# BMP content under the JPEG names: the loader goes by content.
PICTURES = {"bg.jpg": background(), "jpg1.jpg": first_picture()}
# At the start scale a 640 x 480 picture lands unscaled at (15, 90).
EXPECTED = harness.compose_frame(PICTURES["bg.jpg"], PICTURES["jpg1.jpg"], 15, 90)


def expect_exit(viewer, code, how):
    result = viewer.exit_code()
    check(result == code, f"{how}: exit code {result}, expected {code}\n{viewer.output_text()}")


def press_escape(session, viewer):
    session.key("keydown", "Escape")
    try:
        expect_exit(viewer, 0, "Esc")
    finally:
        session.key("keyup", "Escape")


def start_shown(session):
    viewer = session.start()
    viewer.find_window()
    viewer.wait_expected_frame(EXPECTED, "the first frame")
    return viewer


def case_window(program):
    with Session(program, PICTURES) as session:
        viewer = session.start()
        window = viewer.find_window()
        for name in ("WM_NAME", "_NET_WM_NAME"):
            text = session.run("xprop", "-id", str(window), name)
            check(text.strip().endswith('= "Quorvel"'), f"caption: {text.strip()}")
        geometry = viewer.geometry()
        check((geometry["width"], geometry["height"]) == (SCREEN_W, SCREEN_H),
              f"client area {geometry['width']} x {geometry['height']}")
        centred = ((1024 - SCREEN_W) // 2, (768 - SCREEN_H) // 2)
        check((geometry["x"], geometry["y"]) == centred,
              f"window at ({geometry['x']}, {geometry['y']}), expected {centred}")
        # No window manager runs: the window must have taken the focus itself.
        focus = int(session.run("xdotool", "getwindowfocus").strip())
        check(focus == window, f"input focus on {focus}, not on the window {window}")
        press_escape(session, viewer)


def case_first_frame(program):
    with Session(program, PICTURES) as session:
        viewer = start_shown(session)
        press_escape(session, viewer)
        check(viewer.output_text() == "", f"the viewer printed:\n{viewer.output_text()}")
        session.check_folder_unchanged()


def case_delete_request(program):
    with Session(program, PICTURES) as session:
        viewer = start_shown(session)
        connection = XConnection(session.xvfb.number)
        try:
            connection.send_delete_window(viewer.window)
        finally:
            connection.close()
        expect_exit(viewer, 0, "WM_DELETE_WINDOW")
        session.check_folder_unchanged()


def case_alt_f4(program):
    with Session(program, PICTURES) as session:
        viewer = start_shown(session)
        session.key("keydown", "Alt_L")
        session.key("keydown", "F4")
        session.key("keyup", "F4")
        session.key("keyup", "Alt_L")
        expect_exit(viewer, 0, "Alt+F4")


def case_second_copy(program):
    with Session(program, PICTURES) as session:
        first = start_shown(session)
        second = session.start()
        expect_exit(second, -1, "the second copy")
        check(second.output_text() == "", f"the second copy printed:\n{second.output_text()}")
        windows = session.run("xdotool", "search", "--name", "^Quorvel$").split()
        check(windows == [str(first.window)], f"Quorvel windows after the second copy: {windows}")
        check(first.process.poll() is None, "the first copy ended")
        first.wait_expected_frame(EXPECTED, "the first copy's frame, unchanged")
        press_escape(session, first)


def refused_screen(width, height, depth=24):
    def case(program):
        with Session(program, PICTURES, screen=(width, height, depth)) as session:
            expect_exit(session.start(), -1, f"a {width} x {height} x {depth} screen")
    return case


def accepted_screen(width, height, depth):
    def case(program):
        with Session(program, PICTURES, screen=(width, height, depth)) as session:
            viewer = start_shown(session)
            geometry = viewer.geometry()
            check((geometry["width"], geometry["height"]) == (SCREEN_W, SCREEN_H),
                  f"client area {geometry['width']} x {geometry['height']}")
            press_escape(session, viewer)
    return case


def stretched_matches(frame, width, height):
    """Whether frame, width x height, shows EXPECTED stretched: checked on a
    grid of points whose 3 x 3 neighbourhood is of one colour, so that the
    rounding of the stretch cannot change the answer."""
    if (frame.width, frame.height) != (width, height):
        return False
    for by in range(1, SCREEN_H - 1, 7):
        for bx in range(1, SCREEN_W - 1, 7):
            colour = EXPECTED.pixel(bx, by)
            if any(EXPECTED.pixel(bx + dx, by + dy) != colour
                   for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
                continue
            x = int((bx + 0.5) * width / SCREEN_W)
            y = int((by + 0.5) * height / SCREEN_H)
            if frame.pixel(x, y) != colour:
                return False
    return True


def case_resize(program):
    # (asked for, then kept): an edge sets the other side from it, a corner
    # keeps the side that grew by the larger factor; the client is then 670
    # and 660 times the window scale (new width / 670), truncated.
    steps = [
        ((700, 660), (700, 689)),  # right edge: 700 * 660 / 670 = 689.55
        ((800, 700), (800, 788)),  # corner, the width grew more: 788.06
        ((800, 700), (710, 699)),  # bottom edge 788 -> 700: width 710.6, then 699.4
    ]
    # A screen large enough to hold the largest of them whole, which xwd needs.
    with Session(program, PICTURES, screen=(1280, 1024, 24)) as session:
        viewer = start_shown(session)
        for asked, kept in steps:
            session.run("xdotool", "windowsize", str(viewer.window), *map(str, asked))
            harness.wait_for(
                f"the client area to settle at {kept[0]} x {kept[1]} after asking for "
                f"{asked[0]} x {asked[1]}",
                lambda: (lambda g: (g["width"], g["height"]) == kept)(viewer.geometry()))
            viewer.wait_frame(lambda f: stretched_matches(f, *kept),
                              f"the frame stretched over {kept[0]} x {kept[1]}")
        press_escape(session, viewer)


CASES = {
    "window": case_window,
    "first_frame": case_first_frame,
    "delete_request": case_delete_request,
    "alt_f4": case_alt_f4,
    "second_copy": case_second_copy,
    "screen_640x480": refused_screen(640, 480),
    "screen_669x768": refused_screen(669, 768),
    "screen_1024x659": refused_screen(1024, 659),
    "screen_670x660": accepted_screen(670, 660, 24),
    "depth_16": accepted_screen(1024, 768, 16),
    "resize": case_resize,
}

if __name__ == "__main__":
    raise SystemExit(harness.main(CASES))
