"""Colour numbers of a paletted PNG as the program saves it: png_pixels.py file x,y...
prints the colour number at each point; with --count, the number of distinct colours."""
import struct
import sys
import zlib


def read(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour_type = header[:4]
    assert colour_type == 3 and depth in (4, 8), "not a paletted PNG"
    raw = zlib.decompress(idat)
    stride = (width * depth + 7) // 8
    rows, previous, i = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - 1] if x >= 1 else 0
            b = previous[x]
            c = previous[x - 1] if x >= 1 else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        previous = line

    def at(x, y):
        if depth == 8:
            return rows[y][x]
        byte = rows[y][x // 2]
        return byte >> 4 if x % 2 == 0 else byte & 15

    return width, height, at


width, height, at = read(sys.argv[1])
if sys.argv[2:] == ["--count"]:
    print(len({at(x, y) for y in range(0, height, 2) for x in range(0, width, 2)}))
else:
    print(" ".join(str(at(*map(int, p.split(",")))) for p in sys.argv[2:]))
