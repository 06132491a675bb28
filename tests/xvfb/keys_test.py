#!/usr/bin/python3
"""Keys sent to the viewer's window under Xvfb, checked by the rectangle the
picture covers on the screen.

Each key is held until its effect shows (or, for Right and Left, which act
when released, until a numeric-pad move sent after them shows, which proves
that a frame has read them down), so no press can fall between two frames
however slowly the machine runs.

Usage: keys_test.py PROGRAM CASE
"""

import harness
from harness import SCREEN_H, SCREEN_W, Image, Session, check

BACKGROUND = (40, 80, 120)
FIRST = (240, 200, 30)    # jpg1.jpg, 640 x 480
SECOND = (30, 220, 240)   # jpg2.jpg, 300 x 500
PICTURES = {
    "bg.jpg": Image.filled(SCREEN_W, SCREEN_H, BACKGROUND),
    "jpg1.jpg": Image.filled(640, 480, FIRST),
    "jpg2.jpg": Image.filled(300, 500, SECOND),
}

# Rectangles (left, top, right, bottom), right and bottom exclusive.
FIRST_AT_START = (15, 90, 655, 570)
FIRST_AFTER_SPACE = (14, 89, 655, 570)        # both grow values 0.003
FIRST_AFTER_BACKSPACE = (5, 82, 664, 576)     # scale 0.03, grow 0.003
SECOND_AT_START = (185, 80, 484, 580)


def rectangle_is(colour, rectangle):
    return lambda frame: harness.bounding_box(frame, colour) == rectangle


def shown_alone(colour, other, condition):
    return lambda frame: harness.bounding_box(frame, other) is None and condition(frame)


def moved_from(colour, rectangle, direction):
    """The picture of this colour stands shifted sideways from rectangle, in
    direction (+1 right, -1 left), by a whole number of 4-pixel steps, and
    clipped by the screen's edge, which it reaches within a few frames."""
    def condition(frame):
        box = harness.bounding_box(frame, colour)
        if box is None:
            return False
        for steps in range(1, SCREEN_W // 4 + 1):
            shift = 4 * steps * direction
            moved = (max(rectangle[0] + shift, 0), rectangle[1],
                     min(rectangle[2] + shift, SCREEN_W), rectangle[3])
            if box == moved:
                return True
        return False
    return condition


def hold_until(session, viewer, keys, condition, what):
    """Presses keys in order, waits until condition holds for a captured
    frame, then releases them in reverse order."""
    pressed = []
    try:
        for key in keys:
            session.key("keydown", key)
            pressed.append(key)
        return viewer.wait_frame(condition, what)
    finally:
        for key in reversed(pressed):
            session.key("keyup", key)


def start(session):
    viewer = session.start()
    viewer.find_window()
    viewer.wait_frame(rectangle_is(FIRST, FIRST_AT_START), "the first picture at the start")
    return viewer


def end_with_escape(session, viewer):
    session.key("keydown", "Escape")
    try:
        code = viewer.exit_code()
    finally:
        session.key("keyup", "Escape")
    check(code == 0, f"Esc: exit code {code}\n{viewer.output_text()}")
    session.check_folder_unchanged()


def case_stepping(program):
    with Session(program, PICTURES) as session:
        viewer = start(session)

        # Right held while numeric-pad 4 moves the picture right; the step
        # comes once Right is up.
        hold_until(session, viewer, ["Right", "KP_Left"], moved_from(FIRST, FIRST_AT_START, +1),
                   "numeric-pad 4 to move the first picture right while Right is held")
        frame = viewer.wait_frame(
            shown_alone(SECOND, FIRST, lambda f: harness.bounding_box(f, SECOND) is not None),
            "the second picture after Right was released")
        check(moved_from(SECOND, SECOND_AT_START, +1)(frame),
              f"the second picture at {harness.bounding_box(frame, SECOND)}, expected "
              f"{SECOND_AT_START} moved right by the numeric-pad steps")
        hold_until(session, viewer, ["KP_Begin"],
                   shown_alone(SECOND, FIRST, rectangle_is(SECOND, SECOND_AT_START)),
                   f"numeric-pad 5 to centre the second picture at {SECOND_AT_START}")

        # Left back to the first picture, numeric-pad 6 moving it left.
        hold_until(session, viewer, ["Left", "KP_Right"], moved_from(SECOND, SECOND_AT_START, -1),
                   "numeric-pad 6 to move the second picture left while Left is held")
        viewer.wait_frame(
            shown_alone(FIRST, SECOND, lambda f: harness.bounding_box(f, FIRST) is not None),
            "the first picture after Left was released")
        hold_until(session, viewer, ["KP_Begin"],
                   shown_alone(FIRST, SECOND, rectangle_is(FIRST, FIRST_AT_START)),
                   "numeric-pad 5 to centre the first picture")

        # Left at the first picture changes nothing: by the time numeric-pad 5
        # has acted, the frame after the release has been drawn.
        hold_until(session, viewer, ["Left", "KP_Right"], moved_from(FIRST, FIRST_AT_START, -1),
                   "numeric-pad 6 to move the first picture left while Left is held")
        hold_until(session, viewer, ["KP_Begin"],
                   shown_alone(FIRST, SECOND, rectangle_is(FIRST, FIRST_AT_START)),
                   "the first picture still shown after Left at the first picture")
        end_with_escape(session, viewer)


def case_rectangles(program):
    with Session(program, PICTURES) as session:
        viewer = start(session)
        hold_until(session, viewer, ["space"], rectangle_is(FIRST, FIRST_AFTER_SPACE),
                   f"Space to give {FIRST_AFTER_SPACE}")

        hold_until(session, viewer, ["KP_Left"], moved_from(FIRST, FIRST_AFTER_SPACE, +1),
                   "numeric-pad 4 to move the picture right")
        hold_until(session, viewer, ["KP_Begin"], rectangle_is(FIRST, FIRST_AFTER_SPACE),
                   f"numeric-pad 5 to bring it back to {FIRST_AFTER_SPACE}")

        # With NumLock on the numeric pad still moves, and not as the arrows
        # would (Left would step the picture, not move it).
        session.key("keydown", "Num_Lock")
        session.key("keyup", "Num_Lock")
        hold_until(session, viewer, ["KP_Right"], moved_from(FIRST, FIRST_AFTER_SPACE, -1),
                   "numeric-pad 6 with NumLock on to move the picture left")
        hold_until(session, viewer, ["KP_Begin"], rectangle_is(FIRST, FIRST_AFTER_SPACE),
                   "numeric-pad 5 with NumLock on to bring it back")

        hold_until(session, viewer, ["BackSpace"], rectangle_is(FIRST, FIRST_AFTER_BACKSPACE),
                   f"Backspace to give {FIRST_AFTER_BACKSPACE}")
        end_with_escape(session, viewer)


CASES = {
    "stepping": case_stepping,
    "rectangles": case_rectangles,
}

if __name__ == "__main__":
    raise SystemExit(harness.main(CASES))
