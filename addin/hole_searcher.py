"""The Hole Searcher dialog page: a read-only list of the holes that a
Borvane run would find in the active setup, along the setup's axis, with
their kind, diameters and matched thread. It only reads the document."""

import html

REPORT_ID = "holeReport"
MAX_ROWS = 12

NO_APP = "Fusion's application is not available."
NO_DOCUMENT = "No document is open. Open a part and activate a CAM setup to list its holes."
NO_CAM = "This document has no manufacturing data. Create a CAM setup to list its holes."
NO_SETUP = "No CAM setup is active. Activate the setup whose holes you want listed."
NO_MODEL = "The active setup '{}' has no models."
NO_HOLE = "No drillable hole was found along the axis of the setup '{}'."
FAILED = "The holes could not be listed: {}"


def create_ui(inputs, app):
    lines = report_lines(app)
    rows = max(2, min(MAX_ROWS, len(lines)))
    inputs.addTextBoxCommandInput(REPORT_ID, "", "<br>".join(html.escape(line, quote=False) for line in lines), rows, True)


def report_lines(app):
    """The report as lines of text: a heading and one line per kind of hole,
    or one line saying why there is nothing to list."""
    try:
        return _report_lines(app)
    except Exception as error:  # noqa: BLE001 - the dialog says what went wrong instead
        return [FAILED.format(error)]


def _report_lines(app):
    if not app:
        return [NO_APP]
    document = app.activeDocument
    if not document:
        return [NO_DOCUMENT]
    cam = document.products.itemByProductType("CAMProductType")
    if not cam:
        return [NO_CAM]
    setup = next((s for s in cam.setups if s.isActive), None)
    if not setup:
        return [NO_SETUP]
    setup_name = setup.name
    if setup.models.count == 0:
        return [NO_MODEL.format(setup_name)]

    import addin_main  # loaded before any dialog can open
    context = addin_main._helper_get_cam_context(app)
    if not context:
        return [NO_SETUP]
    notes = []
    holes = addin_main._helper_analyze_all_holes(
        context["setup"], context["setup"].models, context["setup_z_axis"],
        context["modelToWcsTransform"], context["ui"], obstacles=list(context["setup"].fixtures), notes=notes)
    if not holes:
        return [NO_HOLE.format(setup_name)] + addin_main._notes_report(notes)
    inch = cam.unitsManager.defaultLengthUnits == "in"
    # A hole the host could not tell of in full is not in the list: the
    # report says so in the Borvane run's own words, so that the list is not
    # taken for the whole part.
    return _summary(setup_name, holes, inch) + addin_main._notes_report(notes)


def _summary(setup_name, holes, inch):
    """Identical holes share a line, in the order the analysis found them."""
    counts = {}
    for hole in holes:
        line = _hole_line(hole, inch)
        counts[line] = counts.get(line, 0) + 1
    heading = "%s: %d hole%s along the setup's axis" % (setup_name, len(holes), "" if len(holes) == 1 else "s")
    return [heading] + ["%d × %s" % (count, line) for line, count in counts.items()]


def _hole_line(hole, inch):
    diameters_cm = hole["actual_diameters_cm"]
    kind = "Counterbore" if len(diameters_cm) > 1 else "Simple Hole"
    unit, per_cm = ("in", 1 / 2.54) if inch else ("mm", 10.0)
    sizes = " / ".join(_length(d * per_cm) for d in sorted(diameters_cm, reverse=True))
    thread = hole["thread_designation"]
    return "%s ⌀%s %s, %s" % (kind, sizes, unit, "thread " + thread if thread else "no thread")


def _length(value):
    text = "%.4f" % value
    return text.rstrip("0").rstrip(".")
