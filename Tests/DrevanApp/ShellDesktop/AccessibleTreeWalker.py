#!/usr/bin/python3
# A second client of the accessibility bus, as an inspector or a screen reader's review mode is: it listens
# to all the apps tell, and walks the whole tree of the application called APP over and over, asking every
# element what such a client asks (children by index, parent, index in parent, name, description, role,
# states, attributes, relations, extents, actions, the interfaces it offers, and where it offers them its
# text, value, table, selection and the element under its centre) with no cache in between, so that each
# question reaches the app; it asks the same again of every element it met on the walk before, as a client
# holds on to what it met. Elements that vanish under it are passed over, as they do while the app changes
# pages. It prints "listening" once apps are to tell it what changes, "walk N" (N elements) after each whole
# walk, and "gone" when the application leaves the bus, then ends; it ends by itself after SECONDS. On its
# way out it tells on stderr how many of each kind of question the app answered and how many met an element
# already gone.
#   usage: AccessibleTreeWalker.py APP SECONDS

import sys
import time
from collections import Counter

import pyatspi
from gi.repository import Atspi, GLib

# How far into a table the walker reads, as a screen reader reads the rows in view and not a whole history.
TABLE_CORNER = 8

# The kinds of question, each told on the way out even where no element offered what it asks.
KINDS = ("name", "description", "role", "states", "attributes", "relations", "index in parent", "parent",
         "interfaces", "extents", "at point", "actions", "text", "value", "table", "selection", "children")
answered = Counter()
vanished = Counter()
offered = Counter()


def ask(kind, question):
    """The app's answer to `question`, counted under `kind`; None where the element went away under it, which
    the app tells by a D-Bus error, or where it does not offer the interface asked for."""
    try:
        answer = question()
    except NotImplementedError:
        return None
    except GLib.GError:
        vanished[kind] += 1
        return None
    answered[kind] += 1
    return answer


def read_text(element):
    text = ask("text", element.queryText)
    if text is None:
        return
    ask("text", lambda: text.characterCount)
    ask("text", lambda: text.getText(0, -1))
    caret = ask("text", lambda: text.caretOffset)
    selections = ask("text", text.getNSelections) or 0
    for index in range(selections):
        ask("text", lambda: text.getSelection(index))
    # Where the caret is nowhere, as in a label, a screen reader reads the attributes where the text starts.
    ask("text", lambda: text.getAttributeRun(max(caret or 0, 0)))


def read_value(element):
    value = ask("value", element.queryValue)
    if value is None:
        return
    ask("value", lambda: value.currentValue)
    ask("value", lambda: value.minimumValue)
    ask("value", lambda: value.maximumValue)


def read_table(element):
    table = ask("table", element.queryTable)
    if table is None:
        return
    rows = ask("table", lambda: table.nRows) or 0
    columns = ask("table", lambda: table.nColumns) or 0
    for row in range(min(rows, TABLE_CORNER)):
        for column in range(min(columns, TABLE_CORNER)):
            cell = ask("table", lambda: table.getAccessibleAt(row, column))
            if cell is not None:
                ask("table", lambda: cell.name)
        ask("table", lambda: table.getRowHeader(row))
    for column in range(min(columns, TABLE_CORNER)):
        ask("table", lambda: table.getColumnHeader(column))
    ask("table", table.getSelectedRows)


def read_selection(element):
    selection = ask("selection", element.querySelection)
    if selection is None:
        return
    count = ask("selection", lambda: selection.nSelectedChildren) or 0
    for index in range(count):
        ask("selection", lambda: selection.getSelectedChild(index))


def visit(element):
    # The interfaces the element offers are asked once a visit; the visit's other questions go by that answer.
    element.clear_cache()
    offered.update(ask("interfaces", element.get_interfaces) or [])
    ask("name", lambda: element.name)
    ask("description", lambda: element.description)
    ask("role", element.getRole)
    ask("states", element.getState)
    ask("attributes", element.getAttributes)
    for relation in ask("relations", element.getRelationSet) or []:
        for index in range(relation.getNTargets()):
            relation.getTarget(index)
    ask("index in parent", element.getIndexInParent)
    ask("parent", lambda: element.parent)
    component = ask("extents", element.queryComponent)
    extents = component and ask("extents", lambda: component.getExtents(pyatspi.DESKTOP_COORDS))
    if extents is not None:
        ask("at point",
            lambda: component.getAccessibleAtPoint(extents.x + extents.width // 2,
                                                   extents.y + extents.height // 2, pyatspi.DESKTOP_COORDS))
    action = ask("actions", element.queryAction)
    if action is not None:
        for index in range(ask("actions", lambda: action.nActions) or 0):
            ask("actions", lambda: action.getName(index))
    read_text(element)
    read_value(element)
    read_table(element)
    read_selection(element)


def find_application(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        try:
            application = desktop.getChildAtIndex(index)
            if application is not None and application.name == name:
                return application
        except Exception:
            continue
    return None


def walk(application, held):
    """Asks again every element of the walk before, which a client holds on to as a screen reader holds its
    focus and an inspector its tree, then walks the tree anew; the elements of this walk."""
    for element in held:
        visit(element)
    seen = []
    stack = [application]
    while stack:
        element = stack.pop()
        visit(element)
        count = ask("children", lambda: element.childCount)
        if count is None:
            continue
        seen.append(element)
        for index in range(count):
            child = ask("children", lambda: element.getChildAtIndex(index))
            if child is not None:
                stack.append(child)
    return seen


def tell_asked():
    counts = ("%s %d (%d)" % (kind, answered[kind], vanished[kind]) for kind in KINDS)
    print("answered (gone): " + ", ".join(counts), file=sys.stderr, flush=True)
    visits = ("%s %d" % item for item in sorted(offered.items()))
    print("interfaces offered, in visits: " + ", ".join(visits), file=sys.stderr, flush=True)


def main():
    name, seconds = sys.argv[1], float(sys.argv[2])
    end = time.monotonic() + seconds
    # Listening to everything, as an inspector does, is what makes apps tell all that changes.
    pyatspi.Registry.registerEventListener(lambda event: None, "object:", "window:", "focus:")
    print("listening", flush=True)
    application = None
    while application is None and time.monotonic() < end:
        application = find_application(name)
        if application is None:
            time.sleep(0.2)
    if application is None:
        print("no application " + name, flush=True)
        return 1
    # Every question goes to the app: a cache would answer the walk's repeats itself. Only the interfaces an
    # element offers are held, from one question until its next visit, as the library would otherwise ask
    # them anew before every question of an interface.
    application.set_cache_mask(Atspi.Cache.INTERFACES)
    held = []
    try:
        while time.monotonic() < end:
            if find_application(name) is None:
                print("gone", flush=True)
                return 0
            held = walk(application, held)
            print("walk %d" % len(held), flush=True)
    finally:
        tell_asked()
    return 0


if __name__ == "__main__":
    sys.exit(main())
