#!/usr/bin/env python3
"""Writes the program's icon resource (.ico) from the window icon's GIF.

Usage: tools/make_icon.py <picture.gif> <out.ico> [size ...]   (default 256 64 48 40 32 24 20 16)

Each size is the picture scaled down by area averaging (the share of each
source pixel that an output pixel covers, with premultiplied alpha, in
integers). Every size is stored as a PNG (8-bit RGBA), which Windows has read
in icons since Vista at any size, taking the mask from the alpha channel: a
fifth of the bytes of a 32-bit bitmap with its mask. Everything, the deflate
stream of the PNG included, is written here with integer arithmetic and no
library of the machine's: the same GIF gives the same bytes on every machine
and with every Python 3.
"""
import struct
import sys

# ---------------------------------------------------------------- the GIF


def lzw_decode(data, min_code_size, pixel_count):
    clear = 1 << min_code_size
    end = clear + 1
    out = bytearray()
    table = [bytes([i]) for i in range(clear)] + [b"", b""]
    code_size = min_code_size + 1
    bits = 0
    bit_count = 0
    previous = None
    for byte in data:
        bits |= byte << bit_count
        bit_count += 8
        while bit_count >= code_size:
            code = bits & ((1 << code_size) - 1)
            bits >>= code_size
            bit_count -= code_size
            if code == clear:
                table = table[: clear + 2]
                code_size = min_code_size + 1
                previous = None
                continue
            if code == end:
                return bytes(out[:pixel_count])
            if previous is None:
                entry = table[code]
            elif code < len(table):
                entry = table[code]
                table.append(previous + entry[:1])
            elif code == len(table):
                entry = previous + previous[:1]
                table.append(entry)
            else:
                raise ValueError("bad LZW code in the GIF")
            out += entry
            previous = entry
            if len(table) == (1 << code_size) and code_size < 12:
                code_size += 1
    return bytes(out[:pixel_count])


def read_gif(path):
    """The first image of a GIF as (width, height, RGBA rows of bytes)."""
    data = open(path, "rb").read()
    if data[:6] not in (b"GIF87a", b"GIF89a"):
        raise ValueError(path + " is not a GIF")
    width, height, flags = struct.unpack_from("<HHB", data, 6)
    pos = 13
    palette = None
    if flags & 0x80:
        n = 2 ** ((flags & 7) + 1)
        palette = data[pos : pos + 3 * n]
        pos += 3 * n
    transparent = None
    while pos < len(data):
        block = data[pos]
        if block == 0x21:  # extension
            label = data[pos + 1]
            pos += 2
            if label == 0xF9 and data[pos] >= 4 and data[pos + 1] & 1:
                transparent = data[pos + 4]
            while data[pos]:
                pos += data[pos] + 1
            pos += 1
        elif block == 0x2C:  # image
            left, top, w, h, iflags = struct.unpack_from("<HHHHB", data, pos + 1)
            pos += 10
            if iflags & 0x80:
                n = 2 ** ((iflags & 7) + 1)
                palette = data[pos : pos + 3 * n]
                pos += 3 * n
            if palette is None:
                raise ValueError(path + " has no colour table")
            min_code_size = data[pos]
            pos += 1
            stream = bytearray()
            while data[pos]:
                stream += data[pos + 1 : pos + 1 + data[pos]]
                pos += data[pos] + 1
            indices = lzw_decode(stream, min_code_size, w * h)
            if len(indices) < w * h:
                raise ValueError(path + ": the image data ends early")
            rows = [None] * h
            if iflags & 0x40:
                order = [y for start, step in ((0, 8), (4, 8), (2, 4), (1, 2)) for y in range(start, h, step)]
            else:
                order = list(range(h))
            for i, y in enumerate(order):
                rows[y] = indices[i * w : (i + 1) * w]
            canvas = [bytearray(4 * width) for _ in range(height)]
            for y in range(h):
                line = canvas[top + y]
                for x, index in enumerate(rows[y]):
                    if index == transparent:
                        continue
                    line[4 * (left + x) : 4 * (left + x) + 4] = palette[3 * index : 3 * index + 3] + b"\xff"
            return width, height, [bytes(line) for line in canvas]
        elif block == 0x3B:
            break
        else:
            raise ValueError(path + ": unknown GIF block")
    raise ValueError(path + " holds no image")


