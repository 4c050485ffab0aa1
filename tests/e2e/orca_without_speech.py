"""Starts the Orca screen reader for a test: no speech server, every utterance in a log.

Orca writes each "SPEECH OUTPUT: '...'" line to its debug log before it would hand the text to
a speech server; with no server it speaks nothing and blocks on nothing. Orca's own start
command refuses to run while another process of this user is named "orca" (and --replace kills
that one); this starts Orca's module directly, under its own process name, with its own
settings folder, so that it neither sees nor disturbs another Orca on the machine.
Usage: orca_without_speech.py <debug log> <settings folder>
"""

import sys

LOG, SETTINGS = sys.argv[1], sys.argv[2]
sys.argv = sys.argv[:1]  # Orca reads its own options from here

try:
    from orca import debug
except ImportError as error:
    print("FAIL: Orca is not installed (Debian package orca): %s" % error, file=sys.stderr)
    sys.exit(1)

debug.debugLevel = debug.LEVEL_INFO  # the speech lines, without every event's details
debug.eventDebugLevel = debug.LEVEL_OFF
debug.debugFile = open(LOG, "w", buffering=1, encoding="utf-8")  # a line as soon as it is said

from orca import orca  # noqa: E402 (after the debug settings, which it reads on import)

try:
    from orca import settings_manager  # noqa: E402

    manager = settings_manager.get_manager()  # Orca 45 and later (Debian 13)
except (ImportError, AttributeError):
    manager = orca.getSettingsManager()  # Orca 43 (Debian 12): drop this with it
if not manager:
    print("FAIL: Orca has no settings manager", file=sys.stderr)
    sys.exit(1)
# An empty speech server factory: Orca logs what it would say and sends it nowhere.
manager.activate(SETTINGS, {"enableSpeech": True, "speechServerFactory": ""})
sys.exit(orca.main())
