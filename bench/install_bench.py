#!/usr/bin/env python3
"""Times `zar install` and `zar extract` against `bsdtar -xf` of a zip of the same files.

Makes the corpora (deterministic), packs each as a package and as a zip (-6), then runs the
commands alternately for several rounds into fresh folders and prints the median times,
the ratios against bsdtar, and the peak anonymous memory (RssAnon) of each run. Pages of
the package are page cache and do not count as anonymous memory. Before each run the disk
is settled (sync, then one small file flushed); the outputs of all runs stay until the end.

With --limit, zar_limit runs too: the package's files written into their folders with
nothing but reading, inflating and MD5 ("limit (1 thread)", what `--jobs 1` is measured
against; half of it is the two-core limit), and the same into one folder ("limit, one
folder"), which on ext4 is cheaper than the folders the package has.

    bench/install_bench.py --zar build/bench/tools/zar/zar [--limit build/bench/bench/zar_limit]
                           [--rounds 3] [--work DIR] [--big] [--only tree|small|big]

Corpora: "tree", about 200 MB of text, program-like and already-compressed files in nested
folders; "small", 20,000 files of 1-8 KB in 500 folders; with --big, "big", one 2 GB entry,
to show that memory stays flat.
"""

import argparse
import os
import random
import shutil
import statistics
import subprocess
import sys
import time
import zlib

WORDS = ("setup install package archive folder file table value entry digest stream "
         "window button licence server client common group shortcut desktop program "
         "数据 安装 程序 目录 文件 服务端 客户端 公共组").split()


def text_bytes(rng, size):
    out = []
    n = 0
    while n < size:
        line = " ".join(rng.choice(WORDS) for _ in range(rng.randint(4, 14))) + "\n"
        out.append(line)
        n += len(line.encode())
    return "".join(out).encode()[:size]


def program_bytes(rng, size):
    # Machine-code-like: a header, then runs of repeated instruction-like patterns mixed
    # with noise, which compresses about as well as real binaries (2-3x).
    head = b"\x7fELF\x02\x01\x01\x00" + bytes(8)
    body = bytearray()
    patterns = [rng.randbytes(rng.randint(3, 12)) for _ in range(64)]
    while len(body) < size:
        if rng.random() < 0.45:
            body += rng.randbytes(rng.randint(1, 16))
        else:
            body += rng.choice(patterns) * rng.randint(1, 3)
    return (head + bytes(body))[:size]


def compressed_bytes(rng, size):
    return zlib.compress(rng.randbytes(size), 1)[:size] if size < 4096 else rng.randbytes(size)


