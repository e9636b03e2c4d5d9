#!/usr/bin/env python3
"""Times `zar create` of a folder against `tar -czf` of the same folder.

Uses the tree corpus of install_bench.py (about 200 MB in 1,492 files in nested folders,
deterministic), then packs its folder alternately with both tools for several rounds
into fresh files and prints the median times, the speed ratio and the sizes. zar runs
with one thread per core unless --jobs is given.

    bench/create_bench.py --zar build/bench/tools/zar/zar [--rounds 3] [--work DIR] [--jobs N]
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import install_bench  # noqa: E402  the corpus and the measured run


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--zar", required=True)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--work", default="/tmp/zar-bench")
    parser.add_argument("--jobs", type=int, default=0)
    args = parser.parse_args()
    zar = os.path.abspath(args.zar)
    if shutil.which("tar") is None or shutil.which("gzip") is None:
        sys.exit("tar and gzip are missing")
    root = os.path.join(args.work, "tree")
    files = install_bench.load_corpus(root, install_bench.make_tree)
    folder = os.path.join(root, "files")
    size = sum(os.path.getsize(os.path.join(folder, f, n)) for f, n in files)
    out = os.path.join(root, "create-out")
    os.makedirs(out, exist_ok=True)
    jobs = [] if args.jobs == 0 else ["--jobs", str(args.jobs)]
    cases = {
        "tar -czf": (["tar", "-czf", os.path.join(out, "files.tar.gz"), "-C", folder, "."], os.path.join(out, "files.tar.gz")),
        "zar create": ([zar, "create", os.path.join(out, "files.dat"), "-C", folder, "."] + jobs,
                       os.path.join(out, "files.dat")),
    }
    times = {k: [] for k in cases}
    peaks = {k: 0 for k in cases}
    for _ in range(args.rounds):
        for label, (cmd, result) in cases.items():
            if os.path.exists(result):
                os.remove(result)
            subprocess.run(["sync"], check=False)
            elapsed, peak = install_bench.run_measured(cmd, root)
            times[label].append(elapsed)
            peaks[label] = max(peaks[label], peak)
    base = statistics.median(times["tar -czf"])
    print(f"tree: {len(files)} files, {size / 1e6:.1f} MB, {args.rounds} rounds, medians")
    for label, (_, result) in cases.items():
        t = statistics.median(times[label])
        packed = os.path.getsize(result)
        print(f"  {label:12s} {t:8.3f} s  {size / t / 1e6:7.1f} MB/s  x{base / t:5.2f} of tar  "
              f"{packed / 1e6:8.2f} MB ({100 * packed / size:5.1f} %)  peak RssAnon {peaks[label] / 1024:7.1f} MiB")
    shutil.rmtree(out, ignore_errors=True)


if __name__ == "__main__":
    main()
