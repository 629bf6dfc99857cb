"""What MVO's journeys read off the screen beyond the test probe: the colours
of the screen (an xwd picture of the root window, decoded with the standard
library) and the settings files the program wrote under XDG_CONFIG_HOME;
and the small word-processor documents MVO's journeys compare."""

import os
import shutil
import struct
import zipfile

import journey

CHILDREN = ("frmCompareDir", "frmCompareFiles", "frmFindTextInFiles")


class Picture:
    """The screen's pixels, RGB, in screen coordinates."""

    def __init__(self, width, height, rgb):
        self.width = width
        self.height = height
        self.rgb = rgb

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.rgb[i:i + 3])

    def pixels(self, rect):
        x, y, w, h = rect
        for yy in range(max(y, 0), min(y + h, self.height)):
            for xx in range(max(x, 0), min(x + w, self.width)):
                yield self.pixel(xx, yy)

    def rows_with_run(self, rect, match, length):
        """Screen rows inside rect holding a run of length matching pixels."""
        x, y, w, h = rect
        found = []
        for yy in range(max(y, 0), min(y + h, self.height)):
            run = 0
            for xx in range(max(x, 0), min(x + w, self.width)):
                run = run + 1 if match(self.pixel(xx, yy)) else 0
                if run >= length:
                    found.append(yy)
                    break
        return found


def stacking(j):
    """The managed windows, bottom to top, as the window manager keeps them."""
    out = j._x(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"], check=False).decode()
    if "#" not in out:
        return []
    return [int(w, 16) for w in out.split("#", 1)[1].replace(",", " ").split()]


def own_windows(j):
    """The program's managed windows, bottom to top. Read from the window
    manager, so they are known also while the program is busy."""
    mine = []
    for window in stacking(j):
        out = j._x(["xprop", "-id", "0x%x" % window, "_NET_WM_PID"], check=False).decode()
        if out.strip().endswith("= %d" % j.proc.pid):
            mine.append(window)
    return mine


def picture(j):
    """The whole screen now."""
    if not shutil.which("xwd"):
        raise journey.Skip("not installed: xwd (tools/install-deps.sh installs it)")
    data = j._x(["xwd", "-root", "-silent"])
    fields = struct.unpack(">25I", data[:100])
    header_size, width, height = fields[0], fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    masks, ncolors = fields[14:17], fields[19]
    if bits_per_pixel not in (24, 32):
        raise journey.JourneyFailed("unexpected screen depth %d" % bits_per_pixel)
    start = header_size + ncolors * 12
    shifts = [(m & -m).bit_length() - 1 for m in masks]
    order = "<" if byte_order == 0 else ">"
    step = bits_per_pixel // 8
    out = bytearray(width * height * 3)
    o = 0
    for y in range(height):
        row = data[start + y * bytes_per_line:start + y * bytes_per_line + width * step]
        if step == 4:
            values = struct.unpack(order + "%dI" % width, row)
        else:
            values = [int.from_bytes(row[k:k + 3], "little" if order == "<" else "big") for k in range(0, len(row), 3)]
        for v in values:
            out[o] = (v & masks[0]) >> shifts[0]
            out[o + 1] = (v & masks[1]) >> shifts[1]
            out[o + 2] = (v & masks[2]) >> shifts[2]
            o += 3
    return Picture(width, height, bytes(out))


def rows_top(j, grid):
    """The screen y where a grid's rows begin: under its column header."""
    headers = [c for c in j.inside(grid, cls="QHeaderView") if c["rect"][2] > c["rect"][3]]
    return max(c["rect"][1] + c["rect"][3] for c in headers) if headers else grid["rect"][1]


def row_colours(j, name):
    """The back colours of a grid's rows from top to bottom, taken right of
    the text, one entry per run of rows of one colour (grid lines left
    out)."""
    grid = j.widget(name)
    x, y, w, h = grid["rect"]
    shot = picture(j)
    column = x + int(w * 0.8)
    runs = []
    for yy in range(rows_top(j, grid), y + h - 20):
        p = shot.pixel(column, yy)
        if 200 <= p[0] == p[1] == p[2] <= 235:  # a grid line
            continue
        if not runs or runs[-1] != p:
            runs.append(p)
    return runs


def red_in(j, name):
    """The detail box named, and how many of its pixels are red."""
    boxes = j.widgets(name)
    if not boxes:
        return None, 0
    box = boxes[0]
    pixels = picture(j).pixels(box["rect"])
    return box, sum(1 for p in pixels if p[0] > 170 and p[1] < 100 and p[2] < 100)


def settings(j):
    """Sections of every settings file under the profile: {section: {key: value}}."""
    sections = {}
    for root, _, files in os.walk(j.config):
        for name in files:
            if name.lower().endswith(".ini"):
                journey.read_ini_file(os.path.join(root, name), sections)
    return sections


CONTENT_TYPES = (
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
    '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
    '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
    '<Default Extension="xml" ContentType="application/xml"/>'
    '<Override PartName="/word/document.xml" '
    'ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>'
    '</Types>')
RELS = (
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
    '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
    '<Relationship Id="rId1" '
    'Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" '
    'Target="word/document.xml"/></Relationships>')


def write_docx(path, paragraphs):
    """A .docx of one plain paragraph per string."""
    body = "".join("<w:p><w:r><w:t>%s</w:t></w:r></w:p>" % p for p in paragraphs)
    document = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
                '<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">'
                '<w:body>%s</w:body></w:document>' % body)
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", CONTENT_TYPES)
        z.writestr("_rels/.rels", RELS)
        z.writestr("word/document.xml", document)
    return path