def write_file(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def make_tree(root, rng):
    """About 200 MB in 1,492 files below nested folders; the largest 35 MB."""
    files = []
    folders = [""] + ["lib", "bin", "share/doc", "share/data", "plugins/a", "plugins/b", "res/img", "res/snd"]
    folders += [f"modules/m{i:02d}/sub{j}" for i in range(12) for j in range(3)]
    sizes = [35 << 20, 18 << 20, 12 << 20] + [rng.randint(4 << 20, 10 << 20) for _ in range(10)]
    while sum(sizes) < 200 << 20 and len(sizes) < 1492:
        sizes.append(int(rng.paretovariate(1.2) * 8000) % (3 << 20) + 200)
    sizes = sizes[:1492]
    while len(sizes) < 1492:
        sizes.append(rng.randint(200, 20000))
    for i, size in enumerate(sizes):
        kind = i % 3
        maker = (text_bytes, program_bytes, compressed_bytes)[kind]
        ext = (".txt", ".so", ".dat")[kind]
        folder = rng.choice(folders)
        name = f"f{i:04d}{ext}"
        write_file(os.path.join(root, "files", folder, name), maker(rng, size))
        files.append((folder, name))
    return files


def make_small(root, rng):
    files = []
    for i in range(20000):
        folder = f"d{i % 500:03d}"
        name = f"s{i:05d}.txt"
        data = text_bytes(rng, rng.randint(1024, 8192)) if i % 2 else program_bytes(rng, rng.randint(1024, 8192))
        write_file(os.path.join(root, "files", folder, name), data)
        files.append((folder, name))
    return files


def make_big(root, rng):
    # 2 GB of mixed content written in 64 MB slices, so the generator stays small too.
    path = os.path.join(root, "files", "big.bin")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    slices = [text_bytes(rng, 16 << 20) + program_bytes(rng, 16 << 20) + rng.randbytes(32 << 20) for _ in range(2)]
    with open(path, "wb") as f:
        for i in range(32):
            f.write(slices[i % 2])
    return [("", "big.bin")]


def grid_text(files):
    """The file table: four columns, a header row, one row per file (group, file, folder)."""
    rows = len(files) + 1
    lines = [f"4,{rows},0,1", "1,0,组", "2,0,文件", "3,0,目录"]
    for r, (folder, name) in enumerate(files, start=1):
        lines.append(f"1,{r},公共组")
        lines.append(f"2,{r},{name}")
        if folder:
            lines.append(f"3,{r},{folder.replace('/', chr(92))}")
    return ("\r\n".join(lines) + "\r\n").encode()


def build_package(zar, root, files):
    files_dir = os.path.join(root, "files")
    pkg = os.path.join(root, "pkg")
    os.makedirs(pkg, exist_ok=True)
    meta = os.path.join(root, "meta")
    os.makedirs(meta, exist_ok=True)
    write_file(os.path.join(meta, "read1.txt"), "基准测试\r\n".encode())
    write_file(os.path.join(meta, "read3.txt"), "项目名称=基准\r\n".encode())
    write_file(os.path.join(meta, "filelist.tcb"), grid_text(files))
    listing = os.path.join(root, "list.txt")
    with open(listing, "w") as f:
        for name in ("read1.txt", "read3.txt", "filelist.tcb"):
            f.write(os.path.join(meta, name) + "\n")
        for folder, name in files:
            f.write(os.path.join(files_dir, folder, name) + "\n")
    # Relative to the corpus folder: zar create stores paths below -C and refuses others.
    paths = [os.path.relpath(p, root) for p in open(listing).read().split("\n")[:-1]]
    archive = os.path.join(pkg, "myzib.dat")
    if not os.path.exists(archive):
        subprocess.run([zar, "create", archive, "-C", root] + paths, check=True, stdout=subprocess.DEVNULL)
    zipfile = os.path.join(root, "files.zip")
    if not os.path.exists(zipfile):
        subprocess.run(["zip", "-q", "-6", "-r", zipfile, "."], cwd=files_dir, check=True)
    return pkg, zipfile


def folder_rows(files):
    """Parents of nested folders, so that the run can make every level."""
    needed = set()
    for folder, _ in files:
        parts = folder.split("/") if folder else []
        for i in range(1, len(parts)):
            needed.add("/".join(parts[:i]))
    return sorted(needed, key=lambda p: p.count("/"))


def run_measured(cmd, cwd, env=None):
    """Wall time and peak RssAnon (KiB) of one command."""
    start = time.perf_counter()
    proc = subprocess.Popen(cmd, cwd=cwd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    peak = 0
    status = f"/proc/{proc.pid}/status"
    while proc.poll() is None:
        try:
            with open(status) as f:
                for line in f:
                    if line.startswith("RssAnon:"):
                        peak = max(peak, int(line.split()[1]))
        except OSError:
            pass
        time.sleep(0.005)
    elapsed = time.perf_counter() - start
    err = proc.stderr.read().decode(errors="replace")
    if proc.returncode != 0:
        sys.exit(f"{' '.join(cmd)} failed ({proc.returncode}): {err}")
    return elapsed, peak


def settle(root):
    """Writes back what earlier rounds left and waits until the disk has taken it: one
    small file flushed after sync waits for what the device still does with the freed
    blocks of the round before (seconds on a virtual disk mounted with discard), which
    the next command that flushes, as `zar install` does with its journal, would pay."""
    subprocess.run(["sync"], check=False)
    probe = os.path.join(root, "settle.probe")
    fd = os.open(probe, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
    try:
        os.write(fd, b"x")
        os.fsync(fd)
    finally:
        os.close(fd)


def bench_corpus(name, zar, root, files, rounds, jobs_list, limit=None):
    pkg, zipfile = build_package(zar, root, files)
    size = sum(os.path.getsize(os.path.join(root, "files", f, n)) for f, n in files)
    out = os.path.join(root, "out")
    env_home = os.path.join(root, "home")
    os.makedirs(env_home, exist_ok=True)
    # The desktop entries of the runs go to a home of their own, not the user's.
    env = dict(os.environ, HOME=env_home, XDG_DATA_HOME=os.path.join(env_home, "data"),
               XDG_CONFIG_HOME=os.path.join(env_home, "config"))
    cases = {"bsdtar": lambda d: (["bsdtar", "-xf", zipfile, "-C", d], root)}
    for jobs in jobs_list:
        suffix = "" if jobs == 0 else f" --jobs {jobs}"
        cases["zar extract" + suffix] = (lambda j: lambda d: (
            [zar, "extract", os.path.join(pkg, "myzib.dat"), "-C", d] + ([] if j == 0 else ["--jobs", str(j)]), root))(jobs)
        cases["zar install" + suffix] = (lambda j: lambda d: (
            [zar, "install", "--dir", d, "--type", "single"] + ([] if j == 0 else ["--jobs", str(j)]), pkg))(jobs)
    if limit:
        cases["limit (1 thread)"] = lambda d: ([limit, os.path.join(pkg, "myzib.dat"), d], root)
        cases["limit, one folder"] = lambda d: ([limit, "--flat", os.path.join(pkg, "myzib.dat"), d], root)
    times = {k: [] for k in cases}
    peaks = {k: 0 for k in cases}
    # Every run writes into a folder of its own, and all go only at the end: on ext4 without
    # a journal, files deleted in the last half minute are passed over when new ones are
    # made, and each run would pay for the one before it, unevenly. After a benchmark, wait
    # half a minute before the next.
    shutil.rmtree(out, ignore_errors=True)
    order = list(cases.items())
    for round_ in range(rounds):
        # Each round starts one case later, so that no case always runs first or last: with
        # the outputs kept, later runs find fuller block groups.
        shift = round_ % len(order)
        for index, (label, make) in enumerate(order[shift:] + order[:shift]):
            run_out = os.path.join(out, f"{round_}-{index}")
            os.makedirs(run_out)
            # Nested folders of the table must exist level by level before the run.
            for parent in folder_rows(files):
                os.makedirs(os.path.join(run_out, parent), exist_ok=True)
            cmd, cwd = make(run_out)
            settle(root)
            elapsed, peak = run_measured(cmd, cwd, env)
            times[label].append(elapsed)
            peaks[label] = max(peaks[label], peak)
    shutil.rmtree(out, ignore_errors=True)
    base = statistics.median(times["bsdtar"])
    print(f"\n{name}: {len(files)} files, {size / 1e6:.1f} MB, {rounds} rounds, medians")
    for label in cases:
        t = statistics.median(times[label])
        print(f"  {label:24s} {t:8.3f} s  {size / t / 1e6:8.1f} MB/s  x{base / t:5.2f} of bsdtar  "
              f"peak RssAnon {peaks[label] / 1024:7.1f} MiB")


def load_corpus(root, maker):
    """The corpus below root/files, made once (same seed, same bytes) and listed in files.list."""
    marker = os.path.join(root, "files.list")
    if os.path.exists(marker):
        return [tuple(line.split("\t")) for line in open(marker).read().splitlines()]
    shutil.rmtree(root, ignore_errors=True)
    files = maker(root, random.Random(20261215))
    with open(marker, "w") as f:
        f.write("\n".join(f"{a}\t{b}" for a, b in files) + "\n")
    return files


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--zar", required=True)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--work", default="/tmp/zar-bench")
    parser.add_argument("--big", action="store_true", help="also the 2 GB single entry")
    parser.add_argument("--only", choices=["tree", "small", "big"])
    parser.add_argument("--limit", help="zar_limit, to compare the --jobs 1 runs with the single-thread limit")
    args = parser.parse_args()
    zar = os.path.abspath(args.zar)
    for tool in ("bsdtar", "zip"):
        if shutil.which(tool) is None:
            sys.exit(f"{tool} is missing (apt-get install libarchive-tools zip)")
    corpora = [("tree", make_tree), ("small", make_small)] + ([("big", make_big)] if args.big else [])
    if args.only:
        corpora = [c for c in corpora if c[0] == args.only]
    for name, maker in corpora:
        root = os.path.join(args.work, name)
        files = load_corpus(root, maker)
        bench_corpus(name, zar, root, files, args.rounds, [0, 1], os.path.abspath(args.limit) if args.limit else None)


if __name__ == "__main__":
    main()
