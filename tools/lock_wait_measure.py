#!/usr/bin/env python3
"""Measures how runs of lumoq4 wait for an output folder that another process holds locked.

  lock_wait_measure.py contention N BUSY [ROUNDS] EXE...
                                                 N concurrent runs of two tools writing one output pair
                                                 (-duplicate and -rad, -out o), beside BUSY busy loops; each
                                                 executable in turn, ROUNDS (3) rounds alternated, so that each
                                                 meets the same load. A row per batch: runs that gave up on the
                                                 lock, runs with another exit than 0, whether the final pair
                                                 mixes the files of two runs, the load average at its end.
  lock_wait_measure.py pickup [BUSY [TRIES]] EXE...
                                                 a run waits for a folder held by this script, released 20-30
                                                 ms and 1-1.5 s into the wait: the time from the release to the
                                                 run's file taking its name (TRIES (20) tries, the executables
                                                 in turn, median and largest), beside BUSY (0) busy loops.
  lock_wait_measure.py retaken [TRIES] EXE...    a run on one processor beside two busy loops waits for a
                                                 folder held by this script; its thread that waits in the
                                                 system is put in the idle class, then the folder is let go:
                                                 the runs (of TRIES (24), executables in turn) that held the
                                                 folder again after they had let it go (seen in /proc/locks).
  lock_wait_measure.py cpu N EXE...              N runs wait for a folder held past their bound (they all give
                                                 up): the processor time they spent, less that of N runs that
                                                 find it free, per second of the wait.

Every case runs in a fresh temporary folder. Busy loops are `yes >/dev/null` processes started here.
"""
import fcntl
import hashlib
import os
import random
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def cube(k):
    """A cube of k^3 hexahedra split in tetrahedra, and a vertex field, as ASCII keyword files."""
    V = [(i / k, j / k, l / k) for l in range(k + 1) for j in range(k + 1) for i in range(k + 1)]

    def idx(i, j, l):
        return 1 + i + (k + 1) * (j + (k + 1) * l)

    T = []
    for l in range(k):
        for j in range(k):
            for i in range(k):
                c = [idx(i, j, l), idx(i + 1, j, l), idx(i + 1, j + 1, l), idx(i, j + 1, l),
                     idx(i, j, l + 1), idx(i + 1, j, l + 1), idx(i + 1, j + 1, l + 1), idx(i, j + 1, l + 1)]
                for t in ((0, 1, 3, 4), (1, 2, 3, 6), (1, 4, 5, 6), (3, 4, 6, 7), (1, 3, 4, 6)):
                    T.append([c[x] for x in t])
    m = "MeshVersionFormatted 2\nDimension 3\nVertices\n%d\n" % len(V)
    m += "".join("%g %g %g 1\n" % v for v in V)
    m += "Tetrahedra\n%d\n" % len(T) + "".join("%d %d %d %d 1\n" % tuple(t) for t in T) + "End\n"
    s = "MeshVersionFormatted 2\nDimension 3\nSolAtVertices\n%d\n1 1\n" % len(V)
    s += "".join("%g\n" % (v[0] + 2 * v[1]) for v in V) + "End\n"
    return m, s


def digest(name):
    with open(name, "rb") as f:
        return hashlib.md5(f.read()).hexdigest()


