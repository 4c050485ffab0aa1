"""Reads `swaymsg -t get_tree` on stdin; prints each window as: title, app id, focus, rect."""
import json
import sys


def windows(node):
    if node.get("type") in ("con", "floating_con") and node.get("pid"):
        yield node
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        yield from windows(child)


for window in windows(json.load(sys.stdin)):
    rect = window["rect"]
    print("\t".join([
        window.get("name") or "",
        window.get("app_id") or "",
        "focused" if window.get("focused") else "-",
        f"{rect['x']} {rect['y']} {rect['width']} {rect['height']}",
    ]))
