#!/usr/bin/env python3
"""Peak anonymous memory (RssAnon) of `zar install` and `zar extract` on packages of hostile shapes.

    bench/memory_bench.py --zar build/bench/tools/zar/zar [--work DIR] [--only NAME...] [--jobs N]

Makes each package once (deterministic, kept in --work for the next run), then runs
`zar install --dir OUT --type single` (client for the table) and `zar extract PACKAGE -C OUT` into fresh folders
with $HOME and the XDG folders inside --work, and prints the peak RssAnon of each run
(sampled every 5 ms) with its time. Pages of the package and of the written files are
page cache and do not count. Shapes:
  big       one entry of 2 GB
  tiny      200,000 entries of 0-64 bytes in 1,000 folders, each a row of the file table
  table     a file table of about 10 MB: 200,000 rows, all but 101 of the server group, installed as a client
  folders   20,000 files, each in a folder of its own three levels deep
  names     10,000 entries with 200-byte names in folders whose paths run to 3,000 bytes
  settings  a 4 MiB settings file (the largest start-up reads) and 4 MiB of notes
"""

import argparse
import os
import random
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from install_bench import make_big, run_measured, text_bytes, write_file  # noqa: E402

MiB = 1 << 20


def grid_text(rows):
    """The file table's text: four columns, a header row, then (group, file, folder) rows."""
    lines = [f"4,{len(rows) + 1},0,1", "1,0,组", "2,0,文件", "3,0,目录"]
    for r, (group, name, folder) in enumerate(rows, start=1):
        lines.append(f"1,{r},{group}")
        lines.append(f"2,{r},{name}")
        if folder:
            lines.append(f"3,{r},{folder.replace('/', chr(92))}")
    return ("\r\n".join(lines) + "\r\n").encode()


def listed(files):
    """One row of the common group per file."""
    return [("公共组", name, folder) for folder, name in files]


def make_tiny(files_dir, rng):
    files = []
    for i in range(200000):
        folder = f"d{i % 1000:04d}"
        name = f"t{i:06d}"
        write_file(os.path.join(files_dir, folder, name), rng.randbytes(rng.randint(0, 64)))
        files.append((folder, name))
    return listed(files), None, None


def make_table(files_dir, rng):
    files = []
    for i in range(100):
        name = f"f{i:03d}.txt"
        write_file(os.path.join(files_dir, "app", name), text_bytes(rng, 4000))
        files.append(("app", name))
    rows = listed(files) + [("客户端", "f000.txt", "client")]
    # Rows of the server group: read and kept by the run, but no file of the client install.
    for i in range(199900):
        rows.append(("服务端", f"server-module-{i:06d}-component.dll", f"server/part{i % 100:02d}"))
    return rows, None, None


def make_folders(files_dir, rng):
    files = []
    for i in range(20000):
        folder = f"a{i % 20:02d}/b{i % 400:03d}/c{i:05d}"
        name = f"x{i:05d}.txt"
        write_file(os.path.join(files_dir, folder, name), text_bytes(rng, 100))
        files.append((folder, name))
    return listed(files), None, None


def make_names(files_dir, rng):
    files = []
    # 14 levels of 200 bytes: 2,800 bytes of folder, below PATH_MAX with the name and root.
    deep = "/".join(f"level{j:02d}-" + "n" * 192 for j in range(14))
    for i in range(10000):
        folder = "/".join(deep.split("/")[: 1 + i % 14]) + f"/k{i % 50:02d}"
        name = f"{i:05d}-" + "名" * 64 + ".txt"  # 6 + 192 + 4 bytes
        write_file(os.path.join(files_dir, folder, name), text_bytes(rng, 200))
        files.append((folder, name))
    return listed(files), None, None


