#!/usr/bin/env python3
"""Times `zar.exe install` against a silent NSIS installer of the same files, both under Wine.

Builds, from the tree corpus of install_bench.py (deterministic), an NSIS installer with makensis
(Unicode, amd64, zlib: one stream per file, like a package) and a package (zar.exe create, a
file table that keeps the folders), then runs, in one Wine prefix and alternately for several
rounds, into fresh folders below C:\\bench:

    installer.exe /S /D=C:\\bench\\nsis-N
    zar.exe install --dir C:\\bench\\zar-N --type single        (in the package's folder)

and an empty `cmd.exe /c exit`, the cost of starting a program under Wine. Each run is timed
from the start of `wine` to its end. One persistent wineserver (`wineserver -p`, ended at the
end) serves every run, as a desktop session's Windows would: the runs measure the programs,
not Wine's start of its services. With --cold the server ends after every run instead
(`wineserver -w`, not timed), and every run pays that start. --baseline-exe adds the runs of
another zar.exe (an earlier build) on the same package, alternated with the rest. Prints the
medians, the medians less the start-up cost, the ratios and the peak RssAnon of each run.

    bench/nsis_bench.py --zar-exe build/windows/dist/zar.exe [--rounds 3] [--work DIR]
                        [--jobs1] [--cold] [--baseline-exe OLD.exe]

Needs makensis (scripts/deps.sh bench-windows) and Wine (scripts/deps.sh windows).
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys

sys.dont_write_bytecode = True  # no __pycache__ left in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import install_bench  # noqa: E402  the corpora, the file table and the measured run

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WINE_RUN = os.path.join(ROOT, "scripts", "wine-run.sh")

NSI = r"""Unicode true
Target amd64-unicode
SetCompressor zlib
Name "Bench"
OutFile "{out}"
InstallDir "C:\bench\default"
RequestExecutionLevel user
SilentInstall silent
Section
  SetOutPath "$INSTDIR"
  File /r "{files}/*"
