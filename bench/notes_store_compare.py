#!/usr/bin/env python3
"""Runs the notes store benchmark and times Python's json.dump of the very same
notes files, printing the two side by side.

    bench/notes_store_compare.py [path/to/bench_notes_store]

The default binary is build/release/bench/bench_notes_store (cmake --preset
release && cmake --build --preset release --target bench_notes_store).
"""
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

SIZES = (100, 1000, 10000)


def python_dump_ms(fixture, out_path, runs):
    with open(fixture, encoding="utf-8") as f:
        obj = json.load(f)
    times = []
    for _ in range(runs):
        with open(out_path, "w", encoding="utf-8") as f:
            start = time.perf_counter()
            json.dump(obj, f, indent=2, sort_keys=True)
            times.append((time.perf_counter() - start) * 1000.0)
    return statistics.median(times)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    binary = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build/release/bench/bench_notes_store")
    with tempfile.TemporaryDirectory() as tmp:
        results = os.path.join(tmp, "results.json")
        env = dict(os.environ, NORVEXA_BENCH_FIXTURES=tmp)
        subprocess.run([binary, "--benchmark_format=console", "--benchmark_out=" + results,
                        "--benchmark_out_format=json"], env=env, check=True)
        with open(results, encoding="utf-8") as f:
            runs = {b["name"]: b for b in json.load(f)["benchmarks"]}

        def ms(name):
            b = runs.get(name)
            if b is None:
                return float("nan")
            scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
            return b["real_time"] * scale

        print()
        print(f"{'notes':>6} {'file MiB':>9} {'add() ms':>9} {'encode ms':>10} {'python json.dump ms':>20}")
        for n in SIZES:
            fixture = os.path.join(tmp, f"notes-{n}.json")
            size = os.path.getsize(fixture) / (1024 * 1024)
            py = python_dump_ms(fixture, os.path.join(tmp, "python-out.json"), 9 if n < 10000 else 5)
            add = ms(f"BM_Add/{n}/real_time")
            enc = ms(f"BM_Encode/{n}/real_time")
            print(f"{n:>6} {size:>9.2f} {add:>9.2f} {enc:>10.2f} {py:>20.2f}")
        print(f"load of 10000 notes: {ms('BM_Load/10000/real_time'):.2f} ms")
        print("add() includes writing the whole file and fdatasync; json.dump writes to the page cache only.")


if __name__ == "__main__":
    main()