def make_settings(files_dir, rng):
    write_file(os.path.join(files_dir, "app.txt"), b"app")
    settings = []
    size = 0
    i = 0
    while True:
        line = f"未知键{i}=" + "值" * rng.randint(5, 200) if i % 3 else "说明行，没有键" + "。" * rng.randint(0, 100)
        if size + len(line.encode()) + 2 > 4 * MiB - 64:
            break
        settings.append(line)
        size += len(line.encode()) + 2
        i += 1
    settings.append("项目名称=大设置")
    notes = text_bytes(rng, 4 * MiB - 16).decode(errors="ignore").encode()
    return [("公共组", "app.txt", "")], ("\r\n".join(settings) + "\r\n").encode(), notes


def make_big_shape(files_dir, rng):
    make_big(os.path.dirname(files_dir), rng)
    return [("公共组", "big.bin", "")], None, None


SHAPES = {
    "big": make_big_shape,
    "tiny": make_tiny,
    "table": make_table,
    "folders": make_folders,
    "names": make_names,
    "settings": make_settings,
}


def build(zar, root, maker):
    """The package of one shape in root/pkg/myzib.dat, made once."""
    archive = os.path.join(root, "pkg", "myzib.dat")
    if os.path.exists(archive):
        return archive
    shutil.rmtree(root, ignore_errors=True)
    files_dir = os.path.join(root, "files")
    os.makedirs(files_dir)
    rows, settings, notes = maker(files_dir, random.Random(20261215))
    meta = os.path.join(root, "meta")
    write_file(os.path.join(meta, "read1.txt"), notes or "内存测试\r\n".encode())
    write_file(os.path.join(meta, "read3.txt"), settings or "项目名称=内存\r\n".encode())
    write_file(os.path.join(meta, "filelist.tcb"), grid_text(rows))
    os.makedirs(os.path.dirname(archive))
    partial = archive + ".part"
    # The shapes are meant to be odd: the package check's warnings are no news.
    made = subprocess.run([zar, "create", partial, "-C", root, "meta/read1.txt", "meta/read3.txt",
                           "meta/filelist.tcb", "files"], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    if made.returncode != 0:
        sys.exit(made.stderr.decode(errors="replace"))
    os.rename(partial, archive)
    return archive


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--zar", required=True)
    parser.add_argument("--work", default="/tmp/zar-memory-bench")
    parser.add_argument("--only", nargs="+", choices=list(SHAPES))
    parser.add_argument("--jobs", type=int, default=0, help="threads (0: one per core)")
    args = parser.parse_args()
    zar = os.path.abspath(args.zar)
    work = os.path.abspath(args.work)
    # The desktop entries a run makes land in a home of its own.
    home = os.path.join(work, "home")
    for var, sub in (("HOME", ""), ("XDG_CONFIG_HOME", ".config"), ("XDG_DATA_HOME", ".local/share"),
                     ("XDG_CACHE_HOME", ".cache"), ("XDG_STATE_HOME", ".local/state"), ("TMPDIR", "tmp")):
        os.environ[var] = os.path.join(home, sub)
        os.makedirs(os.environ[var], exist_ok=True)
    jobs = [] if args.jobs == 0 else ["--jobs", str(args.jobs)]
    print(f"peak RssAnon, jobs {args.jobs or 'one per core'} ({os.cpu_count()} cores)")
    for name in args.only or list(SHAPES):
        root = os.path.join(work, name)
        archive = build(zar, root, SHAPES[name])
        out = os.path.join(root, "out")
        install_type = "client" if name == "table" else "single"
        for command, cmd, cwd in (
                ("install", [zar, "install", "--dir", out, "--type", install_type] + jobs, os.path.dirname(archive)),
                ("extract", [zar, "extract", archive, "-C", out] + jobs, root)):
            shutil.rmtree(out, ignore_errors=True)
            elapsed, peak = run_measured(cmd, cwd)
            print(f"  {name:9s} {command:8s} {peak / 1024:7.1f} MiB  {elapsed:7.2f} s", flush=True)
        shutil.rmtree(out, ignore_errors=True)


if __name__ == "__main__":
    main()
