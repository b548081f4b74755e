#!/usr/bin/python3
# Times what Orca 43 asks of a list to say how many items it holds ("List with N items"), through Debian's
# pyatspi and libatspi as Orca has them: `[x for x in list if x.getRole() == ROLE_LIST_ITEM]`, inside the
# accessibility event loop, where libatspi keeps what it learnt of each element (its role among it), by the
# element's id, unless it has learnt the element is transient (Qt's bridge says so of every list item whose
# states are asked, which leaves the role of a row a reader has had as its focus asked every time). Each
# item reached that way costs the list's child count and the child by index (pyatspi's iteration asks both
# for every index) and, for an element libatspi has not met, its role. Beside it, each of those questions
# alone over the same list, to split the time. The list is the showing one of that name in the application
# APP; PASSES passes, the first meeting each element anew, the others finding their roles kept.
# Prints one line a figure, "NAME SECONDS ROWS PROCESSOR_SECONDS" (this process's own processor time: Python
# and libatspi); figures only.
#   usage: ListItemCount.py APP LIST PASSES

import sys
import time

import pyatspi
from gi.repository import GLib


def find_application(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        application = desktop.getChildAtIndex(index)
        if application is not None and application.name == name:
            return application
    return None


def find_list(top, name):
    queue = [top]
    while queue:
        element = queue.pop()
        if element is None:
            continue
        role = element.getRole()
        if role == pyatspi.ROLE_LIST and element.name == name \
                and element.getState().contains(pyatspi.STATE_SHOWING):
            return element
        # Below a list are its items: the one looked for is no list inside another's rows.
        if role != pyatspi.ROLE_LIST:
            queue.extend(element.getChildAtIndex(i) for i in range(element.childCount))
    return None


def timed(what, count, work):
    started, processor = time.perf_counter(), time.process_time()
    work()
    print("%s %.6f %d %.6f" % (what, time.perf_counter() - started, count, time.process_time() - processor),
          flush=True)


def measure(application, name, passes):
    found = find_list(application, name)
    if found is None:
        print("no showing list %s" % name, flush=True)
        return
    rows = found.childCount
    for number in range(1, passes + 1):
        timed("orca_count_pass_%d" % number, rows,
              lambda: [x for x in found if x.getRole() == pyatspi.ROLE_LIST_ITEM])
    timed("child_count_alone", rows, lambda: [found.childCount for _ in range(rows)])
    children = []
    timed("child_at_index_alone", rows, lambda: children.extend(found.getChildAtIndex(i) for i in range(rows)))
    timed("kept_roles_alone", rows, lambda: [child.getRole() for child in children])


def main():
    app_name, list_name, passes = sys.argv[1], sys.argv[2], int(sys.argv[3])
    application = find_application(app_name)
    if application is None:
        print("no application %s" % app_name, flush=True)
        return 1

    def run():
        try:
            measure(application, list_name, passes)
        finally:
            pyatspi.Registry.stop()
        return False

    # Orca asks from inside this loop; libatspi keeps nothing it learns outside one.
    GLib.idle_add(run)
    pyatspi.Registry.start()
    return 0


if __name__ == "__main__":
    sys.exit(main())
