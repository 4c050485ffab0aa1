"""Reads a client's WAYLAND_DEBUG=client log on stdin and prints what it asked of the
compositor for each top-level window, in the order they were made, one line each:
title, app id, the parent's title ("-" for none), min size, max size, and the size of the
window with its frame (its xdg_surface's last window geometry); "-" for what was never set."""
import re
import sys

# An object is interface@id up to libwayland 1.22 (Debian 12), interface#id from 1.23 (Debian 13).
AT = "[@#]"
CREATED = re.compile(rf"-> xdg_surface{AT}(\d+)\.get_toplevel\(new id xdg_toplevel{AT}(\d+)\)")
GEOMETRY = re.compile(rf"-> xdg_surface{AT}(\d+)\.set_window_geometry\(-?\d+, -?\d+, (\d+), (\d+)\)")
REQUEST = re.compile(rf"-> xdg_toplevel{AT}(\d+)\.(set_title|set_app_id|set_parent|set_min_size|set_max_size)\((.*)\)$")

toplevels = []  # in order of creation
live = {}  # object id -> its record, while the id is in use
surfaces = {}  # xdg_surface id -> the record of its toplevel

for line in sys.stdin:
    line = line.rstrip("\n")
    created = CREATED.search(line)
    if created:
        record = {"id": created.group(2), "title": "", "app_id": "", "parent": None,
                  "min": "-", "max": "-", "framed": "-"}
        live[record["id"]] = record
        surfaces[created.group(1)] = record
        toplevels.append(record)
        continue
    geometry = GEOMETRY.search(line)
    if geometry:
        if geometry.group(1) in surfaces:
            surfaces[geometry.group(1)]["framed"] = f"{geometry.group(2)},{geometry.group(3)}"
        continue
    request = REQUEST.search(line)
    if not request or request.group(1) not in live:
        continue
    record, name, args = live[request.group(1)], request.group(2), request.group(3)
    if name in ("set_title", "set_app_id"):
        record["title" if name == "set_title" else "app_id"] = args.strip('"')
    elif name == "set_parent":
        parent = re.match(rf"xdg_toplevel{AT}(\d+)", args)
        record["parent"] = live.get(parent.group(1)) if parent else None
    else:
        record["min" if name == "set_min_size" else "max"] = args.replace(" ", "")

for record in toplevels:
    parent = record["parent"]["title"] if record["parent"] else "-"
    print("\t".join([record["title"], record["app_id"], parent, record["min"], record["max"],
                     record["framed"]]))
