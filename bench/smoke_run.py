#!/usr/bin/env python3
"""Smoke run of one benchmark program (the test suite runs every program under bench/ this way).

Runs the first instance of each benchmark family, which the programs list at their smallest size, for a
short minimum time, and fails when the program does not list its benchmarks, ends on a signal or exits
with a status other than 0.

Usage: smoke_run.py PROGRAM
"""
import re
import subprocess
import sys


def main():
    program = sys.argv[1]
    listed = subprocess.run([program, "--benchmark_list_tests=true"], capture_output=True, text=True)
    if listed.returncode != 0 or not listed.stdout.split():
        print(f"{program}: no benchmark listed (status {listed.returncode})\n{listed.stderr}")
        return 1
    first = {}
    for name in listed.stdout.split():
        first.setdefault(name.split("/")[0], name)
    pattern = "^(" + "|".join(re.escape(name) for name in first.values()) + ")$"
    run = subprocess.run([program, "--benchmark_filter=" + pattern, "--benchmark_min_time=0.01"])
    if run.returncode != 0:
        print(f"{program}: exit status {run.returncode}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
