"""The program as a screen reader meets it, over AT-SPI.

Run by accessibility_test.sh inside an X session with a session D-Bus. Starts the program with
Qt's AT-SPI bridge on, listens to every event it sends while xdotool signs in (a wrong password
first, then "v"), prices an order, raises the two message boxes of the order window, opens the
About box and exits. Checks: every focus stop has a name and a role; the password box is a
password text and no event or text read from it carries a typed character; the total and the
stock count are read as their current values; the quantity box lies in its frame, is named by
its label, described by the total and read as one run of text; the message boxes arrive as
alerts with their texts. Usage: accessibility_test.py <vilkotti executable> <folder for screenshots>
"""

import os
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Gio, GLib  # noqa: E402
import pyatspi  # noqa: E402

from x_driver import (Failed, check, expect_exit, keyboard, program_running,  # noqa: E402
                      run_driver)

PROGRAM, ARTIFACTS = sys.argv[1], sys.argv[2]
WRONG_PASSWORD = "Zq7x"  # no text of the program holds it
PASSWORD = "v"  # the shipped one
EVENTS = ["focus:", "object:state-changed:focused", "object:text-changed", "window:activate",
          "object:property-change:accessible-name", "object:text-selection-changed"]
keys, type_text = keyboard(delay_ms=60)


def enable_accessibility_bus():
    """Asks the session bus for the AT-SPI bus and switches assistive technologies on."""
    try:
        session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    except GLib.Error as error:
        raise Failed("no session D-Bus: %s" % error.message)
    deadline = time.monotonic() + 20
    while True:
        try:
            reply = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                                      "GetAddress", None, GLib.VariantType("(s)"),
                                      Gio.DBusCallFlags.NONE, 2000, None)
            if reply.unpack()[0]:
                break
        except GLib.Error as error:
            if time.monotonic() > deadline:
                raise Failed("the AT-SPI bus did not start: %s" % error.message)
        time.sleep(0.1)
    session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                      GLib.Variant("(ssv)", ("org.a11y.Status", "IsEnabled",
                                             GLib.Variant("b", True))),
                      None, Gio.DBusCallFlags.NONE, 2000, None)


def labels_of(accessible):
    names = []
    for relation in accessible.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            names += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return names


def descendants(accessible):
    for child in accessible:
        if child is not None:
            yield child
            yield from descendants(child)


def text_of(accessible):
    try:
        text = accessible.queryText()
    except NotImplementedError:
        return ""
    return text.getText(0, -1)


class Event:
    """What an event said, read when it arrived (its source may be gone later)."""

    def __init__(self, event):
        self.type = event.type
        self.role = event.source.getRole()
        self.role_name = event.source.getRoleName()
        self.name = event.source.name
        self.data = event.any_data if isinstance(event.any_data, str) else ""
        self.detail1 = event.detail1
        self.source = event.source
        self.labels = labels_of(event.source) if "focus" in self.type else []
        self.texts = []
        if self.type == "window:activate" and self.role == pyatspi.ROLE_ALERT:
            self.texts = [child.name for child in descendants(event.source)
                          if child.getRole() == pyatspi.ROLE_LABEL]

    def __str__(self):
        return "%s [%s %r] %r" % (self.type, self.role_name, self.name, self.data)


