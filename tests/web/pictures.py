"""Reads the browser's PNG screenshots and says what they show, with the standard library
only: whether a picture is more than a blank or a flat screen, and how much two differ."""
import struct
import zlib


class Picture:
    def __init__(self, width, height, pixels):
        self.width = width
        self.height = height
        self.pixels = pixels  # bytes, RGB, rows top to bottom

    def rgb(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.pixels[i:i + 3])


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def read_png(path):
    """An 8-bit RGB or RGBA PNG (what Chromium writes) as RGB; anything else is refused."""
    with open(path, 'rb') as f:
        data = f.read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise ValueError('%s is not a PNG' % path)
    pos, idat, header = 8, [], None
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b'IHDR':
            header = struct.unpack('>IIBBBBB', body)
        elif kind == b'IDAT':
            idat.append(body)
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError('%s: only 8-bit RGB or RGBA without interlacing is read' % path)
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(b''.join(idat))
    stride = width * channels
    out = bytearray(width * height * 3)
    previous = bytearray(stride)
    pos = 0
    for y in range(height):
        kind = raw[pos]
        line = bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        if kind == 1:
            for i in range(channels, stride):
                line[i] = (line[i] + line[i - channels]) & 255
        elif kind == 2:
            for i in range(stride):
                line[i] = (line[i] + previous[i]) & 255
        elif kind == 3:
            for i in range(stride):
                left = line[i - channels] if i >= channels else 0
                line[i] = (line[i] + ((left + previous[i]) >> 1)) & 255
        elif kind == 4:
            for i in range(stride):
                left = line[i - channels] if i >= channels else 0
                up_left = previous[i - channels] if i >= channels else 0
                line[i] = (line[i] + _paeth(left, previous[i], up_left)) & 255
        out[y * width * 3:(y + 1) * width * 3] = line if channels == 3 else _without_alpha(line)
        previous = line
    return Picture(width, height, bytes(out))


def _without_alpha(line):
    rgb = bytearray(line)
    del rgb[3::4]
    return rgb


def colour_count(picture, step=4):
    """Distinct colours among every step-th pixel of every step-th row."""
    seen = set()
    for y in range(0, picture.height, step):
        row = picture.pixels[3 * y * picture.width:3 * (y + 1) * picture.width]
        for x in range(0, picture.width, step):
            seen.add(row[3 * x:3 * x + 3])
    return len(seen)


def brightness_range(picture, step=4):
    """The darkest and the brightest luma (0..255) among the sampled pixels."""
    lo, hi = 255, 0
    p = picture.pixels
    for y in range(0, picture.height, step):
        for x in range(0, picture.width, step):
            i = 3 * (y * picture.width + x)
            luma = (299 * p[i] + 587 * p[i + 1] + 114 * p[i + 2]) // 1000
            lo, hi = min(lo, luma), max(hi, luma)
    return lo, hi


def changed_fraction(a, b, tolerance=24):
    """The share of pixels whose colour differs by more than tolerance in some channel."""
    if (a.width, a.height) != (b.width, b.height):
        return 1.0
    changed = 0
    pa, pb = a.pixels, b.pixels
    for i in range(0, len(pa), 3):
        if (abs(pa[i] - pb[i]) > tolerance or abs(pa[i + 1] - pb[i + 1]) > tolerance or
                abs(pa[i + 2] - pb[i + 2]) > tolerance):
            changed += 1
    return changed / (a.width * a.height)


def describe_blank(picture):
    """Why a picture is no picture of the game (one colour, a few flat colours, no light
    and dark), or None when it is one."""
    colours = colour_count(picture)
    lo, hi = brightness_range(picture)
    if colours < 64:
        return 'only %d colours' % colours
    if hi - lo < 64:
        return 'brightness only from %d to %d' % (lo, hi)
    return None
