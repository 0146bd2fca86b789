#!/usr/bin/env python3
"""Kills the game at random moments of a scripted play and checks every save it leaves.

A play of the title and the tank (taps, the feed button, the menu, suspends and resumes, clock
jumps) runs headless at one second of game time a frame. Each run is killed with SIGKILL at a
random moment and the save folder is checked before the next run starts on it:

  * the file opens and passes PRAGMA integrity_check;
  * it holds exactly what the last finished commit left, or what the commit after it left (one
    under way when the kill came): the game, run with OARFISH_TRACE_COMMITS=1, writes a line
    before each commit with every key it writes and one when the commit is done;
  * nothing was moved aside or deleted, and the game starts on it again (the next run).

Usage: tests/long/kill_check.py [--runs 300] [--binary build/release/src/app/oarfish] [--seed N]
Exit status 0 when every run held.
"""
import argparse
import json
import os
import random
import signal
import sqlite3
import struct
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def normal(kind, value):
    """A saved value as the game means it: floats are single precision."""
    if kind == "float":
        return (kind, f32(float(value)))
    if kind == "int":
        return (kind, int(value))
    return (kind, value)


def read_save(path):
    """(integrity check result, {key: (kind, value)}); the open rolls back a hot journal."""
    if not path.exists():
        return "ok", {}
    db = sqlite3.connect(str(path), timeout=5)
    try:
        check = [r[0] for r in db.execute("PRAGMA integrity_check")]
        rows = {}
        tables = [r[0] for r in db.execute("SELECT name FROM sqlite_schema WHERE type='table'")]
        if "prefs" in tables:
            for key, kind, value in db.execute("SELECT key, kind, value FROM prefs"):
                rows[key] = normal(kind, value)
        return "; ".join(check), rows
    finally:
        db.close()


def make_play(rng, seconds):
    """A play script: the title's start, then the tank, one action or more a second."""
    lines = ["# seed %d" % rng.randrange(1 << 31), "at 1 click start"]
    t = 4.0
    while t < seconds:
        r = rng.random()
        if r < 0.55:
            lines.append("at %.1f tap %d %d" % (t, rng.randrange(1280), rng.randrange(720)))
        elif r < 0.70:
            lines.append("at %.1f click bust" % t)
        elif r < 0.78:
            lines.append("at %.1f click config" % t)
        elif r < 0.86:
            lines.append("at %.1f tap %d %d" % (t, 640 + rng.randrange(-300, 300), 640))
        elif r < 0.92:
            lines.append("at %.1f suspend" % t)
            lines.append("at %.1f clock +%d" % (t, rng.choice([600, 3600, 86400])))
            lines.append("at %.1f resume" % (t + 1))
        else:
            lines.append("at %.1f clock +%d" % (t, rng.choice([60, 3600, 7200])))
        t += rng.choice([1, 1, 1, 2, 3])
    return "\n".join(lines) + "\n"


def parse_trace(stderr_text):
    """[(commit number, set dict, state)] in order: state is begin, done or failed."""
    out = []
    for line in stderr_text.splitlines():
        if not line.startswith("prefs-trace "):
            continue
        try:
            out.append(json.loads(line[len("prefs-trace "):]))
        except json.JSONDecodeError:
            pass  # a line cut by the kill: its commit had not begun
    return out


def expected_states(before, trace):
    """What the file may hold: after the last finished commit, or after the one under way."""
    state = dict(before)
    pending = None  # the set of a commit that began and has not ended
    for entry in trace:
        if entry["state"] == "begin":
            pending = {k: normal(v[0], v[1]) for k, v in entry["set"].items()}
        elif entry["state"] == "done" and pending is not None:
            state.update(pending)
            pending = None
        elif entry["state"] == "failed":
            pending = None
    states = [state]
    if pending is not None:
        after = dict(state)
        after.update(pending)
        states.append(after)
    return states


def differences(a, b):
    keys = sorted(set(a) | set(b))
    return ["%s: %r != %r" % (k, a.get(k), b.get(k)) for k in keys if a.get(k) != b.get(k)][:6]


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--runs", type=int, default=300)
    ap.add_argument("--binary", default=str(ROOT / "build/release/src/app/oarfish"))
    ap.add_argument("--seed", type=int, default=None)
    ap.add_argument("--seconds", type=int, default=600, help="length of the play in game seconds (frames)")
    args = ap.parse_args()
    seed = args.seed if args.seed is not None else random.randrange(1 << 31)
    rng = random.Random(seed)
    work = Path(tempfile.mkdtemp(prefix="oarfish_kill_check_"))
    save = work / "save"
    play = work / "play.txt"
    play.write_text(make_play(rng, args.seconds))
    env = dict(os.environ, OARFISH_TRACE_COMMITS="1", SDL_AUDIODRIVER="dummy")
    cmd = [args.binary, "--headless", "--frame-time", "1", "--frames", str(args.seconds), "--save-dir", str(save),
           "--script", str(play), "--lang", "en"]
    print("kill check: seed %d, %d runs, folder %s" % (seed, args.runs, work), flush=True)

    started = time.monotonic()
    full = subprocess.run(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    length = time.monotonic() - started
    if full.returncode != 0:
        print("the uninterrupted play failed (exit %d):\n%s" % (full.returncode, full.stderr[-2000:]))
        return 1
    print("an uninterrupted play takes %.2f s" % length, flush=True)

    failures = 0
    in_flight = 0  # kills that came while a commit was under way
    commits = 0
    files_before = set(os.listdir(save))
    begun = time.monotonic()
    for run in range(args.runs):
        check, before = read_save(save / "prefs.sqlite3")
        if check != "ok":
            print("run %d: the save fails its check before the run: %s" % (run, check))
            failures += 1
            break
        proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        time.sleep(rng.uniform(0, length * 1.05))
        proc.send_signal(signal.SIGKILL)  # the child we started, by its pid
        _, err = proc.communicate()
        trace = parse_trace(err)
        commits += sum(1 for e in trace if e["state"] == "done")
        states = expected_states(before, trace)
        in_flight += len(states) == 2
        check, after = read_save(save / "prefs.sqlite3")
        problems = []
        if check != "ok":
            problems.append("integrity check: " + check)
        if after not in states:
            problems.append("holds neither the last commit nor the next: " + "; ".join(differences(after, states[-1])))
        if "moved it aside" in err or "damaged" in err:
            problems.append("the game found the save damaged: " + err[-500:])
        now_files = set(os.listdir(save))
        lost = {f for f in files_before - now_files if not f.endswith("-journal") and not f.endswith(".tmp")}
        aside = {f for f in now_files if ".damaged-" in f}
        if lost or aside:
            problems.append("files lost %s, moved aside %s" % (sorted(lost), sorted(aside)))
        files_before |= {f for f in now_files if not f.endswith("-journal") and not f.endswith(".tmp")}
        if problems:
            failures += 1
            print("run %d (%d commits traced, exit %s): %s" % (run, len(trace), proc.returncode, " | ".join(problems)))
        if (run + 1) % 50 == 0:
            print("%d runs, %d failures, %.0f s" % (run + 1, failures, time.monotonic() - begun), flush=True)

    # The game starts on what the last kill left, and runs to its end.
    final = subprocess.run(cmd[:4] + ["--frames", "30"] + cmd[6:8] + ["--lang", "en"], env=env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if final.returncode != 0:
        failures += 1
        print("the game does not start on the last save (exit %d)" % final.returncode)
    print("kill check: %d runs, %d commits finished in them, %d kills during a commit, %d failures, %.0f s" %
          (args.runs, commits, in_flight, failures, time.monotonic() - started))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
