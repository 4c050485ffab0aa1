"""What a blind user hears: the program under the Orca screen reader, driven by keys.

Run by screen_reader_test.sh inside an X session with a session D-Bus and the AT-SPI bus.
Starts Orca (orca_without_speech.py: no speech server, each utterance in its debug log), then
the program, and types into it with xdotool as a person would. After each key the test waits
for what Orca says and checks it, case by case: the sign-in with a wrong password first, the
order area in tab order, changes of the total and Where Am I, a message box and the focus back,
the About box, File > Exit and, in a second run, the countdown's zero. No utterance holds a
password character. Usage: screen_reader_test.py <vilkotti executable> <folder for artifacts>
<Orca launcher> <scratch folder>
"""

import os
import pwd
import re
import signal
import subprocess
import sys
import time

from x_driver import (Failed, check, expect_exit, keyboard, program_running,
                      run_driver)

PROGRAM, ARTIFACTS, ORCA_LAUNCHER, SCRATCH = sys.argv[1:5]
WRONG_PASSWORD = "Zqwk"  # letters typed nowhere else in the session
PASSWORD = "v"  # the shipped one
USER = pwd.getpwuid(os.geteuid()).pw_name  # what the sign-in dialog shows
STEP_TIMEOUT = 30  # seconds; a step under load and AddressSanitizer takes a few
MISSED_TIMEOUT = 10  # seconds before a test asks Orca 48 again what it may have left out

# 07:49:15.329531 - SPEECH OUTPUT: 'checked'{'established': False}
# 07:43:46.166778 - SPEECH OUTPUT: 'a medium vilkotti'[{'established': False}]
GENERATOR_CACHE_CLEARED = "GENERATOR: Clearing cache."
SPEECH = re.compile(r"^[\d:.]+ - SPEECH OUTPUT: '(.*)'(?: voice=\w+)? ?(?:\{[^{}]*\}|\[\{[^{}]*\}\])?$")


class Contains:
    """An utterance that holds the given text (a dialog's whole text comes as one)."""

    def __init__(self, text):
        self.text = text

    def matches(self, utterance):
        return spoken_role(self.text) in spoken_role(utterance)

    def __repr__(self):
        return "...%r..." % self.text


class AnyOf:
    """An utterance that one Orca version words one way and another another way."""

    def __init__(self, *forms):
        self.forms = forms

    def matches(self, utterance):
        return any(same(form, utterance) for form in self.forms)

    def __repr__(self):
        return " or ".join(repr(form) for form in self.forms)


# Back in the password box with text in it: Orca 48 (Debian 13) also says that the hidden text
# is selected, as Qt selects a box's text when the keyboard brings the focus in; Orca 43 does not.
class InAnyOrder:
    """Utterances that may come in either order."""

    def __init__(self, *utterances):
        self.utterances = utterances

    def __len__(self):
        return len(self.utterances)

    def __repr__(self):
        return "all of %r in any order" % (self.utterances,)


PASSWORD_WITH_TEXT = AnyOf("Password password text.", "Password password text selected.")


def orca_major():
    from orca import orca_platform  # Debian's Orca, which the launcher runs too

    return int(orca_platform.version.split(".")[0])


# Orca 48 (Debian 13) words several stops otherwise than Orca 43 (Debian 12): it says a
# control's group and name in one line ("Kaiverrettu selected radio button."), an editable
# combo box with its name and its text ("Tyyppi a small vilkotti editable combo box a small
# vilkotti."), a change of the focused control's description as it is ("Yhteishinta: 200."),
# and Where Am I without the group. The program's own words are the same.
ORCA_48 = orca_major() >= 48


def by_orca(orca_43, orca_48):
    return orca_48 if ORCA_48 else orca_43


def spoken_role(text):
    """AT-SPI 2.46 (Debian 12) names a button's role "push button", later ones "button"."""
    return re.sub(r"\bpush button\b", "button", text)


def same(expected, utterance):
    if isinstance(expected, (Contains, AnyOf)):
        return expected.matches(utterance)
    # Orca ends some utterances with a full stop or a space, by where they come from.
    return spoken_role(utterance.rstrip(" .")) == spoken_role(expected.rstrip(" ."))