class ScreenReader:
    def __init__(self):
        self.events = []
        self.context = GLib.MainContext.default()
        pyatspi.Registry.registerEventListener(self.heard, *EVENTS)

    def heard(self, event):
        try:
            self.events.append(Event(event))
        except GLib.Error:
            pass  # a source gone before it could be read

    def pump(self, seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            while self.context.pending():
                self.context.iteration(False)
            time.sleep(0.01)

    def wait_for(self, what, predicate, timeout=15):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            self.pump(0.05)
            found = predicate()
            if found:
                return found
        raise Failed("no %s within %d s; last events:\n  %s" % (
            what, timeout, "\n  ".join(str(e) for e in self.events[-15:])))

    def next_event(self, what, predicate, timeout=15):
        """The first event from now on that satisfies predicate."""
        start = len(self.events)

        def found():
            return next((e for e in self.events[start:] if predicate(e)), None)
        return self.wait_for(what, found, timeout)


def visible_windows():
    """The ids of the program's visible X windows, its open menus among them."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--class", "vilkotti"],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    return set(found.stdout.split())


def open_menu(reader, key):
    """Presses the menu key and waits until its menu shows."""
    before = visible_windows()
    keys(key)
    reader.wait_for("the menu of " + key, lambda: visible_windows() - before)


def is_focus(event):
    return event.type == "object:state-changed:focused" and event.detail1 == 1


def focus_stop(reader, key):
    """Presses key and returns the focus event it leads to."""
    keys(key)
    return reader.next_event("focus after " + key, is_focus)


def check_named(stop, where):
    # A combo box is named by its item on Linux; its caption comes as its label.
    check(stop.name.strip() or stop.labels, "a focus stop without a name in %s: %s" % (where, stop))
    check(stop.role not in (pyatspi.ROLE_INVALID, pyatspi.ROLE_UNKNOWN, pyatspi.ROLE_FILLER,
                            pyatspi.ROLE_PANEL),
          "a focus stop without a role of its own in %s: %s" % (where, stop))


def walk_tab_ring(reader, first, where, expected_stops):
    """Tabs once round the window's focus ring, checking every stop, back to the first."""
    stops = []
    stop = first
    for _ in range(expected_stops):
        check_named(stop, where)
        stops.append((stop.role_name, stop.name))
        stop = focus_stop(reader, "Tab")
    check((stop.role_name, stop.name) == stops[0],
          "Tab from the last stop of %s went to %s, not back to %s" % (where, stop, stops[0]))
    print("ok - %s: %d focus stops, each named: %s" % (
        where, expected_stops, ", ".join("%s %r" % s for s in stops)))


def expect_alert(reader, title, text):
    alert = reader.next_event(
        "alert '%s'" % title,
        lambda e: e.type == "window:activate" and e.role == pyatspi.ROLE_ALERT)
    check(alert.name == title, "the alert is titled %r, not %r" % (alert.name, title))
    check(text in alert.texts, "alert %r says %r, not %r" % (title, alert.texts, text))
    keys("Return")
    print("ok - message box %r arrives as an alert saying %r" % (title, text))


def find(root, what, predicate):
    found = next((a for a in descendants(root) if predicate(a)), None)
    check(found is not None, "no " + what)
    return found


def main():
    enable_accessibility_bus()
    reader = ScreenReader()
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    with program_running([PROGRAM], env) as app:
        run(reader, app)


def run(reader, app):
    # Sign-in: the focus starts in the password box, a password text.
    first = reader.next_event("focus in the sign-in dialog", is_focus, timeout=30)
    check(first.role == pyatspi.ROLE_PASSWORD_TEXT,
          "the sign-in dialog opens on %s, not on a password text" % first)
    password_box = first.source
    print("ok - the sign-in dialog opens on the password text %r" % first.name)
    walk_tab_ring(reader, first, "the sign-in dialog", 4)

    def typed_into_box(typed):
        """Types into the password box and checks what a screen reader can read of it."""
        start = len(reader.events)
        type_text(typed)
        reader.wait_for("text events for %d typed characters" % len(typed), lambda: len(
            [e for e in reader.events[start:] if e.type == "object:text-changed:insert"
             and e.role == pyatspi.ROLE_PASSWORD_TEXT]) >= len(typed))
        shown = text_of(password_box) + password_box.name + password_box.description
        check(not any(c in shown for c in WRONG_PASSWORD + PASSWORD),
              "the password box reads %r" % shown)

    typed_into_box(WRONG_PASSWORD)
    keys("Return")
    expect_alert(reader, "Login", "Invalid Password, the police is on the way.")
    reader.next_event("focus back in the password box",
                      lambda e: is_focus(e) and e.role == pyatspi.ROLE_PASSWORD_TEXT)
    typed_into_box(PASSWORD)  # replaces the selected wrong one
    keys("Return")

    # The order window: its focus ring, from the size box.
    size_box = reader.next_event(
        "focus in the order window", lambda e: is_focus(e) and e.role == pyatspi.ROLE_COMBO_BOX,
        timeout=30)
    check("Tyyppi" in size_box.labels,
          "the size box's focus event carries labels %r, not \"Tyyppi\"" % size_box.labels)
    print("ok - the size box's focus event carries its caption: %r labelled %r" % (
        size_box.name, size_box.labels))
    walk_tab_ring(reader, size_box, "the order window", 7)

    window = size_box.source.parent
    while window.getRole() != pyatspi.ROLE_FRAME:
        window = window.parent
    total = find(window, "label captioned \"Yhteishinta:\"",
                 lambda a: a.getRole() == pyatspi.ROLE_LABEL and "Yhteishinta:" in labels_of(a))
    there_are = find(window, "label \"There are\"", lambda a: a.name == "There are")
    siblings = list(there_are.parent)
    count = siblings[siblings.index(there_are) + 1]
    check(total.name == "100", "the total reads %r on opening, not 100" % total.name)
    first_count = int(count.name)
    reader.wait_for("a tick of the stock count", lambda: int(count.name) < first_count, 5)
    check(0 < int(count.name) < 797, "the stock count reads %r" % count.name)
    print("ok - the stock count reads as its current value: %d, then %s" % (
        first_count, count.name))

    # An order: a giant vilkotti with Kanta, 27 of them.
    keys("Down", "Down", "Down", "Tab", "Tab", "space", "Tab", "Tab", "End", "BackSpace")
    type_text("27")
    reader.wait_for("the total 12150", lambda: total.name == "12150")
    print("ok - the total reads as its current value: %s" % total.name)

    # The quantity box: in its frame, named by its label, with the total as its description,
    # and its text one attribute run from every offset (screen readers build the spoken line
    # from the runs).
    quantity = next(e for e in reversed(reader.events)
                    if is_focus(e) and e.role == pyatspi.ROLE_TEXT).source
    check(quantity.name == "Kappalemäärä:", "the quantity box is named %r" % quantity.name)
    check(quantity.parent.getRole() == pyatspi.ROLE_PANEL and quantity.parent.name == "Määrä",
          "the quantity box lies in %s %r" % (quantity.parent.getRoleName(), quantity.parent.name))
    check(quantity.description == "Yhteishinta: 12150",
          "the quantity box is described as %r" % quantity.description)
    text = quantity.queryText()
    check(text.getText(0, -1) == "27", "the quantity box reads %r" % text.getText(0, -1))
    runs = {tuple(text.getAttributeRun(offset, False)[1:]) for offset in range(3)}
    check(runs == {(0, 2)}, "the quantity's attribute runs are %r, not (0, 2)" % runs)
    print("ok - the quantity box reads \"27\" as one run, in \"Määrä\", described by the total")
    subprocess.run(["import", "-window", "root", os.path.join(ARTIFACTS, "accessibility-order.png")],
                   check=False)

    type_text("x")
    expect_alert(reader, "Vilkotti Automation",
                 "Please enter a number, or I'll have to call the police.")
    reader.wait_for("the total for one after the reset", lambda: total.name == "450")
    keys("ctrl+p")
    expect_alert(reader, "Vilkotti Automation", "Print Code goes here!")

    # The About box: its version, named in three words (screen readers read a dialog's loose
    # labels as it opens only from three words up), and its warning.
    open_menu(reader, "alt+h")
    keys("a")
    about_ok = reader.next_event("focus in the About box",
                                 lambda e: is_focus(e) and e.role == pyatspi.ROLE_PUSH_BUTTON)
    about = about_ok.source.parent
    find(about, "label \"Program version 1.0.0\"",
         lambda a: a.getRole() == pyatspi.ROLE_LABEL and a.name == "Program version 1.0.0")
    find(about, "the warning paragraph",
         lambda a: a.getRole() == pyatspi.ROLE_LABEL and len(a.name) > 80
         and a.name.startswith("Warning:"))
    print("ok - the About box reads \"Program version 1.0.0\" and its warning as shown")
    walk_tab_ring(reader, about_ok, "the About box", 3)
    about_window = visible_windows()
    keys("Return")
    reader.wait_for("the About box to close", lambda: len(visible_windows()) < len(about_window))

    open_menu(reader, "alt+f")
    keys("x")
    expect_exit(app, "File > Exit", timeout=20)

    # Over the whole session: nothing that came from the password box held a typed character,
    # and no event anywhere held the wrong password.
    from_box = [e for e in reader.events if e.role == pyatspi.ROLE_PASSWORD_TEXT]
    typed = [e for e in from_box if e.type.startswith("object:text-changed")]
    check(len(typed) >= len(WRONG_PASSWORD) + 1,
          "only %d text events from the password box" % len(typed))
    for event in from_box:
        check(set(event.data) <= {"*"}, "an event from the password box carries %s" % event)
    for event in reader.events:
        check(WRONG_PASSWORD not in event.data + event.name, "an event carries the password: %s"
              % event)
    print("ok - %d events from the password box, %d of them text changes, carry only \"*\""
          % (len(from_box), len(typed)))
    print("ok - %d events in all, none with a typed password" % len(reader.events))


if __name__ == "__main__":
    run_driver(main)
