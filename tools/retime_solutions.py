#!/usr/bin/env python3
"""Moves each action of a level's stored 3-star script to the middle of its window.

After a change to the physics a stored script often still wins, but with an action
near one edge of the span of times that keep three stars (levelcheck reports
"action 2 works from -0.05 to +0.43 s"). This tool asks levelcheck for the windows,
moves the first action whose window is lopsided by half the difference (whole
frames; half or a quarter of that when the whole move fails), asks again, and so on
through the actions, for a few passes, keeping a move only when no action's window
gets narrower; it rewrites
the `at` times in data/solutions/NNN.txt (comments and everything else kept).
A script that no longer wins with three stars is left alone and reported: it needs a
new line, not new times.

  tools/retime_solutions.py [--levelcheck build/levelcheck] [--jobs J]
                            [--content DIR] [--solutions-dir DIR] [--passes P] LEVEL...
"""
import argparse
import concurrent.futures
import json
import math
import os
import re
import subprocess
import sys

FRAME = 1.0 / 60.0
ACTION = re.compile(r'^(\s*at\s+)([0-9]+(?:\.[0-9]+)?)(\s+(\w+).*)$')


def check(levelcheck, level, extra):
    out = subprocess.run([levelcheck, str(level), '--json'] + extra, capture_output=True, text=True)
    for line in out.stdout.splitlines():
        if line.startswith('{'):
            return json.loads(line)
    raise RuntimeError(f'levelcheck gave no report for level {level}: {out.stderr.strip()}')


def action_lines(lines):
    """Indexes of the lines that hold actions (every timed gesture but a key), in order."""
    return [i for i, l in enumerate(lines) if (m := ACTION.match(l)) and m.group(4) != 'key']


def shifted(text, k):
    """`at` time of a line moved by k frames, kept on the frame the run would start it on."""
    m = ACTION.match(text)
    t = float(m.group(2))
    frame = math.ceil(t * 60 - 1e-9) + k        # the first frame starting at or after t, moved
    new = max(0.0, math.floor(frame * FRAME * 1000) / 1000)
    return f'{m.group(1)}{new:g}{m.group(3)}'


def narrowest(report):
    return min(min(w[1], w[2]) for w in report['windows'])


def write(path, lines):
    with open(path, 'w') as f:
        f.write('\n'.join(lines))


def retime(level, args):
    extra = []
    if args.content:
        extra += ['--content', args.content]
    if args.solutions_dir:
        extra += ['--solutions-dir', args.solutions_dir]
    content = args.content or os.path.join(os.path.dirname(os.path.abspath(args.levelcheck)), '..', 'data')
    sdir = args.solutions_dir or os.path.join(content, 'solutions')
    path = os.path.join(sdir, 'bonus.txt' if level == 'bonus' else f'{int(level):03d}.txt')
    with open(path) as f:
        lines = f.read().split('\n')
    report = check(args.levelcheck, level, extra)
    if not report['windows']:
        return level, False, report['failures'], 0
    moves = 0
    for _ in range(args.passes):
        moved = False
        for a, li in enumerate(action_lines(lines)):
            w = {x[0]: (x[1], x[2]) for x in report['windows']}.get(a + 1)
            if not w:
                break
            k = round((w[1] - w[0]) / 2 / FRAME)
            # The window search gallops, so times inside it can still fail: try half the move,
            # then a quarter. Keep a move only when no action's window gets narrower.
            while abs(k) >= 1:
                before = lines[li]
                lines[li] = shifted(lines[li], k)
                write(path, lines)
                new = check(args.levelcheck, level, extra)
                if new['windows'] and narrowest(new) >= narrowest(report) - 1e-9:
                    report, moved, moves = new, True, moves + 1
                    break
                lines[li] = before
                write(path, lines)
                k = int(k / 2)
        if not moved or not report['failures']:
            break
    return level, not report['failures'], report['failures'], moves


def main():
    p = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    p.add_argument('levels', nargs='+')
    p.add_argument('--levelcheck', default='build/levelcheck')
    p.add_argument('--content', help="the game's data folder (default: the one beside the levelcheck's build folder)")
    p.add_argument('--solutions-dir')
    p.add_argument('--jobs', type=int, default=1)
    p.add_argument('--passes', type=int, default=3)
    args = p.parse_args()
    failed = 0
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        for level, ok, failures, moves in pool.map(lambda l: retime(l, args), args.levels):
            print(f'level {level}: {moves} move(s), ' + ('passes' if ok else 'still fails: ' + '; '.join(failures)))
            failed += not ok
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
