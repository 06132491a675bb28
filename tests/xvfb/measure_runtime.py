#!/usr/bin/python3
"""Measures the viewer's present path under Xvfb beside a bare SDL2 program
(not a test; prints figures).

For each program, on a fresh 1024 x 768 x 24 Xvfb (which refreshes at 60 Hz):
presents counted over the measuring time, their spacing, the CPU time of the
program and of Xvfb over the same time, and (in separate runs) the time from
starting the program to the end of the first present of the frame it settles
on. The presents are seen through bench/present_counter.cpp (LD_PRELOAD), so
the program runs unchanged.

BARE_RENDERERS=default,software,... picks the bare program's renderers;
FIRST_FRAME_RUNS sets how many runs time the first frame.

Usage: measure_runtime.py BUILD_DIR [SECONDS]
  BUILD_DIR holds viewer/quorvel, bench/bare_sdl_present and
  bench/libpresent_counter.so; the viewer runs on the pictures in samples/.
"""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

import harness

SAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "samples")
WARM_UP = 2.0


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def read_log(path):
    calls, renderers = [], []
    with open(path) as f:
        for line in f:
            parts = line.rstrip("\n").split("\t")
            if parts[0] == "renderer":
                renderers.append(parts[1])
            elif parts[0] != "loaded":
                calls.append((parts[0], int(parts[1]) / 1e9, int(parts[2]) / 1e9, parts[3]))
    return calls, renderers


PRESENTS = ("SDL_RenderPresent", "SDL_UpdateWindowSurface", "SDL_UpdateWindowSurfaceRects")
UPLOADS = ("SDL_UpdateTexture", "SDL_UnlockTexture")


def first_settled_present(calls):
    """The end of the first present showing the frame that the program
    settles on (the last one it showed), and how many presents came before.
    A texture present shows the last upload; a window-surface present carries
    the checksum of what it shows."""
    shown = []
    current = None
    for name, start, duration, checksum in calls:
        if name in UPLOADS:
            current = checksum
        elif name in PRESENTS:
            shown.append((start + duration, checksum if name != "SDL_RenderPresent" else current))
    if not shown or shown[-1][1] in (None, "0"):
        return None
    for earlier, (end, checksum) in enumerate(shown):
        if checksum == shown[-1][1]:
            return end, earlier
    return None


def run_one(name, command, cwd, shim, seconds, first_frame_only, settles):
    """Runs command on a fresh Xvfb; with first_frame_only the uploads are
    checksummed (which costs CPU) and only the first real frame is timed: the
    first present of the frame the program settles on, or for a program whose
    frames never settle its first present."""
    xvfb = harness.Xvfb()
    folder = tempfile.mkdtemp(prefix="quorvel-measure-")
    log = os.path.join(folder, "presents.tsv")
    env = {k: v for k, v in os.environ.items() if k != "WAYLAND_DISPLAY"}
    env.update(DISPLAY=xvfb.display, LD_PRELOAD=shim, PRESENT_COUNTER_LOG=log,
               PRESENT_COUNTER_CHECKSUM="1" if first_frame_only else "0")
    tool_env = dict(env, LD_PRELOAD="")
    try:
        spawned = time.monotonic()
        process = subprocess.Popen(command, cwd=cwd, env=env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)

        def window():
            out = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid",
                                  str(process.pid)], env=tool_env,
                                 capture_output=True, text=True).stdout.split()
            return int(out[0]) if out else None
        harness.wait_for("the window", window, 20)
        time.sleep(max(0.0, WARM_UP - (time.monotonic() - spawned)))

        cpu0, server0, t0 = cpu_seconds(process.pid), cpu_seconds(xvfb.process.pid), \
            time.monotonic()
        time.sleep(seconds)
        cpu1, server1, t1 = cpu_seconds(process.pid), cpu_seconds(xvfb.process.pid), \
            time.monotonic()

        subprocess.run(["xdotool", "keydown", "Escape"], env=tool_env)
        try:
            process.wait(10)
        finally:
            subprocess.run(["xdotool", "keyup", "Escape"], env=tool_env)
            if process.poll() is None:
                process.kill()
                process.wait()

        calls, renderers = read_log(log)
        if first_frame_only:
            presents = [(s + d, 0) for c, s, d, _ in calls if c in PRESENTS]
            found = first_settled_present(calls) if settles else presents[0]
            if found:
                print(f"   {name}: first real frame presented {(found[0] - spawned) * 1e3:.1f} ms "
                      f"after the start ({found[1]} presents before it)")
            else:
                print(f"   {name}: no checksummed upload seen")
            return found and found[0] - spawned

        presents = [(s, d) for c, s, d, _ in calls if c in PRESENTS]
        inside = [s for s, _ in presents if t0 <= s < t1]
        gaps = [b - a for a, b in zip(inside, inside[1:])]
        print(f"== {name}: {' '.join(command)}")
        print(f"   renderer: {', '.join(renderers) or 'none (window surface)'}")
        print(f"   presents in {t1 - t0:.3f} s: {len(inside)} "
              f"({len(inside) / (t1 - t0):.2f} per second)")
        if gaps:
            print(f"   spacing ms: min {min(gaps) * 1e3:.2f}, median "
                  f"{statistics.median(gaps) * 1e3:.2f}, max {max(gaps) * 1e3:.2f}")
        print(f"   CPU: program {100 * (cpu1 - cpu0) / (t1 - t0):.1f} % of a core, "
              f"Xvfb {100 * (server1 - server0) / (t1 - t0):.1f} %")
        per_call = {}
        for c, s, d, _ in calls:
            if t0 <= s < t1:
                per_call.setdefault(c, []).append(d)
        for c, durations in sorted(per_call.items()):
            print(f"   {c}: {len(durations)} calls, mean "
                  f"{statistics.mean(durations) * 1e3:.3f} ms")
        return None
    finally:
        xvfb.stop()
        shutil.rmtree(folder, ignore_errors=True)


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 2
    build = os.path.abspath(sys.argv[1])
    seconds = float(sys.argv[2]) if len(sys.argv) == 3 else 10.0
    shim = os.path.join(build, "bench", "libpresent_counter.so")
    viewer = os.path.join(build, "viewer", "quorvel")
    bare = os.path.join(build, "bench", "bare_sdl_present")
    runs = [("viewer", [viewer], os.path.abspath(SAMPLES), True)]
    for renderer in os.environ.get("BARE_RENDERERS", "default").split(","):
        args = [bare, "0"] + ([] if renderer == "default" else [renderer])
        runs.append((f"bare SDL2 ({renderer})", args, None, False))
    for name, command, cwd, settles in runs:
        run_one(name, command, cwd, shim, seconds, False, settles)
    repeats = int(os.environ.get("FIRST_FRAME_RUNS", "5"))
    print(f"\n-- first real frame, median of {repeats} runs each")
    for name, command, cwd, settles in runs:
        times = [run_one(name, command, cwd, shim, 0.0, True, settles)
                 for _ in range(repeats)]
        times = [t for t in times if t]
        if times:
            print(f"== {name}: median {statistics.median(times) * 1e3:.1f} ms")
    return 0


if __name__ == "__main__":
    raise SystemExit(main())