def contention_once(exe, n):
    d = tempfile.mkdtemp(prefix="lum_lockwait_")
    try:
        m, s = cube(10)
        for name in ("x", "y"):
            open(os.path.join(d, name + ".mesh"), "w").write(m)
            open(os.path.join(d, name + ".sol"), "w").write(s)
        tail = ["-axis", "0", "0", "1", "-cent", "0", "0", "0"]
        cmds = [[exe, "-duplicate", "-in", "x.mesh", "-sol", "x.sol"] + tail + ["-angle", "90", "-out", "o", "-ascii"],
                [exe, "-rad", "-in", "y.mesh", "-sol", "y.sol"] + tail + ["-dist", "0.5", "-out", "o", "-ascii"]]
        pairs = set()
        for c in cmds:
            subprocess.run(c, cwd=d, capture_output=True)
            pairs.add((digest(os.path.join(d, "o.mesh")), digest(os.path.join(d, "o.solb"))))
        start = time.perf_counter()
        used = resource.getrusage(resource.RUSAGE_CHILDREN)
        procs = [subprocess.Popen(cmds[i % 2], cwd=d, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
                 for i in range(n)]
        gave_up = bad = 0
        for p in procs:
            out = p.communicate()[0].decode("latin1")
            bad += p.returncode != 0
            gave_up += "still locked" in out
        mixed = (digest(os.path.join(d, "o.mesh")), digest(os.path.join(d, "o.solb"))) not in pairs
        seconds = time.perf_counter() - start
        now = resource.getrusage(resource.RUSAGE_CHILDREN)
        processor = now.ru_utime + now.ru_stime - used.ru_utime - used.ru_stime
        return gave_up, bad, int(mixed), os.getloadavg()[0], seconds, processor
    finally:
        shutil.rmtree(d, ignore_errors=True)


def contention(n, busy, exes, rounds=3):
    loops = [subprocess.Popen(["yes"], stdout=subprocess.DEVNULL) for _ in range(busy)]
    try:
        print("%-50s %5s %5s %8s %5s %6s" % ("executable", "runs", "busy", "gave up", "bad", "mixed") + "  load  seconds  processor")
        for _ in range(rounds):
            for exe in exes:
                g, b, mixed, load, seconds, processor = contention_once(exe, n)
                print("%-50s %5d %5d %8d %5d %6d  %4.0f  %7.1f  %9.1f" %
                      (exe[-50:], n, busy, g, b, mixed, load, seconds, processor), flush=True)
    finally:
        for p in loops:
            p.kill()
            p.wait()


def hold(folder):
    fd = os.open(folder, os.O_RDONLY | os.O_DIRECTORY)
    fcntl.flock(fd, fcntl.LOCK_EX)
    return fd


def small_input(d):
    m, _ = cube(2)
    open(os.path.join(d, "in.mesh"), "w").write(m)


def start_waiting(exe, d, prefix=()):
    """Starts a run writing out/t.meshb while this script holds out/; returns it, and the held descriptor, once
    the run says it waits."""
    small_input(d)
    os.mkdir(os.path.join(d, "out"))
    fd = hold(os.path.join(d, "out"))
    p = subprocess.Popen(list(prefix) + [exe, "-transform", "-in", "in.mesh", "-sca", "2", "2", "2", "-out", "out/t"],
                         cwd=d, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    said = b""
    while b"waiting for it" not in said:
        chunk = p.stdout.read1(4096)
        if not chunk:
            break
        said += chunk
    return p, fd


def pickup_once(exe, held):
    d = tempfile.mkdtemp(prefix="lum_lockwait_")
    try:
        p, fd = start_waiting(exe, d)
        time.sleep(held * random.uniform(1, 1.5))  # no phase shared with an asking interval
        target = os.path.join(d, "out", "t.meshb")
        start = time.perf_counter()
        os.close(fd)
        while not os.path.exists(target) and time.perf_counter() - start < 12:
            pass
        taken = time.perf_counter() - start
        p.communicate()
        return taken
    finally:
        shutil.rmtree(d, ignore_errors=True)


def pickup(exes, busy=0, tries=20):
    loops = [subprocess.Popen(["yes"], stdout=subprocess.DEVNULL) for _ in range(busy)]
    try:
        for held in (0.02, 1.0):
            times = {exe: [] for exe in exes}
            for _ in range(tries):
                for exe in exes:
                    times[exe].append(pickup_once(exe, held))
            for exe in exes:
                print("%-50s %d busy, released %4.0f-%4.0f ms into the wait: taken after %6.2f ms (median), "
                      "%7.2f ms (largest), load %.0f" %
                      (exe[-50:], busy, 1e3 * held, 1.5e3 * held, 1e3 * statistics.median(times[exe]),
                       1e3 * max(times[exe]), os.getloadavg()[0]), flush=True)
    finally:
        for p in loops:
            p.kill()
            p.wait()


def locks_of(pid, inode):
    """The locks that process `pid` holds on the file of this inode number, and whether it waits for one."""
    held = waits = 0
    with open("/proc/locks") as f:
        for line in f:
            w = line.split()
            if "->" in w:
                w.remove("->")
                if w[4] == str(pid) and w[5].endswith(":%d" % inode):
                    waits += 1
            elif len(w) > 5 and w[4] == str(pid) and w[5].endswith(":%d" % inode):
                held += 1
    return held, waits


def retaken_once(exe, cpu):
    d = tempfile.mkdtemp(prefix="lum_lockwait_")
    try:
        p, fd = start_waiting(exe, d, ["taskset", "-c", str(cpu)])
        inode = os.stat(os.path.join(d, "out")).st_ino
        deadline = time.perf_counter() + 5
        while locks_of(p.pid, inode)[1] == 0 and time.perf_counter() < deadline:
            pass
        for tid in os.listdir("/proc/%d/task" % p.pid):
            if int(tid) != p.pid:
                try:
                    os.sched_setscheduler(int(tid), os.SCHED_IDLE, os.sched_param(0))
                except OSError:
                    pass
        os.close(fd)
        state = 0  # 0: not yet taken, 1: held, 2: let go, 3: held again
        while p.poll() is None and state < 3:
            held = locks_of(p.pid, inode)[0] > 0
            if state in (0, 2) and held:
                state += 1
            elif state == 1 and not held:
                state = 2
        p.communicate()
        return state == 3
    finally:
        shutil.rmtree(d, ignore_errors=True)


def retaken(exes, tries=24):
    allowed = sorted(os.sched_getaffinity(0))
    cpu = allowed[-1]
    os.sched_setaffinity(0, [c for c in allowed if c != cpu] or allowed)
    loops = [subprocess.Popen(["taskset", "-c", str(cpu), "yes"], stdout=subprocess.DEVNULL) for _ in range(2)]
    try:
        counts = {exe: 0 for exe in exes}
        for _ in range(tries):
            for exe in exes:
                counts[exe] += retaken_once(exe, cpu)
        for exe in exes:
            print("%-50s held the folder again after letting it go: %d of %d runs" % (exe[-50:], counts[exe], tries),
                  flush=True)
    finally:
        for p in loops:
            p.kill()
            p.wait()


def cpu_of_runs(exe, n, held):
    d = tempfile.mkdtemp(prefix="lum_lockwait_")
    try:
        small_input(d)
        os.mkdir(os.path.join(d, "out"))
        fd = hold(os.path.join(d, "out")) if held else None
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        procs = [subprocess.Popen([exe, "-transform", "-in", "in.mesh", "-sca", "2", "2", "2", "-out",
                                   "out/t%d" % k], cwd=d, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                 for k in range(n)]
        for p in procs:
            p.wait()
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        if fd is not None:
            os.close(fd)
        return after.ru_utime + after.ru_stime - before.ru_utime - before.ru_stime
    finally:
        shutil.rmtree(d, ignore_errors=True)


def cpu(n, exes):
    for exe in exes:
        free = cpu_of_runs(exe, n, False)
        start = time.perf_counter()
        held = cpu_of_runs(exe, n, True)
        wall = time.perf_counter() - start
        print("%-50s %d waiters: %.2f s of processor in %.1f s (free folder: %.2f s): %.1f%% of a core" %
              (exe[-50:], n, held, wall, free, 100 * (held - free) / wall), flush=True)


def main(argv):
    if len(argv) >= 4 and argv[1] == "contention":
        rounds = int(argv[4]) if len(argv) > 4 and argv[4].isdigit() else 3
        contention(int(argv[2]), int(argv[3]), argv[5:] if argv[4].isdigit() else argv[4:], rounds)
    elif len(argv) >= 3 and argv[1] == "pickup":
        numbers = [int(a) for a in argv[2:4] if a.isdigit()]
        pickup(argv[2 + len(numbers):], *numbers)
    elif len(argv) >= 3 and argv[1] == "retaken":
        numbers = [int(a) for a in argv[2:3] if a.isdigit()]
        retaken(argv[2 + len(numbers):], *numbers)
    elif len(argv) >= 4 and argv[1] == "cpu":
        cpu(int(argv[2]), argv[3:])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
