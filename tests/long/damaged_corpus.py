#!/usr/bin/env python3
"""Starts the game on a corpus of damaged, foreign and unwritable save files.

Each case starts from a real save (made by the game, with marked values), damages it one way
and starts the game on it headless, which then presses the title's start button and goes on
to the tank. Every case must be

  * detected: the file is moved aside next to itself, byte for byte as it was, and the game
    starts a new one; or
  * tolerated: the game loads what it can (the marked points survive), saying so when it
    cannot save (the banner is up);

as each case expects, with nothing deleted, and the game exiting 0 in the tank. Cases that need
a non-root user (file permissions) run the game as `nobody` when this script runs as root.

Usage: tests/long/damaged_corpus.py [--binary build/release/src/app/oarfish] [--keep]
Exit status 0 when every case held.
"""
import argparse
import json
import os
import random
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
FILE = "prefs.sqlite3"
POINTS = 4321
NAME = "Marker"
NOBODY = 65534


def sql(path, *statements):
    db = sqlite3.connect(str(path))
    try:
        for s in statements:
            db.executescript(s)
        db.commit()
    finally:
        db.close()


def flip(path, offset, bit=0x10):
    data = bytearray(path.read_bytes())
    data[offset] ^= bit
    path.write_bytes(bytes(data))


def set_byte(path, offset, value):
    data = bytearray(path.read_bytes())
    data[offset] = value
    path.write_bytes(bytes(data))


def page_size(path):
    data = path.read_bytes()
    size = int.from_bytes(data[16:18], "big")
    return 65536 if size == 1 else size


def root_page(path, name):
    db = sqlite3.connect(str(path))
    try:
        row = db.execute("SELECT rootpage FROM sqlite_schema WHERE name = ?", (name,)).fetchone()
        return row[0]
    finally:
        db.close()


def flip_in_page(path, page, rng):
    ps = page_size(path)
    start = (page - 1) * ps + (100 if page == 1 else 0)
    flip(path, rng.randrange(start, start + 64), 1 << rng.randrange(8))


def crashed_wal(folder):
    """A writer that committed in write-ahead mode and died before the checkpoint."""
    code = ("import sqlite3, os\n"
            "db = sqlite3.connect(%r)\n"
            "db.execute('PRAGMA journal_mode=WAL')\n"
            "db.execute('PRAGMA wal_autocheckpoint=0')\n"
            "db.execute(\"UPDATE prefs SET value = 9999 WHERE key = 'score_point'\")\n"
            "db.commit()\n"
            "os._exit(0)\n") % str(folder / FILE)
    subprocess.run([sys.executable, "-c", code], check=True)


