#!/usr/bin/env python3
"""Times tagmill-cli of two builds on compare.sh's commands, their runs interleaved.

    bench/ab.py BEFORE_BUILD [AFTER_BUILD] [--rounds N] [--only WORD]

On this machine a program's time drifts by more than a few percent within minutes, so two
builds timed one after the other (as compare.sh with TAGMILL_BUILD does) can differ by more
than any change between them. Here each round runs both builds on the same command, in turn,
the order swapped every round, and the medians of many rounds are compared: whatever the
machine does then falls on both alike. CPU time (user and system, of the process and its
threads) is given beside wall time.

The corpora are those of compare.sh, at the same places (TAGMILL_CORPUS, TAGMILL_SHORT,
TAGMILL_SPARSE, TAGMILL_UTF16); run compare.sh once first to make them. AFTER_BUILD defaults to
build/. --only keeps the rows whose name holds WORD.
"""

import argparse
import glob
import os
import resource
import statistics
import subprocess
import sys
import tempfile
import time

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TAGS_200 = ["catalogue", "product", "name", "price", "description", "tags", "tag", "dimensions"]
TAGS_200 += ["absent%03d" % n for n in range(1, 193)]


def files_in(folder):
    found = sorted(glob.glob(os.path.join(folder, "*.xml")))
    if not found:
        sys.exit(f"ab.py: no .xml files in {folder}: run bench/compare.sh once to make them")
    return found


def rows(cli, tags_file, simds):
    """(name, environment, arguments) of each command, as compare.sh runs it."""
    corpus = os.environ.get("TAGMILL_CORPUS", "/tmp/tagmill-corpus")
    short = os.environ.get("TAGMILL_SHORT", "/tmp/tagmill-short")
    sparse = os.environ.get("TAGMILL_SPARSE", "/tmp/tagmill-sparse.xml")
    utf16 = os.environ.get("TAGMILL_UTF16", corpus + "-utf16le")
    files = files_in(corpus)
    table = [(f"option {n}", {}, ["--option", str(n), "--tag", "price"] + files)
             for n in range(1, 5)]
    table.append(("(b) option 2, 200 tags", {},
                  ["--option", "2", "--tags-from", tags_file] + files))
    table.append(("(c) option 2, short values", {},
                  ["--option", "2", "--tag", "entry"] + files_in(short)))
    if os.path.exists(sparse):
        table.append(("(d) option 2, sparse file", {},
                      ["--option", "2", "--tag", "price", sparse]))
    table.append(("(e) option 2, UTF-8", {},
                  ["--option", "2", "--tag", "price"] + files_in(utf16 + "-utf8")))
    table.append(("(e) option 2, UTF-16LE", {},
                  ["--option", "2", "--tag", "price"] + files_in(utf16)))
    for simd in simds:
        table.append((f"(f) option 2, {simd}", {"TAGMILL_SIMD": simd},
                      ["--option", "2", "--tag", "price"] + files))
    return table


def runnable_simds(clis):
    """The implementations every build runs here; a build refuses one the processor lacks."""
    def runs(cli, simd):
        env = dict(os.environ, TAGMILL_SIMD=simd)
        return subprocess.run([cli, "--version"], env=env, capture_output=True).returncode == 0
    return [s for s in ("avx2", "sse2", "neon", "portable") if all(runs(c, s) for c in clis)]


def children_cpu():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def timed(command, env):
    """Wall and CPU seconds of one run, its output thrown away."""
    cpu = children_cpu()
    start = time.perf_counter()
    subprocess.run(command, env=env, stdout=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start, children_cpu() - cpu


def compare(clis, arguments, extra_env, rounds):
    env = dict(os.environ, **extra_env)
    for cli in clis:  # warm the page cache and both programs
        timed([cli] + arguments, env)
    wall = [[], []]
    cpu = [[], []]
    for r in range(rounds):
        for k in (0, 1) if r % 2 == 0 else (1, 0):
            w, c = timed([clis[k]] + arguments, env)
            wall[k].append(w)
            cpu[k].append(c)
    return [statistics.median(w) for w in wall], [statistics.median(c) for c in cpu]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("before")
    parser.add_argument("after", nargs="?", default=os.path.join(TOP, "build"))
    parser.add_argument("--rounds", type=int, default=15)
    parser.add_argument("--only", default="")
    args = parser.parse_args()
    clis = [os.path.join(b, "bin", "tagmill-cli") for b in (args.before, args.after)]
    for cli in clis:
        if not os.access(cli, os.X_OK):
            sys.exit(f"ab.py: {cli} is missing: build it first")
    with tempfile.NamedTemporaryFile("w", suffix=".txt") as tags:
        tags.write("".join(t + "\n" for t in TAGS_200))
        tags.flush()
        print(f"{args.rounds} rounds, medians; before {clis[0]}, after {clis[1]}")
        print("| Command | Before: wall (CPU) | After: wall (CPU) "
              "| After against before: wall, CPU |")
        print("|---|---:|---:|---:|")
        for name, extra_env, arguments in rows(clis[1], tags.name, runnable_simds(clis)):
            if args.only not in name:
                continue
            # The sparse file takes seconds a run; a few rounds tell as much.
            rounds = max(3, args.rounds // 3) if name.startswith("(d)") else args.rounds
            wall, cpu = compare(clis, arguments, extra_env, rounds)
            print(f"| {name} | {wall[0] * 1e3:.1f} ms ({cpu[0] * 1e3:.0f} ms) "
                  f"| {wall[1] * 1e3:.1f} ms ({cpu[1] * 1e3:.0f} ms) "
                  f"| {wall[1] / wall[0]:.3f}, {cpu[1] / cpu[0]:.3f} |", flush=True)


if __name__ == "__main__":
    main()
