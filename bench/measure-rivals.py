#!/usr/bin/env python3
"""Measures Morvane beside two other falling-block games, in one run under Xvfb.

Round after round (alternating, so that the machine's load falls on every
program alike), it runs Morvane's title and its options page left alone (as
measure-quiet.py does, with its launcher and scripts) and then each rival
left alone on the screen it opens with, and gives medians over the rounds of
the CPU share of one core and the peak resident memory. The rivals are
started as installed (apt-get install ltris quadrapassel), from a home folder
of their own that is thrown away afterwards; one that is not installed is
left out.

Usage, from the project root after a Release build of the targets morvane
and morvane-scripted-input:
  bench/measure-rivals.py [--build build/release] [--display :9] [--rounds 3]
"""
import argparse
import importlib.util
import os
import shutil
import signal
import statistics
import subprocess
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
# measure-quiet.py's name has a hyphen, so it is loaded by its path.
loader = importlib.util.spec_from_file_location('measure_quiet', os.path.join(HERE, 'measure-quiet.py'))
quiet = importlib.util.module_from_spec(loader)
loader.loader.exec_module(quiet)
game = quiet.game

RIVALS = [('ltris', '/usr/games/ltris'), ('quadrapassel', '/usr/games/quadrapassel')]
MORVANE_SCENES = ('title', 'options')
RIVAL_SETTLE = 5.0   # seconds after launch before the measured window
RIVAL_WINDOW = 10.0  # seconds measured


START_TRIES = 3  # an X server resetting after its last client refuses the next one for a moment


def start_rival(args, program, home):
    env = dict(os.environ, DISPLAY=args.display, HOME=home, SDL_AUDIODRIVER=args.audio,
               XDG_CONFIG_HOME=os.path.join(home, 'config'), XDG_DATA_HOME=os.path.join(home, 'data'))
    said = os.path.join(home, 'output.txt')
    for _ in range(START_TRIES):
        with open(said, 'w') as output:
            process = subprocess.Popen([program], env=env, stdout=output, stderr=subprocess.STDOUT,
                                       stdin=subprocess.DEVNULL)
        time.sleep(RIVAL_SETTLE)
        if process.poll() is None:
            return process
        time.sleep(game.SERVER_SETTLE)
    with open(said) as output:
        raise SystemExit(f'measure-rivals: {program} ended by itself {START_TRIES} times '
                         f'(status {process.returncode}):\n{output.read()[-500:]}')


def measure_rival(args, program, home):
    process = start_rival(args, program, home)
    try:
        t0, c0 = time.monotonic(), game.cpu_seconds(process.pid)
        time.sleep(RIVAL_WINDOW)
        t1, c1 = time.monotonic(), game.cpu_seconds(process.pid)
        peak = game.peak_kib(process.pid)
    finally:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
    time.sleep(game.SERVER_SETTLE)
    return {'cpu': 100 * (c1 - c0) / (t1 - t0), 'peak': peak / 1024}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--build', default=os.path.join(game.ROOT, 'build', 'release'))
    parser.add_argument('--display', default=':9')
    parser.add_argument('--rounds', type=int, default=3)
    parser.add_argument('--audio', default='dummy')
    args = parser.parse_args()
    args.nice = 0
    morvane = quiet.launcher_for(args, os.path.abspath(args.build))
    scenes = [scene for scene in quiet.SCENES if scene[0] in MORVANE_SCENES]
    rivals = [(name, path) for name, path in RIVALS if shutil.which(path)]
    print(f'load average before: {os.getloadavg()[0]:.2f}; audio driver: {args.audio}')
    results = {f'morvane {scene[0]}': [] for scene in scenes}
    results.update({name: [] for name, _ in rivals})
    with tempfile.TemporaryDirectory() as work:
        home = os.path.join(work, 'home')
        for _ in range(args.rounds):
            for scene in scenes:
                results[f'morvane {scene[0]}'].append(quiet.measure(morvane, work, scene))
            for name, path in rivals:
                shutil.rmtree(home, ignore_errors=True)
                os.makedirs(home)
                results[name].append(measure_rival(args, path, home))
    print(f'{"program":16} {"CPU %":>7} {"peak MB":>8}   (medians of {args.rounds} alternating rounds)')
    for name, runs in results.items():
        cpu = statistics.median(r['cpu'] for r in runs)
        peak = statistics.median(r['peak'] for r in runs)
        spread = ' '.join(f'{r["cpu"]:.2f}' for r in runs)
        print(f'{name:16} {cpu:7.2f} {peak:8.1f}   (CPU % of rounds: {spread})')
    print(f'load average after: {os.getloadavg()[0]:.2f}')


if __name__ == '__main__':
    main()
