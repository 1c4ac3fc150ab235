#!/usr/bin/python3
"""Reads the AT-SPI host's conversation back as a screen reader would.

Finds the application on the accessibility bus, its window, the view and the
history list in it; checks every entry's role, name, description and text
(read through the Text interface, character boxes included) against the
conversation the host was given, sets a selection from the client, and
presses every avatar and link through the Action interface, checking that
the host received each click with the right value. Every wait polls against a
deadline; a missing or wrong piece ends the run with status 1 and a message
naming it, followed by the application's tree.
"""

import argparse
import json
import re
import sys
import time

import pyatspi
from gi.repository import Atspi

POLL_SECONDS = 0.05
# The application's name once known, for the tree printed when a run fails.
APP_NAME = []

# What each kind of entry is to a client: Qt gives a list item as
# ROLE_LIST_ITEM, static text as ROLE_LABEL and an alert as ROLE_ALERT.
ENTRY_ROLES = {
    "message": pyatspi.ROLE_LIST_ITEM,
    "control": pyatspi.ROLE_LIST_ITEM,
    "event": pyatspi.ROLE_LABEL,
    "hint": pyatspi.ROLE_LABEL,
}
# The name the host's localisation gives the local user.
OWN_NAME = "You"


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


def check(condition, message):
    if not condition:
        raise Fault(message)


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


def extents(accessible):
    box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (box.x, box.y, box.width, box.height)


def role_name(role):
    return Atspi.role_get_name(role)


def inside(inner, outer):
    x, y, w, h = inner
    ox, oy, ow, oh = outer
    return ox <= x and oy <= y and x + w <= ox + ow and y + h <= oy + oh


# What the host put in, entry by entry.

def entry_role(entry):
    if entry["kind"] == "systemInfo":
        return pyatspi.ROLE_ALERT if entry["severity"] == "error" else pyatspi.ROLE_LABEL
    return ENTRY_ROLES[entry["kind"]]


def entry_text(entry):
    """The plain text of the entry: its blocks' texts, links included."""
    if entry["kind"] in ("event", "hint"):
        return entry["text"]
    return "".join(block.get("text", block.get("link", "")) for block in entry.get("blocks", []))


def entry_sender(entry):
    return OWN_NAME if entry.get("self") else entry["sender"]


def entry_avatar(entry):
    """(button name, the click line the host writes for it), or None for an
    entry that shows no avatar: other people's messages show one."""
    if entry["kind"] != "message" or entry.get("self"):
        return None
    return entry["sender"], f"avatar\t{entry['userId']}"


def entry_links(entry):
    """(link text, the click line the host writes for it) per link, in order."""
    links = []
    for block in entry.get("blocks", []):
        if "link" not in block:
            continue
        if entry["kind"] == "systemInfo":
            links.append((block["link"], f"click\t1\t{block['key']}"))
        else:
            links.append((block["link"], f"click\t0\t{block['link']}"))
    return links


def label(index, entry):
    return f"entry {index} ({entry['kind']} {entry_text(entry)[:30]!r})"


# The checks.

def check_entry(index, entry, accessible, frame_box):
    what = label(index, entry)
    role = entry_role(entry)
    check(accessible.getRole() == role,
          f"{what}: role {accessible.getRoleName()!r}, expected {role_name(role)!r}")
    text = entry_text(entry)
    if entry["kind"] == "message":
        expected_name = f"{entry_sender(entry)}: {text}"
        check(accessible.name == expected_name, f"{what}: name {accessible.name!r}, expected {expected_name!r}")
        if entry.get("time"):
            check(entry["time"] in accessible.description,
                  f"{what}: description {accessible.description!r} lacks the time {entry['time']!r}")
    elif entry["kind"] == "control":
        buttons = [d for d in descendants(accessible)
                   if d.getRole() == pyatspi.ROLE_PUSH_BUTTON and d.name == entry["button"]]
        check(len(buttons) == 1, f"{what}: the control's button {entry['button']!r} is not its child")
    else:
        check(accessible.name == text, f"{what}: name {accessible.name!r}, expected {text!r}")
    if entry["kind"] == "systemInfo":
        check(entry["severity"] in accessible.description.lower(),
              f"{what}: description {accessible.description!r} lacks the severity {entry['severity']!r}")

    state = accessible.getState()
    check(state.contains(pyatspi.STATE_SHOWING) and state.contains(pyatspi.STATE_VISIBLE),
          f"{what}: not showing although the whole conversation is on screen")
    check(not state.contains(pyatspi.STATE_SELECTED), f"{what}: selected before anything was selected")
    box = extents(accessible)
    check(box[2] > 0 and box[3] > 0 and inside(box, frame_box),
          f"{what}: extents {box} are not inside the window's {frame_box}")

    if entry["kind"] == "control":
        return
    check_text(what, text, accessible.queryText(), box)


