#!/usr/bin/python3
"""encode_picture_check.py ORBEL_ENCODE RENDERER WORK

Draws exercises' pictures with orbel-encode --picture, renders each with
RENDERER (rsvg, librsvg's rsvg-convert, or chromium, headless) and reads the
image back: it must not be blank, and on each bar the boundary, the mark of
F and the hatching of the part taken must stand where the trace's figures
put them. Exit status 77 (a skip) where the renderer is missing.
"""
import os
import shutil
import struct
import subprocess
import sys
import zlib

# The picture's geometry, in pixels (encode/picture.h).
BAR_LEFT, BAR_LENGTH, BAR_HEIGHT, FIRST_TOP, PITCH, WIDTH = 64, 600, 24, 112, 100, 780


def read_png(path):
    """The pixels of an 8-bit RGB or RGBA PNG as rows of (r, g, b)."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    at, idat, width, height, kind = 8, b"", 0, 0, 0
    while at < len(data):
        size, name = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + size]
        if name == b"IHDR":
            width, height, depth, kind = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and kind in (2, 6), "an 8-bit RGB or RGBA image"
        elif name == b"IDAT":
            idat += body
        at += 12 + size
    channels = 3 if kind == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind_of_filter, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind_of_filter == 1:
                line[i] = (line[i] + a) & 255
            elif kind_of_filter == 2:
                line[i] = (line[i] + b) & 255
            elif kind_of_filter == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind_of_filter == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return rows


def dark(pixel):
    return sum(pixel) < 3 * 128


def render(renderer, svg, png, height):
    if renderer == "rsvg":
        subprocess.run(["rsvg-convert", "-o", png, svg], check=True)
    else:
        subprocess.run([shutil.which("chromium"), "--headless", "--no-sandbox", "--disable-gpu",
                        "--hide-scrollbars", "--window-size=%d,%d" % (WIDTH, height),
                        "--screenshot=" + png, "file://" + os.path.abspath(svg)],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)


def trace_rows(text):
    """(low, width) of each row of the trace orbel-encode printed."""
    rows = []
    for line in text.splitlines():
        parts = line.split()
        if len(parts) == 4 and parts[0].isdigit() and parts[1] in ("0", "1"):
            rows.append((int(parts[0]), int(parts[1]), float(parts[2]), float(parts[3])))
    return rows


def check(encode, renderer, work, message, p0, steps, code):
    svg = os.path.join(work, "picture-%s-%s.svg" % (renderer, len(message)))
    png = svg[:-4] + ".png"
    arguments = [encode, "--picture", svg] + (["--steps", steps] if steps else []) + [message, p0]
    run = subprocess.run(arguments, capture_output=True, text=True)
    assert run.returncode == 0, run.stderr
    rows = trace_rows(run.stdout)
    first, last = (int(s) for s in steps.split("-")) if steps else (1, min(len(message), 64))
    height = FIRST_TOP + (last - first + 1) * PITCH
    render(renderer, svg, png, height)
    image = read_png(png)
    assert len(image) >= height and len(image[0]) >= WIDTH, "the image is %dx%d" % (len(image[0]), len(image))
    count = sum(1 for row in image for pixel in row if dark(pixel))
    assert count > 2000, "the image is blank (%d dark pixels)" % count
    F = code[0] / 2.0 ** code[1]
    where = "%s %s %s, %s" % (message, p0, steps or "", renderer)
    for j, step in enumerate(range(first, last + 1)):
        top = FIRST_TOP + j * PITCH
        number, symbol, low, width = rows[step - 1]
        assert number == step
        low_before, width_before = (0.0, 1.0) if step == 1 else rows[step - 2][2:]
        # The boundary stands at p(0) of the bar: the split of every step.
        split = BAR_LEFT + float(p0) * BAR_LENGTH
        middle = image[top + BAR_HEIGHT // 2]
        assert any(dark(middle[x]) for x in range(int(split) - 2, int(split) + 3)), \
            "%s: no boundary at x %.1f on the bar of step %d" % (where, split, step)
        # F's mark below the bar, where F lies in the interval before.
        fx = BAR_LEFT + (F - low_before) / width_before * BAR_LENGTH
        mark = image[top + BAR_HEIGHT + 8]
        assert any(dark(mark[x]) for x in range(int(fx) - 3, int(fx) + 4)), \
            "%s: no mark of F at x %.1f under the bar of step %d" % (where, fx, step)
        # The part taken is hatched and the other blank, along the bar's top
        # (clear of the labels and the lines).
        line = image[top + 3]
        parts = [(BAR_LEFT + 3, int(split) - 4), (int(split) + 5, BAR_LEFT + BAR_LENGTH - 3)]
        shares = []
        for a, b in parts:
            xs = [x for x in range(a, b) if abs(x - fx) > 3]
            shares.append(sum(1 for x in xs if dark(line[x])) / max(len(xs), 1))
        taken, other = shares[symbol], shares[1 - symbol]
        assert taken > 0.08 and other < 0.04, \
            "%s: step %d takes %d, but the parts are %.2f and %.2f dark" % (where, step, symbol, shares[0], shares[1])


def main():
    encode, renderer, work = sys.argv[1:4]
    tool = "rsvg-convert" if renderer == "rsvg" else "chromium"
    if shutil.which(tool) is None:
        print("skipped: no %s (Debian: %s)" % (tool, "librsvg2-bin" if renderer == "rsvg" else "chromium"))
        return 77
    os.makedirs(work, exist_ok=True)
    # The worked example; a message whose widths fall to 10^-6 and below; a
    # range of steps of a longer one; p(0) near one end.
    check(encode, renderer, work, "01001", "0.6", None, (7, 4))
    check(encode, renderer, work, "0110100101", "0.3", None, shortest(encode, "0110100101", "0.3"))
    long_message = "0" * 70 + "1" + "0" * 10
    check(encode, renderer, work, long_message, "0.9", "62-76", shortest(encode, long_message, "0.9"))
    check(encode, renderer, work, "000000001", "0.95", None, shortest(encode, "000000001", "0.95"))
    print("every picture stands where its figures say (%s)" % renderer)
    return 0


def shortest(encode, message, p0):
    answers = subprocess.run([encode, "--answers", message, p0], capture_output=True, text=True, check=True)
    x, length = answers.stdout.split()[:2]
    return int(x), int(length)


if __name__ == "__main__":
    sys.exit(main())