# ---------------------------------------------------------------- scaling


def spans(source, target):
    """For each output pixel, the source pixels it covers and their weights;
    the weights of one output pixel add up to `source`."""
    out = []
    for i in range(target):
        begin, end = i * source, (i + 1) * source  # in units of 1/target source pixel
        parts = []
        s = begin // target
        while s * target < end:
            lo, hi = max(begin, s * target), min(end, (s + 1) * target)
            parts.append((s, hi - lo))
            s += 1
        out.append(parts)
    return out


def scale(width, height, rows, size):
    """RGBA rows of size x size: the square picture scaled by area averaging."""
    xs = spans(width, size)
    ys = spans(height, size)
    # Premultiplied channels, horizontally first: sums over width units.
    premultiplied = []
    for line in rows:
        pm = []
        for x in range(width):
            r, g, b, a = line[4 * x : 4 * x + 4]
            pm.append((r * a, g * a, b * a, a))
        horizontal = []
        for parts in xs:
            sr = sg = sb = sa = 0
            for s, w in parts:
                r, g, b, a = pm[s]
                sr += r * w
                sg += g * w
                sb += b * w
                sa += a * w
            horizontal.append((sr, sg, sb, sa))
        premultiplied.append(horizontal)
    total = width * height
    out = []
    for parts in ys:
        line = bytearray()
        for x in range(size):
            sr = sg = sb = sa = 0
            for s, w in parts:
                r, g, b, a = premultiplied[s][x]
                sr += r * w
                sg += g * w
                sb += b * w
                sa += a * w
            alpha = (sa * 2 + total) // (2 * total)  # sa / total, rounded
            if alpha == 0:
                line += b"\0\0\0\0"
                continue
            # The colour is the premultiplied sum over the alpha sum, rounded.
            line += bytes(((2 * c + sa) // (2 * sa)) for c in (sr, sg, sb)) + bytes([alpha])
        out.append(bytes(line))
    return out


# ---------------------------------------------------------------- deflate


def huffman_lengths(freqs, limit):
    """Code lengths of a Huffman code for the frequencies, none over `limit`."""
    freqs = list(freqs)
    while True:
        used = [i for i, f in enumerate(freqs) if f]
        lengths = [0] * len(freqs)
        if not used:
            return lengths
        if len(used) == 1:
            lengths[used[0]] = 1
            return lengths
        # Nodes: (weight, order, symbols); ties broken by creation order.
        nodes = sorted(((freqs[i], i, [i]) for i in used))
        order = len(freqs)
        while len(nodes) > 1:
            a = nodes.pop(0)
            b = nodes.pop(0)
            for s in a[2] + b[2]:
                lengths[s] += 1
            merged = (a[0] + b[0], order, a[2] + b[2])
            order += 1
            # Insert after every node of the same weight.
            k = len(nodes)
            while k > 0 and nodes[k - 1][0] > merged[0]:
                k -= 1
            nodes.insert(k, merged)
        if max(lengths) <= limit:
            return lengths
        freqs = [(f + 1) // 2 if f else 0 for f in freqs]


def canonical_codes(lengths):
    """The canonical codes of deflate for the lengths, bit-reversed for writing."""
    max_len = max(lengths) if lengths else 0
    count = [0] * (max_len + 1)
    for n in lengths:
        if n:
            count[n] += 1
    code = 0
    next_code = [0] * (max_len + 2)
    for bits in range(1, max_len + 1):
        code = (code + count[bits - 1]) << 1 if bits > 1 else 0
        next_code[bits] = code
    codes = [0] * len(lengths)
    for symbol, n in enumerate(lengths):
        if n:
            c = next_code[n]
            next_code[n] += 1
            codes[symbol] = int(format(c, "0%db" % n)[::-1], 2)
    return codes


class BitWriter:
    def __init__(self):
        self.out = bytearray()
        self.bits = 0
        self.count = 0

    def write(self, value, n):
        self.bits |= value << self.count
        self.count += n
        while self.count >= 8:
            self.out.append(self.bits & 0xFF)
            self.bits >>= 8
            self.count -= 8

    def finish(self):
        if self.count:
            self.out.append(self.bits & 0xFF)
        self.bits = self.count = 0
        return bytes(self.out)


LENGTH_BASE = [3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163,
               195, 227, 258]
LENGTH_EXTRA = [0] * 8 + [1] * 4 + [2] * 4 + [3] * 4 + [4] * 4 + [5] * 4 + [0]
DIST_BASE = [1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193, 257, 385, 513, 769, 1025, 1537, 2049, 3073,
             4097, 6145, 8193, 12289, 16385, 24577]
DIST_EXTRA = [0, 0, 0, 0] + [n for n in range(1, 14) for _ in (0, 1)]


def code_of(value, bases):
    k = len(bases) - 1
    while bases[k] > value:
        k -= 1
    return k


def lz77(data, max_chain=128, window=32768):
    """Literals (int) and matches ((length, distance)), greedy with one step of lazy matching."""
    n = len(data)
    head = {}
    prev = [0] * n
    tokens = []

    def insert(i):
        if i + 2 < n:
            key = data[i : i + 3]
            prev[i] = head.get(key, -1)
            head[key] = i

    def longest(i):
        best_len, best_dist = 0, 0
        if i + 2 >= n:
            return 0, 0
        j = head.get(data[i : i + 3], -1)
        chain = max_chain
        limit = min(258, n - i)
        while j >= 0 and i - j <= window and chain:
            if data[j + best_len] == data[i + best_len] if best_len < limit else False:
                length = 3
                while length < limit and data[j + length] == data[i + length]:
                    length += 1
                if length > best_len:
                    best_len, best_dist = length, i - j
                    if length == limit:
                        break
            j = prev[j]
            chain -= 1
        return (best_len, best_dist) if best_len >= 3 else (0, 0)

    i = 0
    pending = None  # a match found at i - 1, held to see whether i has a longer one
    while i < n:
        match = longest(i)
        if pending is not None:
            if match[0] > pending[0]:
                tokens.append(data[i - 1])
                insert(i)
                pending = match
                i += 1
                continue
            length, distance = pending
            tokens.append((length, distance))
            for k in range(i, i - 1 + length):
                insert(k)
            i = i - 1 + length
            pending = None
            continue
        insert(i)
        if match[0]:
            pending = match
        else:
            tokens.append(data[i])
        i += 1
    if pending is not None:
        tokens.append(pending)
    return tokens


def write_block(writer, tokens, final):
    lit_freq = [0] * 286
    dist_freq = [0] * 30
    for t in tokens:
        if isinstance(t, int):
            lit_freq[t] += 1
        else:
            lit_freq[257 + code_of(t[0], LENGTH_BASE)] += 1
            dist_freq[code_of(t[1], DIST_BASE)] += 1
    lit_freq[256] = 1
    if not any(dist_freq):
        dist_freq[0] = 1
    lit_len = huffman_lengths(lit_freq, 15)
    dist_len = huffman_lengths(dist_freq, 15)
    hlit = max(257, max(i for i, n in enumerate(lit_len) if n) + 1)
    hdist = max(1, max(i for i, n in enumerate(dist_len) if n) + 1)
    lengths = lit_len[:hlit] + dist_len[:hdist]
    # The code lengths, run-length coded (16: repeat the last 3-6 times,
    # 17: 3-10 zeros, 18: 11-138 zeros).
    runs = []
    i = 0
    while i < len(lengths):
        n = lengths[i]
        run = 1
        while i + run < len(lengths) and lengths[i + run] == n:
            run += 1
        left = run
        if n == 0:
            while left >= 11:
                k = min(left, 138)
                runs.append((18, k - 11, 7))
                left -= k
            if left >= 3:
                runs.append((17, left - 3, 3))
                left = 0
        else:
            runs.append((n, 0, 0))
            left -= 1
            while left >= 3:
                k = min(left, 6)
                runs.append((16, k - 3, 2))
                left -= k
        runs.extend((n, 0, 0) for _ in range(left))
        i += run
    cl_freq = [0] * 19
    for symbol, _, _ in runs:
        cl_freq[symbol] += 1
    cl_len = huffman_lengths(cl_freq, 7)
    cl_order = [16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15]
    hclen = 19
    while hclen > 4 and cl_len[cl_order[hclen - 1]] == 0:
        hclen -= 1
    writer.write(1 if final else 0, 1)
    writer.write(2, 2)  # dynamic Huffman codes
    writer.write(hlit - 257, 5)
    writer.write(hdist - 1, 5)
    writer.write(hclen - 4, 4)
    for k in range(hclen):
        writer.write(cl_len[cl_order[k]], 3)
    cl_codes = canonical_codes(cl_len)
    for symbol, extra, extra_bits in runs:
        writer.write(cl_codes[symbol], cl_len[symbol])
        if extra_bits:
            writer.write(extra, extra_bits)
    lit_codes = canonical_codes(lit_len)
    dist_codes = canonical_codes(dist_len)
    for t in tokens:
        if isinstance(t, int):
            writer.write(lit_codes[t], lit_len[t])
            continue
        length, distance = t
        c = code_of(length, LENGTH_BASE)
        writer.write(lit_codes[257 + c], lit_len[257 + c])
        if LENGTH_EXTRA[c]:
            writer.write(length - LENGTH_BASE[c], LENGTH_EXTRA[c])
        d = code_of(distance, DIST_BASE)
        writer.write(dist_codes[d], dist_len[d])
        if DIST_EXTRA[d]:
            writer.write(distance - DIST_BASE[d], DIST_EXTRA[d])
    writer.write(lit_codes[256], lit_len[256])


def adler32(data):
    a, b = 1, 0
    for k in range(0, len(data), 5552):
        for byte in data[k : k + 5552]:
            a += byte
            b += a
        a %= 65521
        b %= 65521
    return (b << 16) | a


def zlib_stream(data, block_tokens=16384):
    tokens = lz77(data)
    writer = BitWriter()
    writer.write(0x78, 8)
    writer.write(0xDA, 8)  # 32 KiB window, best compression; 0x78DA is a multiple of 31
    blocks = [tokens[k : k + block_tokens] for k in range(0, len(tokens), block_tokens)] or [[]]
    for k, block in enumerate(blocks):
        write_block(writer, block, k == len(blocks) - 1)
    return writer.finish() + struct.pack(">I", adler32(data))


# ---------------------------------------------------------------- PNG


CRC_TABLE = []
for n in range(256):
    c = n
    for _ in range(8):
        c = 0xEDB88320 ^ (c >> 1) if c & 1 else c >> 1
    CRC_TABLE.append(c)


def crc32(data):
    c = 0xFFFFFFFF
    for byte in data:
        c = CRC_TABLE[(c ^ byte) & 0xFF] ^ (c >> 8)
    return c ^ 0xFFFFFFFF


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", crc32(kind + body))


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def filtered(rows):
    """Each row with the filter of the five whose bytes, read as signed, add up least."""
    out = bytearray()
    previous = bytes(len(rows[0]))
    for row in rows:
        candidates = []
        for kind in range(5):
            line = bytearray([kind])
            for i, x in enumerate(row):
                a = row[i - 4] if i >= 4 else 0
                b = previous[i]
                c = previous[i - 4] if i >= 4 else 0
                predictor = (0, a, b, (a + b) // 2, paeth(a, b, c))[kind]
                line.append((x - predictor) & 0xFF)
            cost = sum(v if v < 128 else 256 - v for v in line[1:])
            candidates.append((cost, kind, line))
        out += min(candidates)[2]
        previous = row
    return bytes(out)


def png(rows):
    size = len(rows)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib_stream(filtered(rows))) + chunk(
        b"IEND", b"")


# ---------------------------------------------------------------- ICO


def icon(images):
    """The ICO container: (size, bytes) for each image, largest first."""
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    body = b""
    for size, data in images:
        directory += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
        body += data
    return directory + body


def main(argv):
    if len(argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    sizes = [int(s) for s in argv[3:]] or [256, 64, 48, 40, 32, 24, 20, 16]
    width, height, rows = read_gif(argv[1])
    images = []
    for size in sizes:
        scaled = scale(width, height, rows, size)
        images.append((size, png(scaled)))
    data = icon(images)
    with open(argv[2], "wb") as out:
        out.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
