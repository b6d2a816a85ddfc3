#!/usr/bin/python3
"""A desktop notification server for the tests: owns
org.freedesktop.Notifications on the session bus and records every call, one
JSON object a line, in RECORD. Tests click a notification, or let it expire,
through its own interface (org.tarvic.TestServer). Once the name is owned it
writes the bus address to READY. Usage: notification_server.py RECORD READY"""

import json
import os
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

NAME = "org.freedesktop.Notifications"
PATH = "/org/freedesktop/Notifications"
TEST = "org.tarvic.TestServer"


def plain(value):
    """dbus types as JSON values."""
    if isinstance(value, (dbus.Array, list)):
        return [plain(v) for v in value]
    if isinstance(value, (dbus.Dictionary, dict)):
        return {str(k): plain(v) for k, v in value.items()}
    if isinstance(value, dbus.Boolean):
        return bool(value)
    if isinstance(value, (dbus.Byte, dbus.Int16, dbus.Int32, dbus.Int64, dbus.UInt16,
                          dbus.UInt32, dbus.UInt64)):
        return int(value)
    if isinstance(value, dbus.Double):
        return float(value)
    if isinstance(value, (dbus.String, dbus.ObjectPath, dbus.Signature)):
        return str(value)
    if isinstance(value, dbus.Struct):
        return [plain(v) for v in value]
    return value


class Server(dbus.service.Object):
    def __init__(self, bus, record):
        super().__init__(bus, PATH)
        self.record = record
        self.next_id = 1

    def log(self, call, **fields):
        fields["call"] = call
        with open(self.record, "a", encoding="utf-8") as out:
            out.write(json.dumps(fields) + "\n")

    @dbus.service.method(NAME, in_signature="", out_signature="as")
    def GetCapabilities(self):
        self.log("GetCapabilities")
        return ["actions", "body"]

    @dbus.service.method(NAME, in_signature="", out_signature="ssss")
    def GetServerInformation(self):
        self.log("GetServerInformation")
        return ("tarvic-test-server", "tarvic", "1.0", "1.2")

    @dbus.service.method(NAME, in_signature="susssasa{sv}i", out_signature="u")
    def Notify(self, app_name, replaces_id, app_icon, summary, body, actions, hints, timeout):
        nid = int(replaces_id) or self.next_id
        self.next_id = max(self.next_id, nid + 1)
        self.log("Notify", id=nid, app_name=str(app_name), replaces_id=int(replaces_id),
                 app_icon=str(app_icon), summary=str(summary), body=str(body),
                 actions=plain(actions), hints=plain(hints), timeout=int(timeout),
                 pid=os.getpid())
        return nid

    @dbus.service.method(NAME, in_signature="u", out_signature="")
    def CloseNotification(self, nid):
        self.log("CloseNotification", id=int(nid))
        self.NotificationClosed(nid, 3)

    @dbus.service.signal(NAME, signature="uu")
    def NotificationClosed(self, nid, reason):
        pass

    @dbus.service.signal(NAME, signature="us")
    def ActionInvoked(self, nid, key):
        pass

    @dbus.service.signal(NAME, signature="us")
    def ActivationToken(self, nid, token):
        pass

    @dbus.service.method(TEST, in_signature="us", out_signature="")
    def Click(self, nid, key):
        """As a player's click: the action, then the notification closes."""
        self.log("Click", id=int(nid), key=str(key))
        # The desktop's token for the window the click brings forward.
        self.ActivationToken(nid, "tarvic-test-token-%d" % int(nid))
        self.ActionInvoked(nid, key)
        self.NotificationClosed(nid, 2)

    @dbus.service.method(TEST, in_signature="u", out_signature="")
    def Expire(self, nid):
        """As the server's timeout: the notification closes unclicked."""
        self.log("Expire", id=int(nid))
        self.NotificationClosed(nid, 1)

    @dbus.service.method(TEST, in_signature="", out_signature="")
    def Quit(self):
        self.log("Quit")
        GLib.idle_add(loop.quit)


if __name__ == "__main__":
    record, ready = sys.argv[1], sys.argv[2]
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    owned = dbus.service.BusName(NAME, bus, do_not_queue=True)
    server = Server(bus, record)
    loop = GLib.MainLoop()
    with open(ready + ".tmp", "w", encoding="utf-8") as out:
        out.write(os.environ["DBUS_SESSION_BUS_ADDRESS"] + "\n")
    os.rename(ready + ".tmp", ready)
    loop.run()
