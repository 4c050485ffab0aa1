"""What the Python drivers of the X session tests share (accessibility_test.py and
screen_reader_test.py, run by their .sh scripts on the session of x_session.sh): a check that
fails the test, the keyboard through xdotool, the program's run and its end, and run_driver,
which reports a failure as the shell harness does, "FAIL: ..." and exit status 1.
"""

import contextlib
import subprocess
import sys


class Failed(Exception):
    """A check that did not hold; run() reports it."""


def check(condition, message):
    if not condition:
        raise Failed(message)


def keyboard(delay_ms):
    """keys(*names) and type_text(text), which press keys as xdotool names them and type text
    into the focused window, delay_ms apart, and return when xdotool has sent them all."""

    def keys(*names):
        subprocess.run(["xdotool", "key", "--delay", str(delay_ms)] + list(names), check=True)

    def type_text(text):
        subprocess.run(["xdotool", "type", "--delay", str(delay_ms), text], check=True)

    return keys, type_text


@contextlib.contextmanager
def program_running(command, env):
    """The program, started with env; killed on the way out if it is still running."""
    app = subprocess.Popen(command, env=env)
    try:
        yield app
    finally:
        if app.poll() is None:
            app.kill()
            app.wait()


def expect_exit(app, what, timeout):
    """The program ends by itself, with status 0, within timeout seconds of what ends it."""
    try:
        status = app.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        raise Failed("%s did not end the program" % what)
    check(status == 0, "the program exited with %d after %s" % (status, what))


def run_driver(main):
    """Runs the driver's main(); a failed check (Failed) ends it with its message and status 1."""
    try:
        main()
    except Failed as failure:
        print("FAIL: %s" % failure, file=sys.stderr)
        sys.exit(1)
