"""Reads the accessibility bus as a screen reader does, for the end-to-end cases.

  atspi_probe.py windows
      prints, as JSON on one line, each application's process and name and
      the role and name of each of its windows
  atspi_probe.py length APPLICATION NAME
      prints the number of characters of the text control called NAME in the
      application called APPLICATION, as the registry's tree shows it; exits
      with status 3 when the tree holds no such application, 4 when the
      application holds no such control
  atspi_probe.py listen LOG EVENT...
      registers for the events of those kinds, as screen readers do, and
      writes to LOG a first line that says so, then one line of JSON for each
      event: its type, its two details, the process it came from, the role of
      its object and the new value it tells of: the value it carries, or for
      a change of name, which Qt sends without the name, the object's name
      as read then

Run with Debian's own Python, whose packages pyatspi is built for, in the
environment of the session whose bus it reads."""

import json
import sys

import pyatspi


def windows():
    applications = []
    for application in pyatspi.Registry.getDesktop(0):
        if application is None:
            continue
        found = [{"role": window.getRoleName(), "name": window.name} for window in application
                 if window is not None]
        applications.append({"pid": application.get_process_id(), "application": application.name,
                             "windows": found})
    print(json.dumps(applications, ensure_ascii=False))
    return 0


def length(application_name, control_name):
    desktop = pyatspi.Registry.getDesktop(0)
    applications = [app for app in desktop if app is not None and app.name == application_name]
    if not applications:
        print("no application %r among %r" % (application_name, [app.name for app in desktop if app]))
        return 3
    control = pyatspi.findDescendant(
        applications[0], lambda accessible: accessible.name == control_name and accessible.getRole() == pyatspi.ROLE_TEXT)
    if control is None:
        print("no text control %r in %r" % (control_name, application_name))
        return 4
    print(control.queryText().characterCount)
    return 0


def listen(log_path, kinds):
    log = open(log_path, "w", buffering=1, encoding="utf-8")

    def heard(event):
        source = event.source
        value = event.any_data if isinstance(event.any_data, str) else None
        if value is None and event.type == "object:property-change:accessible-name":
            value = source.name
        log.write(json.dumps({"type": event.type, "detail1": event.detail1, "detail2": event.detail2,
                              "pid": source.get_application().get_process_id(),
                              "role": source.getRoleName(), "value": value}, ensure_ascii=False) + "\n")

    pyatspi.Registry.registerEventListener(heard, *kinds)
    log.write("listening\n")
    pyatspi.Registry.start()


def main():
    if sys.argv[1:] == ["windows"]:
        return windows()
    if len(sys.argv) == 4 and sys.argv[1] == "length":
        return length(sys.argv[2], sys.argv[3])
    if len(sys.argv) > 3 and sys.argv[1] == "listen":
        listen(sys.argv[2], sys.argv[3:])
        return 0
    sys.exit(__doc__)


if __name__ == "__main__":
    sys.exit(main())
