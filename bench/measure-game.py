#!/usr/bin/env python3
"""Measures the whole game from outside, in a real window under Xvfb.

For each scene it starts the game from a fresh copy of the run folder,
samples the process's CPU time from /proc, and reads the game's own opt-in
run report (MORVANE_RUN_REPORT) on exit:

  title   the logo, then the title screen left alone
  single  the recorded single-player game (tools/sim/scripts/single-normal-game.keys)
  versus  the recorded four-player versus round (tools/sim/scripts/versus-four.keys)

The recorded scenes are played into the unmodified game by the preload
library bench/ScriptedInput.cpp (keys, four pads and the recorded tick
count), so they show the very frames that morvane-sim replays.

Per scene: steps per second (first to last presented frame), CPU share of
one core over a window of frames inside the scene, and peak resident memory.
The game plays with sound through SDL's dummy audio driver, which mixes
everything as a device would (--audio names another driver, or off for a
silent game).
Then the time from launch to the first presented frame, over separate starts.
Every figure is the median of --runs runs.

Usage, from the project root after a Release build of the targets morvane
and morvane-scripted-input:
  bench/measure-game.py [--build build/release] [--display :9] [--runs 3] [--nice -10] [--audio dummy]
On a busy machine, --nice -10 (as root) runs the game in a session of its own
at that priority; give the X server the same (renice it, and write the value
to /proc/PID/autogroup of the Xvfb), and say so with the figures.
"""
import argparse
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCRIPTS = os.path.join(ROOT, 'tools', 'sim', 'scripts')
TICK = os.sysconf('SC_CLK_TCK')

# name, key script, pads, ticks, first and last frame of the measured window
SCENES = [
    ('title', None, 0, None, 300, 900),
    ('single', 'single-normal-game.keys', 0, 5000, 600, 1800),
    ('versus', 'versus-four.keys', 4, 0, 700, 2700),
]
START_MARGIN = 1.5  # seconds allowed for start-up before frame 1
# An X server with no client left resets itself (Xvfb without -noreset), and a
# game started meanwhile waits for that: about 40 ms more to its first frame,
# which no desktop, always having clients, would show.
SERVER_SETTLE = 1.0  # seconds after each game before the next one starts