class Orca:
    """The screen reader, and what it has said so far."""

    def __init__(self):
        self.log_path = os.path.join(SCRATCH, "orca-debug.log")
        settings = os.path.join(SCRATCH, "orca-settings")
        os.makedirs(settings, exist_ok=True)
        self.output = open(os.path.join(SCRATCH, "orca-output.log"), "w")
        self.process = subprocess.Popen(
            ["/usr/bin/python3", ORCA_LAUNCHER, self.log_path, settings],
            stdout=self.output, stderr=subprocess.STDOUT, cwd=SCRATCH)
        self.heard = []
        self.cache_clearings = 0
        self.position = 0
        self.pending = ""
        try:
            self.wait_for("Orca to start", ["Screen reader on."], 0, timeout=60)
        except Failed as failure:
            raise Failed("Orca did not start: %s" % failure)

    def own_output(self):
        self.output.flush()
        with open(self.output.name) as output:
            return output.read()[-3000:]

    def listen(self):
        """Reads the lines Orca has written since the last call."""
        if not os.path.exists(self.log_path):
            return
        with open(self.log_path, encoding="utf-8", errors="replace") as log:
            log.seek(self.position)
            chunk = log.read()
            self.position = log.tell()
        lines = (self.pending + chunk).split("\n")
        self.pending = lines.pop()  # a line not yet finished
        for line in lines:
            match = SPEECH.match(line)
            if match:
                self.heard.append(match.group(1))
            elif GENERATOR_CACHE_CLEARED in line:
                self.cache_clearings += 1

    def mark(self):
        self.listen()
        return len(self.heard)

    def wait_for(self, what, expected, since, timeout=STEP_TIMEOUT):
        """Waits until Orca has said the expected utterances, in this order (or in any order,
        given InAnyOrder), since the mark; others may come between them. Returns the index
        after the last one."""
        deadline = time.monotonic() + timeout
        while True:
            self.listen()
            found, index = self.find(expected, since)
            if found == len(expected):
                return index
            if self.process.poll() is not None:
                raise Failed("Orca ended (status %d) waiting for %s\n%s" % (
                    self.process.returncode, what, self.own_output()))
            if time.monotonic() > deadline:
                missing = expected if isinstance(expected, InAnyOrder) else expected[found]
                raise Failed("%s: Orca did not say %r within %d s; it said:\n  %s\n%s" % (
                    what, missing, timeout,
                    "\n  ".join(repr(u) for u in self.heard[since:][-25:]) or "(nothing)",
                    self.own_output() if not self.heard else ""))
            time.sleep(0.05)

    def forget_what_it_generated(self, what):
        """Waits until Orca next empties its generator's cache, where it has one.

        Orca 48 keeps what it has worked out for a control (its description, the total) and
        empties that store every 2 s: a control read again sooner is read as it was then, even
        after it changed. A person at the keyboard seldom comes back that soon."""
        if not ORCA_48:
            return
        self.listen()
        before = self.cache_clearings
        deadline = time.monotonic() + STEP_TIMEOUT
        while self.cache_clearings == before:
            if time.monotonic() > deadline:
                raise Failed("%s: Orca did not empty its cache within %d s" % (what, STEP_TIMEOUT))
            time.sleep(0.05)
            self.listen()

    def find(self, expected, since):
        """How many of the expected utterances Orca has said since the mark, and the index
        after the last one found."""
        if isinstance(expected, InAnyOrder):
            left = list(expected.utterances)
            end = since
            for index in range(since, len(self.heard)):
                match = next((u for u in left if same(u, self.heard[index])), None)
                if match is not None:
                    left.remove(match)
                    end = index + 1
            return len(expected) - len(left), end
        found = 0
        index = since
        while found < len(expected) and index < len(self.heard):
            if same(expected[found], self.heard[index]):
                found += 1
            index += 1
        return found, index

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.output.close()


keys, type_text = keyboard(delay_ms=100)


def after(orca, what, press, expected, timeout=STEP_TIMEOUT, read_again=False):
    """Presses keys (or types) and waits for what Orca says then; returns what it said.
    read_again: the keys bring Orca back to a control whose total changed since Orca read it,
    which Orca 48 reads afresh only once it has emptied its store."""
    if read_again:
        orca.forget_what_it_generated(what)
    since = orca.mark()
    press()
    end = orca.wait_for(what, expected, since, timeout)
    print("ok - %s: %s" % (what, " | ".join(orca.heard[since:end])))
    return orca.heard[since:end]


def password_typed(orca, what, text):
    """Types into the password box: Orca echoes the characters as "*", and nothing else.

    Under heavy load Orca may answer Qt's keystroke calls too late (Qt then logs
    keyEventError and delivers the key itself) and echo fewer than one "*" a character, so
    the step waits for the first echo; that no utterance ever holds a password character is
    checked over the whole session."""
    said = after(orca, what, lambda: type_text(text), ["*"])
    check(all(u.strip() == "*" or u.strip().endswith("shift") for u in said),
          "%s: Orca said %r" % (what, said))