SectionEnd
"""


def wine_env(prefix):
    env = dict(os.environ)
    env["ZAR_WINEPREFIX"] = prefix
    env["WINEPREFIX"] = prefix
    env["WINEDEBUG"] = "-all"
    return env


def settle(env):
    subprocess.run(["wineserver", "-w"], env=env, check=False)


def build_installer(root):
    exe = os.path.join(root, "installer.exe")
    if not os.path.exists(exe):
        nsi = os.path.join(root, "bench.nsi")
        with open(nsi, "w") as f:
            f.write(NSI.format(out=exe, files=os.path.join(root, "files")))
        subprocess.run(["makensis", "-V2", nsi], check=True)
    return exe


def build_package(zar_exe, root, files, env):
    """myzib.dat beside a copy of zar.exe. zar.exe names entries by base name, so it packs
    from one flat folder of hard links: the command line stays far below Windows' limit."""
    pkg = os.path.join(root, "winpkg")
    archive = os.path.join(pkg, "myzib.dat")
    os.makedirs(pkg, exist_ok=True)
    shutil.copy(zar_exe, os.path.join(pkg, "zar.exe"))
    if os.path.exists(archive):
        return pkg
    flat = os.path.join(root, "flat")
    shutil.rmtree(flat, ignore_errors=True)
    os.makedirs(flat)
    install_bench.write_file(os.path.join(flat, "read1.txt"), "基准测试\r\n".encode())
    install_bench.write_file(os.path.join(flat, "read3.txt"), "项目名称=基准\r\n".encode())
    install_bench.write_file(os.path.join(flat, "filelist.tcb"), install_bench.grid_text(files))
    names = ["read1.txt", "read3.txt", "filelist.tcb"]
    for folder, name in files:
        os.link(os.path.join(root, "files", folder, name), os.path.join(flat, name))
        names.append(name)
    subprocess.run([WINE_RUN, os.path.join(pkg, "zar.exe"), "create", "Z:" + archive.replace("/", "\\")] + names,
                   cwd=flat, env=env, check=True, stdout=subprocess.DEVNULL)
    settle(env)
    shutil.rmtree(flat)
    return pkg


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--zar-exe", required=True)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--work", default="/tmp/zar-nsis-bench")
    parser.add_argument("--jobs1", action="store_true", help="also zar.exe install --jobs 1")
    parser.add_argument("--cold", action="store_true", help="end the wineserver after every run")
    parser.add_argument("--baseline-exe", help="also time this zar.exe on the same package")
    args = parser.parse_args()
    for tool in ("makensis", "wine", "wineserver"):
        if shutil.which(tool) is None:
            sys.exit(f"{tool} is missing (scripts/deps.sh windows bench-windows)")
    # The tree corpus only: the small-files one names 20,000 entries, too many for one
    # Windows command line of zar.exe create.
    root = os.path.join(args.work, "tree")
    files = install_bench.load_corpus(root, install_bench.make_tree)
    size = sum(os.path.getsize(os.path.join(root, "files", f, n)) for f, n in files)

    prefix = os.path.join(args.work, "wine")
    env = wine_env(prefix)
    if not os.path.isdir(os.path.join(prefix, "drive_c")):
        subprocess.run(["wineboot", "-i"], env=env, check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        settle(env)
    installer = build_installer(root)
    pkg = build_package(os.path.abspath(args.zar_exe), root, files, env)
    print(f"installer.exe {os.path.getsize(installer) / 1e6:.1f} MB, "
          f"myzib.dat {os.path.getsize(os.path.join(pkg, 'myzib.dat')) / 1e6:.1f} MB")
    baseline = None
    if args.baseline_exe:
        baseline = os.path.join(root, "winpkg-baseline")
        os.makedirs(baseline, exist_ok=True)
        shutil.copy(args.baseline_exe, os.path.join(baseline, "zar.exe"))
        archive = os.path.join(baseline, "myzib.dat")
        if os.path.exists(archive):
            os.remove(archive)
        os.link(os.path.join(pkg, "myzib.dat"), archive)
    server = None
    if not args.cold:
        settle(env)
        server = subprocess.Popen(["wineserver", "-f", "-p"], env=env)
        # Wine's services start with the first program; no run is timed with that start.
        subprocess.run([WINE_RUN, "cmd.exe", "/c", "exit"], cwd=root, env=env, check=False)

    bench_dir = os.path.join(prefix, "drive_c", "bench")
    cases = {
        "wine start (cmd /c exit)": lambda d: (["cmd.exe", "/c", "exit"], root),
        "NSIS installer /S": lambda d: ([installer, "/S", f"/D=C:\\bench\\{d}"], root),
        "zar.exe install": lambda d: (["zar.exe", "install", "--dir", f"C:\\bench\\{d}", "--type", "single"], pkg),
    }
    if args.jobs1:
        cases["zar.exe install --jobs 1"] = lambda d: (
            ["zar.exe", "install", "--dir", f"C:\\bench\\{d}", "--type", "single", "--jobs", "1"], pkg)
    if baseline:
        cases["baseline zar.exe install"] = lambda d: (
            ["zar.exe", "install", "--dir", f"C:\\bench\\{d}", "--type", "single"], baseline)
    tags = {label: ("nsis" if "NSIS" in label else "zar") for label in cases}
    times = {k: [] for k in cases}
    peaks = {k: 0 for k in cases}
    for n in range(args.rounds):
        for label, make in cases.items():
            shutil.rmtree(bench_dir, ignore_errors=True)
            folder = f"{tags[label]}-{n}"
            out = os.path.join(bench_dir, folder)
            os.makedirs(out)
            # Both get the same head start: the run makes one folder level per table row,
            # so nested folders need their parents; the installer finds them there too.
            for parent in install_bench.folder_rows(files):
                os.makedirs(os.path.join(out, parent), exist_ok=True)
            cmd, cwd = make(folder)
            subprocess.run(["sync"], check=False)
            os.environ.update(env)
            elapsed, peak = install_bench.run_measured([WINE_RUN] + cmd, cwd)
            if args.cold:
                settle(env)
            if "cmd" not in label:
                got = sum(len(fs) for _, _, fs in os.walk(out))
                if got < len(files):
                    sys.exit(f"{label}: {got} of {len(files)} files installed")
            times[label].append(elapsed)
            peaks[label] = max(peaks[label], peak)
    shutil.rmtree(bench_dir, ignore_errors=True)
    if server:
        subprocess.run(["wineserver", "-k"], env=env, check=False)
        server.wait()

    start = statistics.median(times["wine start (cmd /c exit)"])
    nsis = statistics.median(times["NSIS installer /S"])
    print(f"\ntree: {len(files)} files, {size / 1e6:.1f} MB, {args.rounds} rounds, medians "
          f"(net = less the Wine start of {start:.3f} s)")
    for label in cases:
        t = statistics.median(times[label])
        line = f"  {label:26s} {t:7.3f} s"
        if "cmd" not in label:
            line += (f"  net {t - start:7.3f} s  x{nsis / t:5.2f} of NSIS (net x{(nsis - start) / (t - start):5.2f})"
                     f"  peak RssAnon {peaks[label] / 1024:6.1f} MiB")
        print(line)
    print("  rounds: " + "; ".join(f"{k}: " + " ".join(f"{t:.3f}" for t in v) for k, v in times.items()))


if __name__ == "__main__":
    main()
