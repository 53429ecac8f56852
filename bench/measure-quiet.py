#!/usr/bin/env python3
"""Measures how quiet the whole game is, in a real window under Xvfb.

Beside measure-game.py, whose way of starting, scripting and sampling the
game it uses: the CPU share of one core on screens where nothing moves (the
options page, a paused single-player game), on the title left alone and in
the recorded single-player game, the peak resident memory with sound, how
many frames reached the screen, and the time from launch to the first frame.
The scenes are run in turn, round after round (alternating, so that a change
in the machine's load falls on every scene alike), and each figure is the
median over the rounds.

With --against OTHER (another build folder holding morvane, run/ and
bench/libmorvane-scripted-input.so, e.g. a copy of an earlier build), each
round runs every scene of both builds in turn, so that a change is measured
against the same load as what it changes.

Usage, from the project root after a Release build of the targets morvane
and morvane-scripted-input:
  bench/measure-quiet.py [--build build/release] [--against OTHER] [--display :9] [--rounds 3] [--starts 7]
"""
import argparse
import importlib.util
import os
import re
import signal
import statistics
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
# measure-game.py's name has a hyphen, so it is loaded by its path.
launcher = importlib.util.spec_from_file_location('measure_game', os.path.join(HERE, 'measure-game.py'))
game = importlib.util.module_from_spec(launcher)
launcher.loader.exec_module(game)

QUIET_SCRIPTS = os.path.join(HERE, 'scripts')

# name, key script (a path), pads, ticks, first and last frame of the measured window
SCENES = [
    ('options', os.path.join(QUIET_SCRIPTS, 'still-options.keys'), 0, 5000, 600, 1200),
    ('paused', os.path.join(QUIET_SCRIPTS, 'still-pause.keys'), 0, 5000, 700, 1300),
    ('title', None, 0, None, 300, 900),
    ('single', os.path.join(game.SCRIPTS, 'single-normal-game.keys'), 0, 5000, 600, 1800),
]


def shown_frames(err):
    found = re.search(r'shown=(\d+)', err)
    return int(found.group(1)) if found else -1


def measure(args, work, scene):
    """One run of a scene: CPU %, peak MB, frames stepped and shown."""
    name, script, pads, ticks, first, last = scene
    run = game.fresh_run_folder(args.build, work)
    process, started = game.launch(args, run, script, pads, ticks)
    samples = []
    end = started / 1e9 + game.START_MARGIN + last / 60
    while time.monotonic() < end:
        samples.append((time.monotonic(), game.cpu_seconds(process.pid)))
        time.sleep(0.1)
    peak = game.peak_kib(process.pid)
    process.send_signal(signal.SIGTERM)
    err = process.communicate(timeout=30)[1]
    time.sleep(game.SERVER_SETTLE)
    report = re.search(r'first_frame_ns=(\d+) steps=(\d+)', err)
    if not report:
        raise SystemExit(f'measure-quiet: no run report from the game:\n{err}')
    first_frame = int(report.group(1)) / 1e9
    inside = [s for s in samples if first_frame + first / 60 <= s[0] <= first_frame + last / 60]
    (t0, c0), (t1, c1) = inside[0], inside[-1]
    return {'cpu': 100 * (c1 - c0) / (t1 - t0), 'peak': peak / 1024, 'steps': int(report.group(2)),
            'shown': shown_frames(err)}


def launcher_for(args, build):
    """The arguments measure-game.py's launcher takes, for one build."""
    chosen = argparse.Namespace(**vars(args))
    chosen.build = build
    chosen.game = os.path.join(build, 'morvane')
    chosen.shim = os.path.join(build, 'bench', 'libmorvane-scripted-input.so')
    return chosen


def report(name, results, starts, rounds):
    print(f'{name}:')
    print(f'{"scene":8} {"CPU %":>7} {"peak MB":>8} {"shown/steps":>12}   (medians of {rounds} alternating rounds)')
    for scene, runs in results.items():
        cpu = statistics.median(r['cpu'] for r in runs)
        peak = statistics.median(r['peak'] for r in runs)
        shown = statistics.median(r['shown'] for r in runs)
        steps = statistics.median(r['steps'] for r in runs)
        spread = ' '.join(f'{r["cpu"]:.2f}' for r in runs)
        peaks = ' '.join(f'{r["peak"]:.1f}' for r in runs)
        print(f'{scene:8} {cpu:7.2f} {peak:8.1f} {shown:6.0f}/{steps:<6.0f}   (CPU % of rounds: {spread}; MB: {peaks})')
    print(f'first frame: median {statistics.median(starts):.0f} ms after launch '
          f'(runs: {" ".join(f"{s:.0f}" for s in starts)})')


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--build', default=os.path.join(game.ROOT, 'build', 'release'))
    parser.add_argument('--against', help='another build measured in the same rounds')
    parser.add_argument('--display', default=':9')
    parser.add_argument('--rounds', type=int, default=3)
    parser.add_argument('--starts', type=int, default=7, help='starts timed for the first frame')
    parser.add_argument('--audio', default='dummy')
    args = parser.parse_args()
    args.nice = 0
    builds = [os.path.abspath(args.build)] + ([os.path.abspath(args.against)] if args.against else [])
    launchers = [launcher_for(args, build) for build in builds]
    print(f'load average before: {os.getloadavg()[0]:.2f}; audio driver: {args.audio}')
    results = [{scene[0]: [] for scene in SCENES} for _ in builds]
    starts = [[] for _ in builds]
    with tempfile.TemporaryDirectory() as work:
        for _ in range(args.rounds):
            for scene in SCENES:
                for which, launcher in enumerate(launchers):
                    results[which][scene[0]].append(measure(launcher, work, scene))
        for _ in range(args.starts):
            for which, launcher in enumerate(launchers):
                starts[which].append(game.measure_start(launcher, work))
    for which, build in enumerate(builds):
        report(build, results[which], starts[which], args.rounds)
    print(f'load average after: {os.getloadavg()[0]:.2f}')


if __name__ == '__main__':
    main()
