#!/usr/bin/env python3
"""The program's start against its floor, as whole processes run in turn.

The probe (textorian_startmain) starts as the program does and ends at the main
window's first painted frame; the floor (textorian_emptyapp) starts Qt, shows one
empty window of the same size and ends at its first painted frame. Both run with
the same platform plugin, alternately (A B, then B A), after warm-up runs; each
figure is the median over the runs: the time from the spawn to the first frame,
the whole process from spawn to exit, and its CPU time (user + system), which the
machine's other load disturbs least.

Usage: scripts/bench-start.py [build folder] [runs] [earlier probe]
  earlier probe: a textorian_startmain of another build, run in the same turns, so
  that a change is measured against what it replaced on the same machine state
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

build = sys.argv[1] if len(sys.argv) > 1 else "build"
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 20
probes = {
    "program": os.path.join(build, "bench", "textorian_startmain"),
    "floor": os.path.join(build, "bench", "textorian_emptyapp"),
}
if len(sys.argv) > 3:
    probes["earlier"] = sys.argv[3]
for path in probes.values():
    if not os.access(path, os.X_OK):
        sys.exit(f"bench-start: {path} is not built")


def run_once(path, env):
    start = time.monotonic_ns()
    proc = subprocess.Popen([path], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
    out = proc.stdout.read()
    _, status, usage = os.wait4(proc.pid, 0)
    end = time.monotonic_ns()
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        sys.exit(f"bench-start: {path} failed ({proc.returncode})")
    frame = None
    for line in out.decode().splitlines():
        if line.startswith("first frame "):
            frame = int(line.split()[2])
    if frame is None:
        sys.exit(f"bench-start: {path} printed no first frame")
    return (frame - start) / 1e6, (end - start) / 1e6, (usage.ru_utime + usage.ru_stime) * 1e3


with tempfile.TemporaryDirectory() as home:
    env = dict(os.environ)
    env["TEXTORIAN_HOME"] = home  # a fresh home: no settings file yet, as on a first start
    env.setdefault("QT_QPA_PLATFORM", "offscreen")
    for _ in range(2):
        for path in probes.values():
            run_once(path, env)
    times = {name: [] for name in probes}
    order = list(probes)
    for i in range(runs):
        for name in order if i % 2 == 0 else list(reversed(order)):
            times[name].append(run_once(probes[name], env))

plugin = env["QT_QPA_PLATFORM"]
med = {name: [statistics.median(t[k] for t in times[name]) for k in range(3)] for name in probes}
for k, what in enumerate(["spawn to first frame", "whole process", "CPU time"]):
    p, f = med["program"][k], med["floor"][k]
    line = (f"startup ({plugin}, medians of {runs} runs each): {what}: program {p:.0f} ms, "
            f"empty window {f:.0f} ms, ratio {p / f:.2f}")
    if "earlier" in med:
        e = med["earlier"][k]
        line += f"; earlier program {e:.0f} ms, ratio {e / f:.2f}"
    print(line)
