#!/usr/bin/env python3
"""Draws the program's icons and writes them as .ico files (24 bits per pixel
with a transparency mask):
  resources/program.ico  48, 16 and 32 pixels: the main window's icon
  resources/tray.ico     16 and 32 pixels: the tray icon
The picture: a blue rounded square with a white eraser lying across it and a
short trail of dots behind it. Run it again after changing the drawing."""
import struct
import sys
from pathlib import Path

BLUE = (0x1F, 0x5F, 0xB4)
BLUE_EDGE = (0x12, 0x3C, 0x78)
WHITE = (0xFF, 0xFF, 0xFF)
PINK = (0xF2, 0x8C, 0x9A)


def inside_rounded_square(x, y, size, radius):
    cx = min(max(x, radius), size - radius)
    cy = min(max(y, radius), size - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def pixel(x, y, size):
    """The colour at the centre of pixel (x, y), or None where transparent."""
    px, py = x + 0.5, y + 0.5
    radius = size * 0.22
    if not inside_rounded_square(px, py, size, radius):
        return None
    edge = max(1.0, size / 16)
    if not inside_rounded_square(px - edge, py - edge, size - 2 * edge, radius - edge):
        return BLUE_EDGE
    # The eraser: a bar rotated by 45 degrees, its lower part pink.
    u = (px - py) / 2 ** 0.5           # across the bar
    v = (px + py) / 2 ** 0.5 - size / 2 ** 0.5  # along the bar
    half_width = size * 0.16
    half_length = size * 0.30
    shift = size * 0.06
    if abs(u + shift) <= half_width and abs(v) <= half_length:
        return PINK if u + shift > half_width * 0.15 else WHITE
    # The trail: dots below the eraser.
    dot = size * 0.06
    for step in (0.18, 0.30, 0.42):
        dx, dy = size * (0.18 + step * 0.5), size * (0.60 + step * 0.55)
        if (px - dx) ** 2 + (py - dy) ** 2 <= dot ** 2 and py < size - edge:
            return WHITE
    return BLUE


def image(size):
    """A DIB as an icon holds it: header, colours bottom-up, then the mask."""
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 24, 0, 0, 0, 0, 0, 0)
    colour_row = (size * 3 + 3) // 4 * 4
    mask_row = (size + 31) // 32 * 4
    colours = bytearray()
    mask = bytearray()
    for y in reversed(range(size)):
        row = bytearray()
        bits = bytearray(mask_row)
        for x in range(size):
            colour = pixel(x, y, size)
            if colour is None:
                row += b'\0\0\0'
                bits[x // 8] |= 0x80 >> (x % 8)
            else:
                row += bytes((colour[2], colour[1], colour[0]))
        colours += row + bytes(colour_row - len(row))
        mask += bits
    return header + bytes(colours) + bytes(mask)


def icon_file(sizes):
    images = [image(size) for size in sizes]
    data = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, body in zip(sizes, images):
        data += struct.pack('<BBBBHHII', size, size, 0, 0, 1, 24, len(body), offset)
        offset += len(body)
    return data + b''.join(images)


def main():
    resources = Path(sys.argv[0]).resolve().parent.parent / 'resources'
    (resources / 'program.ico').write_bytes(icon_file([48, 16, 32]))
    (resources / 'tray.ico').write_bytes(icon_file([16, 32]))


if __name__ == '__main__':
    main()