def cpu_seconds(pid):
    with open(f'/proc/{pid}/stat') as f:
        fields = f.read().rsplit(')', 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK  # utime + stime


def peak_kib(pid):
    with open(f'/proc/{pid}/status') as f:
        return int(re.search(r'VmHWM:\s+(\d+)', f.read()).group(1))


def raise_priority(pid, nice):
    """Niceness for the game's own session: with the kernel's autogroups, a
    process's niceness counts only within its session, so the session's
    (/proc/PID/autogroup) is set as well."""
    os.setpriority(os.PRIO_PROCESS, pid, nice)
    try:
        with open(f'/proc/{pid}/autogroup', 'w') as f:
            f.write(str(nice))
    except OSError:
        pass


def fresh_run_folder(build, work):
    run = os.path.join(work, 'run')
    shutil.rmtree(run, ignore_errors=True)
    shutil.copytree(os.path.join(build, 'run'), run)
    data = os.path.join(ROOT, 'data')
    for name in os.listdir(data):
        if name.endswith('score.dat'):
            shutil.copy(os.path.join(data, name), os.path.join(run, 'Data', name))
    shutil.copy(os.path.join(data, 'setting.ini'), run)
    return run


def launch(args, run, script=None, pads=0, ticks=None):
    env = dict(os.environ, DISPLAY=args.display, MORVANE_RUN_REPORT='1')
    # A driver SDL does not know leaves the game without a device: silent.
    env['SDL_AUDIODRIVER'] = args.audio
    if script:
        env.update(LD_PRELOAD=args.shim, MORVANE_SCRIPT_KEYS=os.path.join(SCRIPTS, script),
                   MORVANE_SCRIPT_PADS=str(pads))
        if ticks is not None:
            env['MORVANE_SCRIPT_TICKS'] = str(ticks)
    started = time.monotonic_ns()
    game = subprocess.Popen([args.game], cwd=run, env=env, stderr=subprocess.PIPE, text=True,
                            start_new_session=bool(args.nice))
    if args.nice:
        raise_priority(game.pid, args.nice)
    return game, started


def finish(game):
    game.send_signal(signal.SIGTERM)  # SDL turns it into a quit request
    err = game.communicate(timeout=30)[1]
    time.sleep(SERVER_SETTLE)
    report = re.search(r'first_frame_ns=(\d+) steps=(\d+) seconds=([\d.]+) steps_per_second=([\d.]+)', err)
    if not report:
        sys.exit(f'measure-game: no run report from the game:\n{err}')
    return int(report.group(1)), float(report.group(4))


def measure_scene(args, work, scene):
    name, script, pads, ticks, first, last = scene
    run = fresh_run_folder(args.build, work)
    game, started = launch(args, run, script, pads, ticks)
    samples = []  # (monotonic seconds, cpu seconds)
    end = started / 1e9 + START_MARGIN + last / 60
    while time.monotonic() < end:
        samples.append((time.monotonic(), cpu_seconds(game.pid)))
        time.sleep(0.1)
    peak = peak_kib(game.pid)
    first_frame_ns, rate = finish(game)
    begin_at = first_frame_ns / 1e9 + first / 60
    end_at = first_frame_ns / 1e9 + last / 60
    inside = [s for s in samples if begin_at <= s[0] <= end_at]
    (t0, c0), (t1, c1) = inside[0], inside[-1]
    return {'rate': rate, 'cpu': 100 * (c1 - c0) / (t1 - t0), 'peak': peak / 1024}


def measure_start(args, work):
    run = fresh_run_folder(args.build, work)
    game, started = launch(args, run)
    time.sleep(START_MARGIN * 2)
    first_frame_ns, _ = finish(game)
    return (first_frame_ns - started) / 1e6


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--build', default=os.path.join(ROOT, 'build', 'release'))
    parser.add_argument('--game', help='the game binary (default: BUILD/morvane)')
    parser.add_argument('--shim', help='the preload library (default: BUILD/bench/libmorvane-scripted-input.so)')
    parser.add_argument('--display', default=':9')
    parser.add_argument('--runs', type=int, default=3)
    parser.add_argument('--starts', type=int, default=7, help='starts timed for the first frame')
    parser.add_argument('--scenes', default='title,single,versus')
    parser.add_argument('--nice', type=int, default=0,
                        help='niceness of the game (negative needs root): shields it from other work on the machine')
    parser.add_argument('--audio', default='dummy',
                        help="SDL's audio driver for the game (default dummy: mixed, heard nowhere); off: silent")
    args = parser.parse_args()
    args.build = os.path.abspath(args.build)
    args.game = os.path.abspath(args.game or os.path.join(args.build, 'morvane'))
    args.shim = os.path.abspath(args.shim or os.path.join(args.build, 'bench', 'libmorvane-scripted-input.so'))
    wanted = args.scenes.split(',')
    print(f'load average before: {os.getloadavg()[0]:.2f}; audio driver: {args.audio}')
    with tempfile.TemporaryDirectory() as work:
        print(f'{"scene":8} {"steps/s":>8} {"CPU %":>7} {"peak MB":>8}   (medians of {args.runs} runs)')
        for scene in SCENES:
            if scene[0] not in wanted:
                continue
            runs = [measure_scene(args, work, scene) for _ in range(args.runs)]
            median = {key: statistics.median(r[key] for r in runs) for key in runs[0]}
            spread = ' '.join(f'{r["cpu"]:.1f}' for r in runs)
            print(f'{scene[0]:8} {median["rate"]:8.2f} {median["cpu"]:7.1f} {median["peak"]:8.1f}   (CPU % of runs: {spread})')
        starts = [measure_start(args, work) for _ in range(args.starts)]
        print(f'first frame: median {statistics.median(starts):.0f} ms after launch '
              f'(runs: {" ".join(f"{s:.0f}" for s in starts)})')
    print(f'load average after: {os.getloadavg()[0]:.2f}')


if __name__ == '__main__':
    main()