# name, damage (folder, rng), expected outcome, points expected when tolerated (None: any),
# run as nobody
def cases():
    trunc = lambda n: lambda d, r: os.truncate(d / FILE, n(os.path.getsize(d / FILE), page_size(d / FILE)))
    out = [
        ("truncated by one byte", trunc(lambda s, p: s - 1), "detected"),
        ("truncated by 100 bytes", trunc(lambda s, p: s - 100), "detected"),
        ("truncated to half", trunc(lambda s, p: s // 2), "detected"),
        ("truncated to its first page", trunc(lambda s, p: p), "detected"),
        ("truncated by one whole page", trunc(lambda s, p: s - p), "detected"),
        ("truncated to 50 bytes", trunc(lambda s, p: 50), "detected"),
        ("zero bytes", trunc(lambda s, p: 0), "fresh"),
        ("magic string flipped", lambda d, r: flip(d / FILE, 3), "detected"),
        ("page size flipped", lambda d, r: flip(d / FILE, 16, 0x01), "detected"),
        ("reserved-space byte flipped", lambda d, r: flip(d / FILE, 20, 0x40), "detected"),
        ("payload fractions flipped", lambda d, r: flip(d / FILE, 21, 0x01), "detected"),
        ("page count flipped", lambda d, r: flip(d / FILE, 28, 0x01), "either"),
        ("change counter flipped", lambda d, r: flip(d / FILE, 24, 0x01), "tolerated"),
        # Made by a newer SQLite: kept as it is, untouched, and the run lives in memory (told).
        ("schema format flipped", lambda d, r: flip(d / FILE, 47, 0x08), "unavailable"),
        ("high byte of the schema format flipped (unused)", lambda d, r: flip(d / FILE, 44, 0x08), "tolerated"),
        ("text encoding flipped", lambda d, r: flip(d / FILE, 56, 0x04), "either"),
        ("write version 3 (read-only to this SQLite)", lambda d, r: set_byte(d / FILE, 18, 3), "read-only"),
        ("read version 3 (unreadable to this SQLite)", lambda d, r: set_byte(d / FILE, 19, 3), "detected"),
        ("write version 0 (no such format)", lambda d, r: set_byte(d / FILE, 18, 0), "either"),
        ("first page zeroed", lambda d, r: zero_first_page(d), "detected"),
        ("foreign file: text", lambda d, r: (d / FILE).write_text("my shopping list\nmilk\n"), "detected"),
        ("foreign file: PNG", lambda d, r: (d / FILE).write_bytes(b"\x89PNG\r\n\x1a\n" + bytes(r.randrange(256)
                                                                                          for _ in range(3000))),
         "detected"),
        ("foreign file: JSON", lambda d, r: (d / FILE).write_text(json.dumps({"score_point": 5})), "detected"),
        ("foreign file: another program's database",
         lambda d, r: replace_db(d, "CREATE TABLE songs(id INTEGER PRIMARY KEY, title TEXT);"
                                    "INSERT INTO songs(title) VALUES('a');"), "detected"),
        ("wrong schema: no kind column",
         lambda d, r: replace_db(d, "CREATE TABLE prefs(key TEXT PRIMARY KEY, value);"
                                    "INSERT INTO prefs VALUES('score_point', 5);"), "detected"),
        ("wrong schema: prefs is a view",
         lambda d, r: replace_db(d, "CREATE TABLE t(key, kind, value); CREATE VIEW prefs AS SELECT * FROM t;"),
         "detected"),
        ("a table without the CHECK", lambda d, r: drop_check(d, []), "tolerated"),
        ("a table without the CHECK and a row of an unknown kind",
         lambda d, r: drop_check(d, ["UPDATE prefs SET kind = 'bool' WHERE key = 'henka'"]), "tolerated"),
        ("rows of the wrong kind",
         lambda d, r: sql(d / FILE, "UPDATE prefs SET value = 'five hundred' WHERE key = 'red_s';"
                                    "UPDATE prefs SET value = 'x' WHERE key = 'taicyou';"
                                    "UPDATE prefs SET value = 9000000000 WHERE key = 'blue_s';"
                                    "UPDATE prefs SET value = 638397614450000000 WHERE key = 'k_startDateTime';"
                                    "UPDATE prefs SET value = x'00ff' WHERE key = 'green_s';"), "tolerated"),
        ("a folder in the file's place", lambda d, r: folder_in_place(d), "unavailable"),
        ("stale write-ahead log of a crashed writer", lambda d, r: crashed_wal(d), "tolerated", 9999),
        ("junk write-ahead log", lambda d, r: (d / (FILE + "-wal")).write_bytes(os.urandom(5000)), "tolerated"),
        ("junk rollback journal", lambda d, r: (d / (FILE + "-journal")).write_bytes(os.urandom(3000)), "tolerated"),
        ("junk shared-memory file", lambda d, r: (d / (FILE + "-shm")).write_bytes(os.urandom(32768)), "tolerated"),
        ("read-only file", lambda d, r: read_only(d, folder=False), "read-only", POINTS, True),
        ("read-only folder and file", lambda d, r: read_only(d, folder=True), "read-only", POINTS, True),
        ("file marked immutable", lambda d, r: immutable(d), "read-only"),
    ]
    # Bit flips anywhere in the table's and the index's pages, and in random bytes of the file.
    for i in range(6):
        out.append(("bit flip in the table's page #%d" % i,
                    lambda d, r: flip_in_page(d / FILE, root_page(d / FILE, "prefs"), r), "either", None))
        out.append(("bit flip in the key index #%d" % i,
                    lambda d, r: flip_in_page(d / FILE, root_page(d / FILE, "sqlite_autoindex_prefs_1"), r),
                    "either", None))
        out.append(("bit flip anywhere #%d" % i,
                    lambda d, r: flip(d / FILE, r.randrange(os.path.getsize(d / FILE)), 1 << r.randrange(8)),
                    "either", None))
    return [c + ((POINTS,) if len(c) == 3 else ()) + ((False,) if len(c) <= 4 else ()) for c in out]


def zero_first_page(d):
    p = d / FILE
    data = bytearray(p.read_bytes())
    data[: page_size(p)] = bytes(page_size(p))
    p.write_bytes(bytes(data))


def replace_db(d, script):
    (d / FILE).unlink()
    sql(d / FILE, script)


def drop_check(d, extra):
    sql(d / FILE,
        "CREATE TABLE prefs2(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value NOT NULL);"
        "INSERT INTO prefs2 SELECT * FROM prefs; DROP TABLE prefs; ALTER TABLE prefs2 RENAME TO prefs;",
        *[e + ";" for e in extra])
    sql(d / FILE, "VACUUM;")


def folder_in_place(d):
    (d / FILE).unlink()
    (d / FILE).mkdir()
    (d / FILE / "keep.txt").write_text("not ours\n")


def read_only(d, folder):
    os.chown(d, NOBODY, NOBODY) if os.geteuid() == 0 else None
    for f in d.iterdir():
        if os.geteuid() == 0:
            os.chown(f, NOBODY, NOBODY)
        f.chmod(0o444)
    if folder:
        d.chmod(0o555)


def immutable(d):
    r = subprocess.run(["chattr", "+i", str(d / FILE)], capture_output=True, text=True)
    if r.returncode != 0:
        raise Skip("chattr +i is not allowed here: " + r.stderr.strip())


class Skip(Exception):
    pass


def snapshot(d):
    """Every file below the folder with its bytes."""
    out = {}
    for root, _, files in os.walk(d):
        for f in files:
            p = Path(root) / f
            out[str(p.relative_to(d))] = p.read_bytes()
    return out


def run_game(binary, folder, as_nobody, home):
    script = home / "play.txt"
    script.write_text("at 0.5 click start\nat 6 quit\n")
    cmd = [binary, "--headless", "--save-dir", str(folder), "--frame-time", "0.05", "--frames", "400",
           "--script", str(script), "--lang", "en", "--dump-prefs", "--dump-scene"]
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", HOME=str(home))
    if as_nobody and os.geteuid() == 0:
        cmd = ["setpriv", "--reuid=%d" % NOBODY, "--regid=%d" % NOBODY, "--clear-groups", "--"] + cmd
    return subprocess.run(cmd, env=env, capture_output=True, text=True, timeout=120)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--binary", default=str(ROOT / "build/release/src/app/oarfish"))
    ap.add_argument("--keep", action="store_true", help="keep the case folders")
    ap.add_argument("--seed", type=int, default=1)
    args = ap.parse_args()
    rng = random.Random(args.seed)
    work = Path(tempfile.mkdtemp(prefix="oarfish_corpus_"))
    os.chmod(work, 0o755)
    home = work / "home"
    home.mkdir()
    os.chmod(home, 0o777)
    binary = args.binary
    if os.geteuid() == 0:
        # The unprivileged runs need a program they can reach.
        binary = str(work / "oarfish")
        shutil.copy2(args.binary, binary)
        os.chmod(binary, 0o755)

    # A real save, made by the game, with marked values.
    base = work / "base"
    r = run_game(binary, base, False, home)
    if r.returncode != 0:
        print("the game cannot make a save: " + r.stderr[-2000:])
        return 1
    sql(base / FILE, "UPDATE prefs SET value = %d WHERE key = 'score_point';"
                     "UPDATE prefs SET value = '%s' WHERE key = 'k_name1_1';"
                     "UPDATE prefs SET value = 100 WHERE key = 'tutorial';"
                     "UPDATE prefs SET value = 1 WHERE key = 'st_start01';" % (POINTS, NAME))
    sql(base / FILE, "PRAGMA wal_checkpoint(TRUNCATE);")
    for side in ("-wal", "-shm"):
        if (base / (FILE + side)).exists():
            (base / (FILE + side)).unlink()

    started = time.monotonic()
    counts = {}
    failures = 0
    skipped = 0
    for n, (name, damage, expect, points, as_nobody) in enumerate(cases()):
        folder = work / ("case%02d" % n)
        shutil.copytree(base, folder)
        os.chmod(folder, 0o755)
        try:
            damage(folder, rng)
        except Skip as s:
            print("skip  %-55s %s" % (name, s))
            skipped += 1
            shutil.rmtree(folder, ignore_errors=True)
            continue
        before = snapshot(folder)
        r = run_game(binary, folder, as_nobody, home)
        after = snapshot(folder)
        problems = []
        if r.returncode != 0:
            problems.append("exit %d: %s" % (r.returncode, r.stderr.strip().splitlines()[-1:] or ""))
        scene = [json.loads(l) for l in r.stdout.splitlines() if l.startswith("{") and '"name"' in l]
        prefs = {j["key"]: j["value"] for j in (json.loads(l) for l in r.stdout.splitlines() if l.startswith('{"key"'))}
        names = {o["name"]: o for o in scene}
        if "bust" not in names:
            problems.append("the run did not reach the tank")
        aside = [k for k in after if ".damaged-" in k]
        banner = names.get("save_notice_banner", {}).get("active", False)
        # Nothing deleted: every file found before is still there, or kept aside byte for byte.
        for path, data in before.items():
            if path in after:
                continue
            kept = any(k.startswith(path + ".damaged-") and after[k] == data for k in aside)
            if not kept and not path.endswith(("-wal", "-shm", "-journal")):
                problems.append("%s is gone" % path)
        if aside:
            outcome = "detected"
            main_aside = [k for k in aside if k.startswith(FILE + ".damaged-") and not k.endswith(("-wal", "-shm"))]
            if not main_aside or after[main_aside[0]] != before.get(FILE):
                problems.append("what was moved aside is not the file as it was")
        elif expect == "unavailable":
            outcome = "unavailable" if banner else "not told"
            ours = lambda snap: {k: v for k, v in snap.items() if k == FILE or k.startswith(FILE + "/")}
            if ours(before) != ours(after):
                problems.append("what is in the file's place was changed")
        elif expect == "fresh" or prefs.get("score_point") != points and points is not None and expect != "either":
            outcome = "fresh" if expect == "fresh" else "lost"
        elif banner:
            outcome = "read-only"
        else:
            outcome = "tolerated"
        if expect == "either" and outcome in ("detected", "tolerated"):
            pass
        elif outcome != expect:
            problems.append("expected %s, got %s (points %s)" % (expect, outcome, prefs.get("score_point")))
        if outcome == "read-only" and points is not None and prefs.get("score_point") != points:
            problems.append("the read-only save was not loaded (points %s)" % prefs.get("score_point"))
        if outcome in ("tolerated", "read-only") and (folder / FILE).is_file():
            db = sqlite3.connect("file:%s?mode=ro" % (folder / FILE), uri=True)
            try:
                check = db.execute("PRAGMA integrity_check").fetchone()[0]
            except sqlite3.DatabaseError as e:
                check = str(e)
            db.close()
            if check != "ok" and outcome != "read-only":
                problems.append("kept a file failing its check: " + check)
        counts[outcome] = counts.get(outcome, 0) + 1
        status = "FAIL" if problems else "ok"
        failures += bool(problems)
        print("%-5s %-55s %-11s %s" % (status, name, outcome, "; ".join(problems)), flush=True)
        subprocess.run(["chattr", "-i", str(folder / FILE)], capture_output=True)
        os.chmod(folder, 0o755)
    print("damaged corpus: %d cases, %s, %d skipped, %d failures, %.1f s" %
          (len(cases()), ", ".join("%d %s" % (v, k) for k, v in sorted(counts.items())), skipped, failures,
           time.monotonic() - started))
    if not args.keep:
        subprocess.run(["chattr", "-R", "-i", str(work)], capture_output=True)
        for root, dirs, _ in os.walk(work):
            for d in dirs:
                os.chmod(os.path.join(root, d), 0o755)
        shutil.rmtree(work, ignore_errors=True)
    else:
        print("case folders kept in %s" % work)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
