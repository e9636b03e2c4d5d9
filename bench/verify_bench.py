#!/usr/bin/env python3
"""Times `zar verify` of an installed tree beside `zar test` of its package, same run.

Makes the install benchmark's tree corpus (deterministic, about 200 MB in nested folders,
shared with bench/install_bench.py under the same --work folder), packs it, installs it
once with `zar install`, then runs `zar test PACKAGE` and `zar verify --dir TREE`
alternately for several rounds and prints the medians, their ratio and the peak
anonymous memory (RssAnon) of each. Both read from the page cache after the first round.

    bench/verify_bench.py --zar build/bench/tools/zar/zar [--rounds 5] [--work DIR]
"""

import argparse
import os
import shutil
import statistics
import subprocess

import install_bench as bench


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--zar", required=True)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--work", default="/tmp/zar-bench")
    args = parser.parse_args()
    zar = os.path.abspath(args.zar)
    root = os.path.join(args.work, "tree")
    files = bench.load_corpus(root, bench.make_tree)
    pkg, _ = bench.build_package(zar, root, files)
    size = sum(os.path.getsize(os.path.join(root, "files", f, n)) for f, n in files)
    tree = os.path.join(root, "installed")
    shutil.rmtree(tree, ignore_errors=True)
    os.makedirs(tree)
    for parent in bench.folder_rows(files):
        os.makedirs(os.path.join(tree, parent), exist_ok=True)
    subprocess.run([zar, "install", "--dir", tree, "--type", "single", "--no-start"], cwd=pkg, check=True,
                   stdout=subprocess.DEVNULL)
    cases = {
        "zar test": ([zar, "test", os.path.join(pkg, "myzib.dat")], root),
        "zar verify": ([zar, "verify", "--dir", tree], root),
        "zar verify --jobs 1": ([zar, "verify", "--dir", tree, "--jobs", "1"], root),
    }
    times = {k: [] for k in cases}
    peaks = {k: 0 for k in cases}
    for _ in range(args.rounds):
        for label, (cmd, cwd) in cases.items():
            elapsed, peak = bench.run_measured(cmd, cwd)
            times[label].append(elapsed)
            peaks[label] = max(peaks[label], peak)
    base = statistics.median(times["zar test"])
    print(f"tree: {len(files)} files, {size / 1e6:.1f} MB, {args.rounds} rounds, medians")
    for label in cases:
        t = statistics.median(times[label])
        print(f"  {label:22s} {t:8.3f} s  {size / t / 1e6:8.1f} MB/s  x{base / t:5.2f} of zar test  "
              f"peak RssAnon {peaks[label] / 1024:7.1f} MiB")
    shutil.rmtree(tree, ignore_errors=True)


if __name__ == "__main__":
    main()
