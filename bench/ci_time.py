#!/usr/bin/env python3
"""Times each stage of .ci/run on a fresh clone of one commit.

    bench/ci_time.py [COMMIT [WORK_DIR]]
    bench/ci_time.py --in CHECKOUT

Clones this repository at COMMIT (HEAD when left out) into a new folder under WORK_DIR (the
system's temporary folder when left out), runs its .ci/run there with every line of output
stamped with the seconds since the start, keeps that log beside the clone, and prints one table
row per stage: each configure, build and test run of each build folder, in the order they ran.
With --in it runs .ci/run again in a checkout it made before, build folders and all: the time
of the test command after a change.

The stages are read off the output itself (CMake's "Build files have been written to", CTest's
"Test project" and "Total Test time"), so the same command times any commit, this one's scripts
or older ones. A stage's time runs from the end of the one before it, so the packages that a
script installs, the ARM64 libraries it unpacks and anything else without a marker count
towards the configure that follows them.
"""
import pathlib
import re
import subprocess
import sys
import tempfile
import time

top = pathlib.Path(__file__).resolve().parent.parent


def clone(commit, work_dir):
    folder = pathlib.Path(tempfile.mkdtemp(prefix="tagmill-ci-", dir=work_dir))
    # Some tests run tagmill-cli as another user, who must reach it as in any other clone.
    folder.chmod(0o755)
    checkout = folder / "tagmill"
    subprocess.run(["git", "clone", "-q", str(top), str(checkout)], check=True)
    subprocess.run(["git", "-C", str(checkout), "checkout", "-q", commit], check=True)
    return checkout


def run_stamped(checkout, log_path):
    """Runs .ci/run, echoing and logging each line as 'SECONDS LINE'; returns its exit status."""
    start = time.monotonic()
    with open(log_path, "w") as log:
        process = subprocess.Popen([str(checkout / ".ci/run")], cwd=checkout,
                                   stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                   text=True, errors="replace")
        for line in process.stdout:
            stamped = f"{time.monotonic() - start:.1f} {line}"
            log.write(stamped)
            log.flush()
            sys.stdout.write(stamped)
        status = process.wait()
        log.write(f"{time.monotonic() - start:.1f} exit {status}\n")
    return status


def stages(lines, checkout):
    """Yields (stage, seconds, detail) for each stage found in a stamped log."""
    prefix = str(checkout) + "/"
    begun = built = 0.0
    configured = tested = ""
    slowest = []
    for line in lines:
        stamp, _, text = line.rstrip("\n").partition(" ")
        now = float(stamp)
        written = re.search(r"Build files have been written to: (\S+)", text)
        project = re.match(r"Test project (\S+)", text)
        passed = re.search(r"Test +#\d+: (\S+) .*?([\d.]+) sec", text)
        if re.match(r"\[\d+/\d+\] ", text):
            built = now
        elif written or project:
            # A build runs between its configure and whatever comes next.
            if built > begun:
                yield f"build {configured}", built - begun, ""
                begun = built
            if written:
                configured = written.group(1).removeprefix(prefix)
                yield f"configure {configured}", now - begun, ""
            else:
                tested = project.group(1).removeprefix(prefix)
                if now - begun >= 1:
                    yield "between", now - begun, ""
                slowest = []
            begun = now
        elif passed:
            slowest.append((float(passed.group(2)), passed.group(1)))
        elif text.startswith("Total Test time"):
            slowest.sort(reverse=True)
            detail = ", ".join(f"{name} {seconds:.0f} s" for seconds, name in slowest[:3])
            yield f"test {tested} ({len(slowest)} tests)", now - begun, f"slowest: {detail}"
            begun = now
        elif text.startswith("exit "):
            if now - begun >= 1:
                yield "the rest", now - begun, ""
            yield f"whole .ci/run ({text})", now, ""


def main():
    if sys.argv[1:2] == ["--in"]:
        checkout = pathlib.Path(sys.argv[2]).resolve()
        log_path = checkout.parent / "ci-again.log"
    else:
        commit = sys.argv[1] if len(sys.argv) > 1 else "HEAD"
        work_dir = sys.argv[2] if len(sys.argv) > 2 else None
        checkout = clone(commit, work_dir)
        log_path = checkout.parent / "ci.log"
    status = run_stamped(checkout, log_path)
    print(f"\nLog: {log_path}\n")
    print("| stage | time | |")
    print("|---|---:|---|")
    with open(log_path) as log:
        for stage, seconds, detail in stages(log, checkout):
            minutes, rest = divmod(round(seconds), 60)
            print(f"| {stage} | {minutes}:{rest:02d} | {detail} |")
    return status


if __name__ == "__main__":
    sys.exit(main())
