#!/usr/bin/env python3
"""xwd2png.py IN.xwd OUT.png: a screen xwd wrote (TrueColor, 24 or 32 bits a pixel) as a
PNG, with nothing but the standard library (window_cpu's screenshots)."""
import struct
import sys
import zlib


def main(src, dst):
    data = open(src, "rb").read()
    f = struct.unpack(">25I", data[:100])
    header_size, width, height, byte_order = f[0], f[4], f[5], f[7]
    bpp, line, ncolors = f[11], f[12], f[19]
    masks = f[14:17]
    if bpp not in (24, 32):
        sys.exit("xwd2png: %d bits a pixel" % bpp)
    offset = header_size + 12 * ncolors
    step = bpp // 8
    shifts = [(m & -m).bit_length() - 1 for m in masks]
    # Where each of red, green and blue sits in a pixel's bytes.
    order = "little" if byte_order == 0 else "big"
    at = [s // 8 if order == "little" else step - 1 - s // 8 for s in shifts]
    rows = []
    for y in range(height):
        row = data[offset + y * line : offset + y * line + width * step]
        out = bytearray(width * 3)
        for c in range(3):
            out[c::3] = row[at[c] :: step]
        rows.append(b"\0" + bytes(out))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(b"".join(rows), 6)) + chunk(b"IEND", b"")
    open(dst, "wb").write(png)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
