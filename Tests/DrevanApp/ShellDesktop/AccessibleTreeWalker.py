#!/usr/bin/python3
# A second client of the accessibility bus, as an inspector or a screen reader's review mode is: it listens
# to all the apps tell, and walks the whole tree of the application called APP over and over, asking every
# element what such a client asks (children by index, parent, index in parent, name, description, role,
# states, attributes, relations, extents, actions) with no cache in between, so that each question reaches
# the app; it asks the same again of every element it met on the walk before, as a client holds on to what
# it met. Elements that vanish under it are passed over, as they do while the app changes pages. It prints
# "listening" once apps are to tell it what changes, "walk N" (N elements) after each whole walk, and "gone"
# when the application leaves the bus, then ends; it ends by itself after SECONDS.
#   usage: AccessibleTreeWalker.py APP SECONDS

import sys
import time

import pyatspi
from gi.repository import Atspi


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


def visit(element):
    element.name
    element.description
    element.getRole()
    element.getState()
    element.getAttributes()
    for relation in element.getRelationSet():
        for index in range(relation.getNTargets()):
            relation.getTarget(index)
    element.getIndexInParent()
    element.parent
    try:
        element.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    except NotImplementedError:
        pass
    try:
        action = element.queryAction()
        for index in range(action.nActions):
            action.getName(index)
    except NotImplementedError:
        pass


def walk(application, held):
    """Asks again every element of the walk before, which a client holds on to as a screen reader holds its
    focus and an inspector its tree, then walks the tree anew; the elements of this walk."""
    for element in held:
        try:
            visit(element)
        except Exception:
            # Gone: what the app answers for an element it no longer has.
            continue
    seen = []
    stack = [application]
    while stack:
        element = stack.pop()
        try:
            visit(element)
            seen.append(element)
            count = element.childCount
            for index in range(count):
                child = element.getChildAtIndex(index)
                if child is not None:
                    stack.append(child)
        except Exception:
            # Gone, or changed under the walk: what a client meets while the app changes pages.
            continue
    return seen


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
    # Every question goes to the app: a cache would answer the walk's repeats itself.
    application.set_cache_mask(Atspi.Cache.NONE)
    held = []
    while time.monotonic() < end:
        if find_application(name) is None:
            print("gone", flush=True)
            return 0
        held = walk(application, held)
        print("walk %d" % len(held), flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