def start_on_small_pair(j):
    """MVO started on two short text files (/M a /S b), its compare-files
    window showing their one difference."""
    master = j.write_file("a.txt", "one\ntwo\n")
    source = j.write_file("b.txt", "one\nthree\n")
    j.start(args=["/M", master, "/S", source])
    j.wait_widget("msfgMaster")


def main_keys(j, *keys):
    """Keys typed into the main window, one chord at a time; a chord that
    opens a menu (Alt+letter) is followed by the next once the menu shows."""
    j.activate("frmMainMDI")
    for i, key in enumerate(keys):
        j.key(key)
        if key.startswith("alt+") and i + 1 < len(keys):
            journey.wait_until(lambda: j.widgets(cls="QMenu"), "the menu %s opens" % key)


def align(j, master, source):
    """Ctrl+A, the two row numbers typed into Adjust Alignment's Align Rows
    tab, Apply, then Done."""
    main_keys(j, "ctrl+a")
    journey.wait_until(lambda: j.modal() == "frmCompareFilesAdjustAlignment", "the Adjust Alignment dialog")
    for box, number in (("txtMasterRow", master), ("txtSourceRow", source)):
        j.click_widget(j.widget(box))
        j.key("ctrl+a")
        j.type(number)
        journey.wait_until(lambda: j.widget(box).get("text") == number, "%s in %s" % (number, box))
    j.click_widget(j.widget("cmdApplyAlignment"))
    journey.wait_until(lambda: j.widgets("cmdUndo"), "the adjustment to be applied")
    j.click_widget(j.widget("cmdOk"))
    journey.wait_until(lambda: j.modal() is None, "the dialog to close")


def open_child(j, key, name):
    """A File-menu key of a child (Ctrl+F, Ctrl+I, Ctrl+D); the options dialog
    it opens is closed with Esc. Returns the child widget."""
    main_keys(j, key)
    journey.wait_until(lambda: j.modal() is not None, "the options dialog of %s" % name)
    j.key("Escape")
    journey.wait_until(lambda: j.modal() is None, "the options dialog of %s to close" % name)
    return j.wait_widget(name)


def mdi_area(j):
    """The rectangle the child windows share (the MDI area's viewport)."""
    area = j.widget("QMdiArea")
    viewports = [w for w in j.inside(area) if w["parent"] == area["index"] and w["class"] == "QWidget"]
    return (viewports or [area])[0]["rect"]


def tile_three_side_by_side(j):
    """MVO started on a small pair with its three children open, then
    Window > Tile Vertical: each child about a third of the area wide."""
    start_on_small_pair(j)
    open_child(j, "ctrl+i", "frmFindTextInFiles")
    open_child(j, "ctrl+d", "frmCompareDir")
    main_keys(j, "alt+w", "t")
    area = mdi_area(j)

    def tiled():
        frames = [journey.frame_of(j.widget(name)) for name in CHILDREN]
        return all(f["rect"][2] < area[2] * 0.5 for f in frames)

    journey.wait_until(tiled, "Tile Vertical to put the three children side by side")


def inside(rect, outer):
    x, y, w, h = rect
    ox, oy, ow, oh = outer
    return x >= ox and y >= oy and x + w <= ox + ow and y + h <= oy + oh


def covers(rect, area, share):
    return rect[2] >= area[2] * share and rect[3] >= area[3] * share
