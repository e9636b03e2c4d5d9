#!/usr/bin/env python3
"""Draws the programs' icon and writes it as a multi-size Windows icon file.

The picture: a blue rounded square holding a white arrow that points down into a white
tray: a package going into place. Each size is drawn anew from the shapes (four by four
samples a pixel), so that the small sizes stay sharp. 16 to 48 pixels are stored as
bitmaps, 256 as PNG, as Windows expects.

Usage: scripts/make-icon.py cmake/windows/zarsetup.ico
"""
import struct
import sys
import zlib

SIZES = (16, 24, 32, 48, 256)
SAMPLES = 4


def inside_rounded_square(x, y, radius):
    # x, y in [0, 1]
    cx = min(max(x, radius), 1 - radius)
    cy = min(max(y, radius), 1 - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def white_shape(x, y):
    # The arrow: a shaft and a head pointing down.
    if 0.43 <= x <= 0.57 and 0.16 <= y <= 0.46:
        return True
    if 0.40 <= y <= 0.64 and abs(x - 0.5) <= (0.64 - y) * 0.95:
        return True
    # The tray: a bottom and two low walls.
    if 0.20 <= x <= 0.80 and 0.72 <= y <= 0.82:
        return True
    if (0.20 <= x <= 0.30 or 0.70 <= x <= 0.80) and 0.56 <= y <= 0.82:
        return True
    return False


def pixel(size, px, py):
    """The colour of one pixel as (r, g, b, a), from SAMPLES x SAMPLES samples."""
    r = g = b = a = 0.0
    n = SAMPLES * SAMPLES
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            x = (px + (sx + 0.5) / SAMPLES) / size
            y = (py + (sy + 0.5) / SAMPLES) / size
            if not inside_rounded_square(x, y, 0.18):
                continue
            if white_shape(x, y):
                cr, cg, cb = 255, 255, 255
            else:
                # Blue, lighter at the top.
                cr, cg, cb = 30 - 20 * y, 120 - 50 * y, 220 - 50 * y
            r += cr
            g += cg
            b += cb
            a += 1
    if a == 0:
        return (0, 0, 0, 0)
    return (round(r / a), round(g / a), round(b / a), round(255 * a / n))


def draw(size):
    return [[pixel(size, x, y) for x in range(size)] for y in range(size)]


def bitmap_entry(size, rows):
    # BITMAPINFOHEADER with twice the height (colour and mask), 32 bits, rows bottom up.
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for (r, g, b, a) in row)
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + colour + bytes(mask)


def png_entry(size, rows):
    raw = b"".join(b"\0" + b"".join(bytes(p) for p in row) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make-icon.py <file.ico>")
    images = []
    for size in SIZES:
        rows = draw(size)
        images.append((size, png_entry(size, rows) if size >= 256 else bitmap_entry(size, rows)))
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        dim = 0 if size >= 256 else size
        out += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out += b"".join(data for _, data in images)
    with open(sys.argv[1], "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