def check_text(what, expected, text, entry_box):
    check(text.characterCount == len(expected),
          f"{what}: {text.characterCount} characters, expected {len(expected)}")
    got = text.getText(0, -1)
    check(got == expected, f"{what}: text {got!r}, expected {expected!r}")
    # Each character's box is on screen inside its entry's box, and each one
    # stands right of the one before on its row or on a row below it (the
    # line wrapped): left-to-right text in reading order.
    previous = None
    for offset, character in enumerate(expected):
        if character == "\n":
            previous = None
        if character.isspace():
            continue
        box = text.getCharacterExtents(offset, pyatspi.DESKTOP_COORDS)
        check(box[2] > 0 and box[3] > 0 and inside(box, entry_box),
              f"{what}: character {offset} ({character!r}) has the box {box}, not inside the entry's {entry_box}")
        if previous is not None:
            check(box[1] > previous[1] or (box[1] == previous[1] and box[0] > previous[0]),
                  f"{what}: character {offset} ({character!r}) has the box {box}, not after {previous}")
        previous = box
    # The first word (letters and digits: punctuation is no part of a word),
    # and every line of the text.
    first_word = re.match(r"\w+", expected).group(0)
    word, start, end = text.getTextAtOffset(0, pyatspi.TEXT_BOUNDARY_WORD_START)
    check(word.strip() == first_word and start == 0,
          f"{what}: the word at offset 0 is {word!r} ({start}, {end}), expected {first_word!r}")
    offset = 0
    for line in expected.split("\n"):
        got, start, end = text.getTextAtOffset(offset, pyatspi.TEXT_BOUNDARY_LINE_START)
        check(got.rstrip("\n") == line and start == offset,
              f"{what}: the line at offset {offset} is {got!r} ({start}, {end}), expected {line!r}")
        offset += len(line) + 1


def check_selection(what, accessible, expected, items):
    """Selects the second word from the client and reads it back: as the
    entry's text selection, and as the entry's state (the only entry
    selected)."""
    text = accessible.queryText()
    words = expected.split(" ")
    start = len(words[0]) + 1
    end = start + len(words[1])
    if text.getNSelections() > 0:
        text.setSelection(0, start, end)
    else:
        text.addSelection(start, end)
    wait_for(f"{what}: the selection ({start}, {end}) set by the client", 5,
             lambda: text.getNSelections() == 1 and tuple(text.getSelection(0)) == (start, end))
    selected = [i for i, item in enumerate(items) if item.getState().contains(pyatspi.STATE_SELECTED)]
    check(selected == [items.index(accessible)],
          f"{what}: after selecting in it, the entries selected are {selected}")
    print(f"{what}: selected {expected[start:end]!r} from the client")


def press(what, target):
    action = target.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    index = next((i for i, name in enumerate(names) if name.lower() == "press"), None)
    check(index is not None, f"{what}: {describe(target)} has no press action (it has {names})")
    check(action.doAction(index), f"{what}: pressing {describe(target)} was refused")


def read_clicks(path):
    with open(path, encoding="utf-8") as file:
        return [line.rstrip("\n") for line in file]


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
    entries = conversation["entries"]

    app = wait_for(f"the application {args.app!r} on the accessibility bus", args.deadline,
                   lambda: find_application(args.app))
    print(f"found the application {args.app!r}")

    title = conversation["window"]
    frame = wait_for(f"the host's window (a frame named {title!r})", args.deadline,
                     lambda: next((c for c in children(app)
                                   if c.getRole() == pyatspi.ROLE_FRAME and c.name == title), None))
    frame_box = extents(frame)
    print(f"found its window: {describe(frame)} at {frame_box}")

    view_name = conversation["view"]
    view = wait_for(f"the browser view (named {view_name!r}) in the window", args.deadline,
                    lambda: next((d for d in descendants(frame) if d.name == view_name), None))
    print(f"found the view: {describe(view)}")

    history = wait_for("the history (a list) in the view", args.deadline,
                       lambda: next((d for d in descendants(view) if d.getRole() == pyatspi.ROLE_LIST), None))
    check(history.childCount == len(entries),
          f"the history lists {history.childCount} entries, the host put in {len(entries)}")
    print(f"found the history: {describe(history)} with {history.childCount} entries")

    items = children(history)
    for index, (entry, item) in enumerate(zip(entries, items)):
        check(item is not None, f"{label(index, entry)}: the history gives no object for it")
        check_entry(index, entry, item, frame_box)
        print(f"{label(index, entry)}: {describe(item)}, text and boxes as the host put them")

    # A selection made by the client, in the first entry of two words or more.
    selectable = next(((i, e) for i, e in enumerate(entries)
                       if e["kind"] == "message" and len(entry_text(e).split(" ")) > 2), None)
    check(selectable is not None, "the conversation has no message of three words to select in")
    check_selection(label(*selectable), items[selectable[0]], entry_text(selectable[1]), items)

    # Every avatar and every link, pressed in turn; the host writes each
    # click it receives.
    expected_clicks = []
    links_pressed = 0
    for index, (entry, item) in enumerate(zip(entries, items)):
        what = label(index, entry)
        kids = [c for c in children(item) if c is not None]
        avatars = [c for c in kids if c.getRole() == pyatspi.ROLE_PUSH_BUTTON and entry["kind"] == "message"]
        avatar = entry_avatar(entry)
        check([a.name for a in avatars] == ([avatar[0]] if avatar else []),
              f"{what}: avatar buttons {[a.name for a in avatars]}, expected {[avatar[0]] if avatar else []}")
        links = [c for c in kids if c.getRole() == pyatspi.ROLE_LINK]
        wanted = entry_links(entry)
        check([link.name for link in links] == [name for name, _ in wanted],
              f"{what}: links {[link.name for link in links]}, expected {[name for name, _ in wanted]}")
        targets = list(zip(avatars, [avatar] if avatar else [])) + list(zip(links, wanted))
        for target, (name, click) in targets:
            press(what, target)
            expected_clicks.append(click)
            try:
                wait_for(f"{what}: the host receiving the click on {name!r} ({click!r})", args.deadline,
                         lambda: read_clicks(args.clicks) == expected_clicks)
            except Fault as fault:
                raise Fault(f"{fault}; the host received {read_clicks(args.clicks)}") from None
            print(f"{what}: pressed {describe(target)}, the host received {click!r}")
        links_pressed += len(links)
    check(links_pressed, "the conversation has no link to press")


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
