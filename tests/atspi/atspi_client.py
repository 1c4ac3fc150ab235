#!/usr/bin/python3
"""Reads the AT-SPI host's conversation back as a screen reader would.

Finds the application on the accessibility bus, its window and the scroll
view holding the history. Every wait polls against a deadline; a missing or
wrong piece ends the run with status 1 and a message naming it.
"""

import argparse
import json
import sys
import time

import pyatspi

POLL_SECONDS = 0.05
# The application's name once known, for the tree printed when a run fails.
APP_NAME = []


class Fault(Exception):
    pass


def wait_for(what, deadline, probe):
    """Polls probe() until it gives something true; returns that."""
    end = time.monotonic() + deadline
    while True:
        try:
            found = probe()
        except Exception as error:  # the tree changes while it is walked
            found = None
            last_error = error
        else:
            last_error = None
        if found:
            return found
        if time.monotonic() >= end:
            detail = f" (last error: {last_error})" if last_error else ""
            raise Fault(f"{what}: not found within {deadline} s{detail}")
        time.sleep(POLL_SECONDS)


def children(accessible):
    return [accessible.getChildAtIndex(i) for i in range(accessible.childCount)]


def descendants(accessible):
    for child in children(accessible):
        if child is None:
            continue
        yield child
        yield from descendants(child)


def describe(accessible):
    return f"{accessible.getRoleName()} {accessible.name!r}"


def print_tree(accessible, out, depth=0):
    """The tree under `accessible`, one line per object, for a failed run."""
    try:
        line = f"{describe(accessible)} description={accessible.description!r}"
        kids = children(accessible)
    except Exception as error:
        print("  " * depth + f"(unreadable: {error})", file=out)
        return
    print("  " * depth + line, file=out)
    for child in kids:
        if child is not None:
            print_tree(child, out, depth + 1)


def find_application(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in children(desktop):
        if app is not None and app.name == name:
            return app
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--app", required=True, help="the application's accessible name")
    parser.add_argument("--conversation", required=True, help="what the host shows (JSON)")
    parser.add_argument("--clicks", required=True, help="where the host writes the clicks it receives")
    parser.add_argument("--deadline", type=float, default=30, help="seconds any one wait may take")
    args = parser.parse_args()
    APP_NAME.append(args.app)

    with open(args.conversation, encoding="utf-8") as file:
        conversation = json.load(file)

    app = wait_for(f"the application {args.app!r} on the accessibility bus", args.deadline,
                   lambda: find_application(args.app))
    print(f"found the application {args.app!r}")

    title = conversation["window"]
    frame = wait_for(f"the host's window (a frame named {title!r})", args.deadline,
                     lambda: next((c for c in children(app)
                                   if c.getRole() == pyatspi.ROLE_FRAME and c.name == title), None))
    print(f"found its window: {describe(frame)}")

    view_name = conversation["view"]
    view = wait_for(f"the browser view (named {view_name!r}) in the window", args.deadline,
                    lambda: next((d for d in descendants(frame) if d.name == view_name), None))
    print(f"found the view: {describe(view)}")


if __name__ == "__main__":
    try:
        main()
    except Fault as fault:
        print(f"atspi_client: FAIL: {fault}", file=sys.stderr)
        app = find_application(APP_NAME[0]) if APP_NAME else None
        if app is not None:
            print("the application's tree:", file=sys.stderr)
            print_tree(app, sys.stderr)
        sys.exit(1)