def start_program(extra_env=None):
    env = dict(os.environ, **(extra_env or {}))
    # Qt turns its AT-SPI bridge on because Orca has switched assistive technologies on.
    env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
    return program_running([PROGRAM], env)


def sign_in_dialog(orca, what, since):
    """The sign-in dialog, as it opens by itself with the focus in the password box. Orca 48
    now and then names the dialog without the box, as the events come; a person who missed it
    asks with Where Am I, and so does the test then."""
    title = "Login to Vilkotti sales manager dialog."
    end = orca.wait_for(what, [title], since)
    try:
        end = orca.wait_for(what, ["Password password text."], end,
                            timeout=MISSED_TIMEOUT if ORCA_48 else STEP_TIMEOUT)
    except Failed:
        if not ORCA_48:
            raise
        after(orca, "%s: Where Am I" % what, lambda: keys("KP_Enter"), ["Password password text."])
        end = len(orca.heard)
    print("ok - %s: %s" % (what, " | ".join(orca.heard[since:end])))


def sign_in(orca, since):
    sign_in_dialog(orca, "the sign-in dialog opens", since)
    password_typed(orca, "a wrong password typed", WRONG_PASSWORD)
    after(orca, "Tab to the user name, spoken whole", lambda: keys("Tab"),
          ["User Name text.", "%s selected." % USER])
    after(orca, "Shift+Tab back to the password", lambda: keys("shift+Tab"),
          [PASSWORD_WITH_TEXT])
    after(orca, "Enter on the wrong password", lambda: keys("Return"),
          ["alert Login.", "Invalid Password, the police is on the way.", "OK push button."])
    after(orca, "the message closed, the focus back", lambda: keys("Return"),
          [PASSWORD_WITH_TEXT])
    password_typed(orca, "the right password typed", PASSWORD)
    # Orca 48 names the window or goes straight to the size box, as the events come.
    after(orca, "Enter signs in", lambda: keys("Return"),
          by_orca(["Vilkotti sales manager frame.", "Tyyppi editable combo box.",
                   "a small vilkotti.", "Yhteishinta: 100."], [Contains("a small vilkotti")]))


# The order area once round in tab order: each stop with its group and its whole value, and
# the total at every control that changes it.
TAB_RING = [
    ("the option pair",
     by_orca(["Tyyppi panel.", "Tyyppi.", "Kaiverrettu.", "selected radio button"],
             ["Tyyppi panel.", "Tyyppi.", "Kaiverrettu selected radio button."])),
    ("Kanta", ["Kanta check box not checked.", "Yhteishinta: 100."]),
    ("Vahattu", ["Vahattu check box not checked.", "Yhteishinta: 100."]),
    ("the quantity", ["Määrä panel.", "Kappalemäärä: text.", "1 selected.", "Yhteishinta: 100."]),
    ("the customer box", ["Tilaaja text."]),
    ("the preview", by_orca(["Esikatselu image.", "Preview picture, empty."],
                            ["Esikatselu image Preview picture, empty."])),
    ("the size box again", by_orca(["Tyyppi editable combo box.", "a small vilkotti.",
                                    "Yhteishinta: 100."],
                                   ["Tyyppi a small vilkotti editable combo box a small vilkotti.",
                                    "Yhteishinta: 100."])),
]


def total_changed(total):
    """Each change of the total is spoken after what Orca says of the change itself: Orca 43
    hears the program's notification, Orca 48 the change of the focused control's description."""
    return by_orca("notification Yhteishinta: %s." % total, "Yhteishinta: %s." % total)


def size_changed(size, total):
    """Orca 48 hears a size chosen in the size box either as the box's text (then the total)
    or as a change of the box's name, which Qt on Linux makes its current item: then it reads
    the box again ("Tyyppi a big vilkotti a big vilkotti."), after the total, as the events
    come."""
    if ORCA_48:
        return InAnyOrder(Contains(size), total_changed(total))
    return [size, total_changed(total)]


TOTAL_CHANGES = [
    ("Down: a medium one", lambda: keys("Down"), size_changed("a medium vilkotti", 200)),
    ("Down: a big one", lambda: keys("Down"), size_changed("a big vilkotti", 300)),
    ("Down: a giant one", lambda: keys("Down"), size_changed("a giant vilkotti", 400)),
    ("Tab, Tab to Kanta", lambda: keys("Tab", "Tab"),
     ["Kanta check box not checked.", "Yhteishinta: 400."], True),
    ("Space ticks Kanta", lambda: keys("space"), ["checked", total_changed(450)]),
    ("Where Am I (keypad Enter)", lambda: keys("KP_Enter"),
     [by_orca("Tyyppi Kanta check box checked.", "Kanta check box checked."), "Yhteishinta: 450."],
     True),
    ("Tab, Tab to the quantity", lambda: keys("Tab", "Tab"),
     ["Kappalemäärä: text.", "1 selected.", "Yhteishinta: 450."], True),
    ("7 typed after the 1", lambda: (keys("End"), type_text("7")), ["7", total_changed(7650)]),
]


