#!/usr/bin/env python3
"""Writes src/resources/icon_gif.cpp: the window icon (a GIF89a) as Base64 text.

The GIF is given a 256-entry global colour table (padded with black) so that
the picture the program holds is the same whatever the quantiser produced.
Usage: tools/embed_icon.py src/resources/quillmere_icon.gif
"""
import base64
import sys
import textwrap

path = sys.argv[1]
data = bytearray(open(path, "rb").read())
assert data[:6] == b"GIF89a"
flags = data[10]
assert flags & 0x80, "a global colour table is needed"
entries = 2 ** ((flags & 7) + 1)
if entries < 256:
    table_end = 13 + 3 * entries
    data[table_end:table_end] = bytes(3 * (256 - entries))
    data[10] = (flags & ~0x07) | 0x07
    open(path, "wb").write(data)

lines = textwrap.wrap(base64.b64encode(bytes(data)).decode("ascii"), 76)
with open("src/resources/icon_gif.cpp", "w", newline="\n") as out:
    out.write("// The window icon: a 391 x 391 GIF89a with a 256-entry colour table and one\n")
    out.write("// transparent colour, as Base64 text. Made by tools/embed_icon.py.\n")
    out.write('#include "resources/icon_gif.h"\n\nnamespace qm {\n\n')
    out.write("const char* const icon_gif_base64 =\n")
    for line in lines:
        out.write('    "%s\\n"\n' % line)
    out.write("    ;\n\n}  // namespace qm\n")
