#!/usr/bin/env python3
"""Writes the small seed inputs under fuzz/seeds/: a few valid package archives and grid
text files. Run it again after changing it; the outputs are committed."""
import hashlib
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def archive(entries, level=9):
    """entries: (name, path, content) byte strings, stored back to back."""
    table = b""
    data = b""
    for name, path, content in entries:
        packed = zlib.compress(content, level)
        table += name + b"\0" + path + b"\0"
        table += struct.pack("<qq", len(data), len(packed)) + hashlib.md5(content).digest()
        data += packed
    packed_table = zlib.compress(table, level)
    header = b"ZAR\0" + struct.pack("<iiiq", 1, 0, 0, len(packed_table)) + hashlib.md5(table).digest()
    return header + packed_table + data


def write(kind, name, data):
    folder = os.path.join(HERE, "seeds", kind)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


GRID = "\r\n".join(["2,2,1,1", "cw 0,64", "cw 1,80", "rw 0,20", "rw 1,20", "1,1,x", ""]).encode()
FILE_TABLE = "\r\n".join([
    "4,4,0,1",
    "cw 0,40", "cw 1,64", "cw 2,120", "cw 3,90",
    "rw 0,20", "rw 1,20", "rw 2,20", "rw 3,20",
    "0,0,序号", "1,0,组", "2,0,文件", "3,0,目录",
    "0,1,1", "1,1,公共组", "2,1,bin\\app.exe", "3,1,bin",
    "0,2,2", "1,2,客户端", "2,2,client.exe",
    "0,3,3", "1,3,服务端", "2,3,server.exe", "3,3,srv\\data",
    "",
]).encode()
SETTINGS = "安装目录=C:\\MyProgram\r\n项目名称=演示\r\n桌面快捷=app.exe-演示\r\n开始菜单=app.exe - 演示 - 演示组\r\n自启动=app.exe\r\n".encode()

write("archive_reader", "empty.zar", archive([]))
write("archive_reader", "one.zar", archive([(b"read1.txt", b"read1.txt", "说明文字\r\n".encode())]))
write("archive_reader", "setup_data.zar", archive([
    (b"read1.txt", b"", "说明\r\n".encode()),
    (b"read3.txt", b"", SETTINGS),
    (b"filelist.tcb", b"", FILE_TABLE),
    (b"bin\\app.exe", b"C:\\src\\app.exe", bytes(range(256)) * 4),
    (b"empty", b"", b""),
]))
# Two passes of 1024 source bytes and a last short one.
write("archive_reader", "three_passes.zar", archive([(b"noise.bin", b"", hashlib.sha512(b"x").digest() * 40)], 0))
write("archive_reader", "duplicate_names.zar", archive([(b"a", b"1", b"first"), (b"a", b"2", b"second")]))

write("grid_text", "small.tcb", GRID)
write("grid_text", "file_table.tcb", FILE_TABLE)
write("grid_text", "odd_lines.tcb", "\n".join([
    "4,3,1", "cw2,80", "cw 2", "cw 2,abc", "cw -1,80", "CW 2,80", "rw 1,$1F", "3,2,a,b,c", "3,abc",
    "x,2,t", "no comma", "", "1,1,a\tb\bc", "2,1,a\tb", "0,2,%101\r", "\x1aafter the end",
]).encode())
write("grid_text", "header_only.tcb", b"4,3,1,1")


def install_run(name, lines):
    """A package for the install run harness, one item a line (see install_run_fuzz.cpp)."""
    write("install_run", name + ".txt", ("\n".join(lines) + "\n").encode())


TABLE_A = ["T4,2,1,1", "T1,1,公共组", "T2,1,a.txt"]
install_run("whole_install", [
    "T4,6,1,1", "T1,1,公共组", "T2,1,bin\\app.exe", "T3,1,bin", "T1,2,客户端", "T2,2,client.exe", "T3,2,client",
    "T1,3,服务端", "T2,3,server.exe", "T3,3,srv\\data", "T1,4,公共组", "T2,4,uninstall.exe", "T1,5,公共组", "T3,5,unused",
    "S安装目录=演示", "S项目名称=演示", "S桌面快捷=app.exe-演示", "S开始菜单=app.exe - 演示 - 演示组", "S自启动=server.exe",
    "Eapp.exe|#!/bin/sh", "Eclient.exe|client", "Eserver.exe|#!/bin/sh", "Euninstall.exe|#!/bin/sh",
    "Edoc\\notes.txt|notes", "O23",
])
install_run("header_row_destination", [
    "T6,2,0,2", "T1,1,公共组", "T2,1,evil.txt", "T4,1,evil.txt", "T5,1,@S/victim.txt", "Eevil.txt|evil", "O1",
])
install_run("loaded_destination_column", [
    "T6,2,1,1", "T1,1,公共组", "T4,1,evil.txt", "T5,1,@S/victim.txt", "Eevil.txt|evil", "O1",
])
install_run("autostart_to_header_row", [
    "T6,3,0,2", "T1,1,公共组", "T4,1,run.sh", "T5,1,@S/victim.txt", "T1,2,公共组", "T2,2,a.txt",
    "S自启动=run.sh", "S桌面快捷=run.sh-快捷", "Ea.txt|a", "O1",
])
install_run("proposal_climbs_out", ["S安装目录=../../x", "Ea.txt|a", "OP1"])
install_run("proposal_hides_parents_in_blanks", ["S安装目录=. ./. ./x", "Ea.txt|a", "OP1"])
install_run("proposal_inside", ["S安装目录=演示\\子目录", "Ea.txt|a", "OP1"])
install_run("link_under_a_file_name", TABLE_A + ["Ea.txt|a", "La.txt|@S/victim.txt", "O1"])
install_run("links_under_the_copies", TABLE_A + [
    "S项目名称=x", "Ea.txt|a", "Linstall.txt|@S/victim.txt", "Lfiles.dcb|@S/dir/victim.txt", "O1",
])
install_run("linked_folder_of_a_row", [
    "T4,2,1,1", "T1,1,公共组", "T2,1,b.txt", "T3,1,sub", "Eb.txt|b", "Lsub|@S/dir", "O1",
])
install_run("linked_folder_of_an_entry", TABLE_A + ["Ea.txt|a", "Ed\\sub\\b.txt|b", "Ld/sub|@S", "O1"])
install_run("linked_install_directory", TABLE_A + ["Ea.txt|a", "Esub/b.txt|b", "OK1"])
install_run("unlisted_entries_climb_out", TABLE_A + ["Ea.txt|a", "E..\\..\\x.txt|x", "E@S/victim.txt|x", "O1"])
install_run("subdirectory_climbs_out", [
    "T4,3,1,1", "T1,1,公共组", "T2,1,a.txt", "T3,1,..\\..", "T1,2,公共组", "T2,2,b.txt", "T3,2,/abs",
    "Ea.txt|a", "Eb.txt|b", "O1",
])
install_run("no_proposal_to_keep", ["S项目名称=x", "Ea.txt|a", "OP1"])
