"""Writes DXF files of several versions with ezdxf and, beside each, what ezdxf reads back from
it: the drawing's entities in file order, block references expanded, polylines split into
their lines and arcs, as a JSON list the reader's test compares with.

Usage: python3 ezdxf_fixtures.py OUTPUT_FOLDER
"""
import json
import math
import os
import re
import sys

import ezdxf
from ezdxf.math import Vec3

OUT = sys.argv[1]
JP = "日本語の寸法 φ20"


def build(version, codepage=None, extra_text=None):
    doc = ezdxf.new(version)
    if codepage:
        doc.header["$DWGCODEPAGE"] = codepage
    for i in range(3):
        doc.layers.add(f"LAYER{i}", color=i + 1)
    msp = doc.modelspace()
    blk = doc.blocks.new(name="PART", base_point=(5, 5))
    blk.add_line((5, 5), (15, 5), dxfattribs={"layer": "0"})
    blk.add_circle((10, 10), 3)
    blk.add_arc((10, 10), 2, 0, 90)
    blk.add_text("B", dxfattribs={"insert": (6, 6), "height": 2.5})
    msp.add_line((0, 0), (100, 50), dxfattribs={"layer": "LAYER0"})
    msp.add_circle((10, 20), 7.5, dxfattribs={"layer": "LAYER1"})
    msp.add_arc((-5, 3), 4, 350, 10)
    msp.add_arc((-5, 3), 4, 30, 300)
    msp.add_point((1.25, -2.5))
    msp.add_solid([(0, 0), (10, 0), (0, 10), (10, 10)])
    msp.add_text(JP, dxfattribs={"insert": (3, 4), "height": 3.5, "rotation": 30, "layer": "LAYER2"})
    if extra_text:
        msp.add_text(extra_text, dxfattribs={"insert": (0, -10), "height": 2})
    msp.add_blockref("PART", (100, 50), dxfattribs={"xscale": 2, "yscale": 2, "rotation": 90})
    msp.add_blockref("PART", (200, 50), dxfattribs={"xscale": 2, "yscale": 1, "rotation": 30})
    msp.add_blockref("PART", (300, 50), dxfattribs={"xscale": -1, "yscale": 1})
    if version == "R12":
        msp.add_polyline2d([(0, 0, 0, 0, 0.5), (10, 0), (10, 10)], format="xyseb", close=True)
    else:
        msp.add_lwpolyline([(0, 0, 0, 0, 0.5), (10, 0, 0, 0, 0), (10, 10, 0, 0, -1), (0, 12)],
                           format="xyseb", close=True)
        msp.add_ellipse((50, 50), major_axis=(10, 5), ratio=0.4, start_param=0.5, end_param=4)
        msp.add_ellipse((60, 50), major_axis=(0, 8), ratio=0.5, start_param=5.5, end_param=0.7)
        msp.add_ellipse((70, 50), major_axis=(3, 0), ratio=0.5)
        msp.add_spline(fit_points=None).set_open_uniform([(0, 0), (10, 10), (20, 0), (30, 10)])
        msp.add_mtext("MT" + JP, dxfattribs={"insert": (7, 8), "char_height": 2.5})
        hatch = msp.add_hatch(color=3)
        hatch.paths.add_polyline_path([(0, 0), (20, 0), (20, 20), (0, 20)], is_closed=True)
        hatch2 = msp.add_hatch(color=4)
        path = hatch2.paths.add_edge_path()
        path.add_line((-5, 0), (5, 0))
        path.add_arc((0, 0), 5, 30, 160, ccw=False)
    return doc


def pt(v):
    v = Vec3(v)
    return [v.x, v.y]


def wcs(e, v):
    """A point of an entity in its object coordinate system, in world coordinates."""
    return pt(e.ocs().to_wcs(Vec3(v)))


def unescape(text):
    """ezdxf hands texts back with their \\U+xxxx escapes; the reader decodes them."""
    return re.sub(r"\\U\+([0-9A-Fa-f]{4})", lambda m: chr(int(m.group(1), 16)), text)


def describe(e, out):
    t = e.dxftype()
    if t in ("INSERT",):
        for v in e.virtual_entities():
            describe(v, out)
    elif t in ("LWPOLYLINE", "POLYLINE"):
        for v in e.virtual_entities():
            describe(v, out)
    elif t == "LINE":
        out.append({"kind": "line", "p1": pt(e.dxf.start), "p2": pt(e.dxf.end)})
    elif t == "CIRCLE":
        out.append({"kind": "circle", "c": wcs(e, e.dxf.center), "r": e.dxf.radius})
    elif t == "ARC":
        start, end = pt(e.start_point), pt(e.end_point)
        if Vec3(e.dxf.extrusion).z < 0:  # seen from below it runs clockwise; the store's arcs run counter-clockwise
            start, end = end, start
        out.append({"kind": "arc", "c": wcs(e, e.dxf.center), "r": e.dxf.radius, "start": start, "end": end})
    elif t == "ELLIPSE":
        major = Vec3(e.dxf.major_axis)
        out.append({"kind": "ellipse", "c": pt(e.dxf.center), "a": major.magnitude,
                    "b": major.magnitude * e.dxf.ratio, "start": pt(e.start_point), "end": pt(e.end_point),
                    "full": abs(abs(e.dxf.end_param - e.dxf.start_param) - 2 * math.pi) < 1e-9})
    elif t == "POINT":
        out.append({"kind": "point", "p": pt(e.dxf.location)})
    elif t == "SOLID":
        out.append({"kind": "solid", "v": [pt(v) for v in e.vertices()]})
    elif t == "SPLINE":
        out.append({"kind": "curve", "pts": [pt(v) for v in e.control_points]})
    elif t == "HATCH":
        out.append({"kind": "hatch"})
    elif t == "TEXT":
        direction = e.ocs().to_wcs(Vec3.from_deg_angle(e.dxf.rotation))
        out.append({"kind": "text", "p": wcs(e, e.dxf.insert), "height": e.dxf.height,
                    "angle": math.atan2(direction.y, direction.x), "text": unescape(e.dxf.text)})
    elif t == "MTEXT":
        out.append({"kind": "text", "p": pt(e.dxf.insert), "height": e.dxf.char_height,
                    "text": unescape(e.text)})


def main():
    os.makedirs(OUT, exist_ok=True)
    cases = [("R12", "r12", "ANSI_932", None), ("R2000", "r2000", None, None),
             ("R2007", "r2007", None, None), ("R2018", "r2018", None, "A\U0001F600B")]
    for version, name, codepage, extra in cases:
        path = os.path.join(OUT, name + ".dxf")
        build(version, codepage, extra).saveas(path)
        doc = ezdxf.readfile(path)
        out = []
        for e in doc.modelspace():
            describe(e, out)
        layers = [layer.dxf.name for layer in doc.layers]
        with open(path + ".json", "w", encoding="utf-8") as f:
            json.dump({"layers": layers, "entities": out}, f, ensure_ascii=False)


main()