def order_area(orca):
    for stop, expected in TAB_RING:
        after(orca, "Tab to %s" % stop, lambda: keys("Tab"), expected)
    for what, press, expected, *read_again in TOTAL_CHANGES:
        after(orca, what, press, expected, read_again=bool(read_again))

    # A message box, and the quantity again, whole, when the focus comes back.
    after(orca, "Ctrl+P", lambda: keys("ctrl+p"),
          ["alert Vilkotti Automation.", "Print Code goes here!", "OK push button."])
    after(orca, "the message closed, the quantity again", lambda: keys("Return"),
          ["Kappalemäärä: text.", "17", "Yhteishinta: 7650."], read_again=True)
    after(orca, "a letter in the quantity", lambda: type_text("x"),
          ["alert Vilkotti Automation.", "Please enter a number, or I'll have to call the police.",
           "OK push button."])
    after(orca, "the message closed, the quantity reset", lambda: keys("Return"),
          ["Kappalemäärä: text.", "1", "Yhteishinta: 450."], read_again=True)


def about_box(orca):
    after(orca, "Alt+H", lambda: keys("alt+h"), ["About Vilkotti sales manager..."])
    after(orca, "A opens the About box", lambda: keys("a"),
          [Contains("About Vivevavizadivivi dialog"), "OK push button."])
    said = orca.heard[-30:]
    opened = next(u for u in reversed(said) if "About Vivevavizadivivi dialog" in u)
    for part in ["Vivevavizadivivi automated vilkotti sales manager", "Program version 1.0.0",
                 "artificial unintelligence", "Warning:"]:
        check(part in opened, "the About box opens as %r, without %r" % (opened, part))
    print("ok - the About box is read with its version: %r" % opened)
    # A loaded Orca may name the window coming back or go straight to the focused box.
    after(orca, "Enter closes it, the focus back in the quantity", lambda: keys("Return"),
          ["Kappalemäärä: text.", "1", "Yhteishinta: 450."])


def first_session(orca):
    since = orca.mark()
    with start_program() as app:
        sign_in(orca, since)
        order_area(orca)
        about_box(orca)
        after(orca, "Alt+F", lambda: keys("alt+f"), ["Page Setup..."])
        keys("x")
        expect_exit(app, "File > Exit", STEP_TIMEOUT)
        print("ok - File > Exit ends the program")


def countdown_session(orca):
    # A shortened countdown, so that the stock runs out within seconds.
    since = orca.mark()
    with start_program({"VILKOTTI_COUNTDOWN_INTERVAL_MS": "10"}) as app:
        sign_in_dialog(orca, "the sign-in dialog again", since)
        password_typed(orca, "the password typed", PASSWORD)
        out_of_stock = "You are out of vilkottis. Time to grow some more."
        said = after(orca, "signed in, the countdown runs out", lambda: keys("Return"),
                     by_orca(["Tyyppi editable combo box.", "alert Vilkotti Automation.",
                              out_of_stock, "OK push button."],
                             [Contains("a small vilkotti"), "alert Vilkotti Automation."]),
                     timeout=90)
        # Orca 48 sometimes reads this message box, which opens by itself while Orca is still
        # reading the window, without its text: the text's label, queried too early, counts as
        # gone to it. Someone who missed it asks again, with Where Am I twice.
        if ORCA_48 and not any(same(out_of_stock, u) for u in said):
            after(orca, "Where Am I twice on the message", lambda: keys("KP_Enter", "KP_Enter"),
                  ["alert Vilkotti Automation.", out_of_stock])
        keys("Return")
        expect_exit(app, "the countdown's zero", STEP_TIMEOUT)
        print("ok - the message at the countdown's zero closes the program")


def never_a_password_character(orca):
    orca.listen()
    typed = set(WRONG_PASSWORD + PASSWORD)
    for utterance in orca.heard:
        check(WRONG_PASSWORD not in utterance and utterance.strip() not in typed,
              "Orca said %r" % utterance)
    print("ok - %d utterances, none with a password character" % len(orca.heard))


def main():
    orca = Orca()
    try:
        first_session(orca)
        countdown_session(orca)
        never_a_password_character(orca)
    finally:
        orca.stop()
        with open(os.path.join(ARTIFACTS, "screen-reader-speech.txt"), "w") as spoken:
            spoken.write("\n".join(orca.heard) + "\n")


if __name__ == "__main__":
    run_driver(main)
