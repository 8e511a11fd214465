"""The hole analysis along the setup's axis written as a straightforward
plain-Python add-in would write it against the same `adsk` API, giving the
same records as addin_main: the other side of bench/compare.py. It is a
benchmark's yardstick, not part of the add-in, and keeps to the obvious way
of asking the host: collections walked by their iterators, a property read
where it is needed, the thread table and cylinder casts asked for per hole.
"""

import traceback

import adsk.core
import adsk.fusion
import iso_threads

AXIS_PARALLEL = 0.9999      # |axis . setup z| at least this
MOUTH_FACING = 0.5          # a face at the mouth faces the tool above this
SAME_SEGMENT_CM = 0.001     # diameters closer than this (0.01 mm) are one segment
TAP_FACE_CM = 1e-06
BAND_SLACK_MM = 1e-05
RAY_START_CM = 0.01


def get_thread_db(app=None):
    try:
        app = app or adsk.core.Application.get()
        if app.activeProduct.unitsManager.defaultLengthUnits == "in":
            import un_threads
            return un_threads.UN_THREAD_RANGES
    except Exception:
        pass
    return iso_threads.ISO_THREAD_RANGES


def find_active_setup(cam_obj):
    for setup in cam_obj.setups:
        if setup.isActive:
            return setup
    return None


def _helper_get_cam_context(app):
    ui = app.userInterface
    doc = app.activeDocument
    if not doc:
        ui.messageBox("Please open a model file.")
        return None
    cam = doc.products.itemByProductType("CAMProductType")
    if not cam:
        ui.messageBox("CAM Product not accessible.")
        return None
    setup = find_active_setup(cam)
    if not setup:
        ui.messageBox("Please activate a CAM Setup.")
        return None
    origin, x_axis, y_axis, z_axis = setup.workCoordinateSystem.getAsCoordinateSystem()
    wcs_matrix = adsk.core.Matrix3D.create()
    wcs_matrix.setWithCoordinateSystem(origin, x_axis, y_axis, z_axis)
    to_wcs = wcs_matrix.copy()
    to_wcs.invert()
    if setup.models.count == 0:
        ui.messageBox("No models found in the active setup.")
        return None
    return {"app": app, "ui": ui, "doc": doc, "cam": cam, "setup": setup, "setup_z_axis": z_axis,
            "modelToWcsTransform": to_wcs}


def _ray_from(point, axis):
    """A ray along `axis` from just off `point`, so that it never touches
    the face the point lies on."""
    direction = adsk.core.Vector3D.create(axis.x, axis.y, axis.z)
    direction.normalize()
    offset = direction.copy()
    offset.scaleBy(RAY_START_CM)
    start = point.copy()
    start.translateBy(offset)
    return start, direction


def _is_hole_accessible(top_center_pt, entry_dir, all_bodies, obstacles=None):
    try:
        start, direction = _ray_from(top_center_pt, entry_dir)
        faces = adsk.fusion.BRepEntityTypes.BRepFaceEntityType
        for body in all_bodies:
            if body.parentComponent.findBRepUsingRay(start, direction, faces).count > 0:
                return False
        if not obstacles:
            return True
        expanded = []
        for obstacle in obstacles:
            expanded.append(obstacle)
            if isinstance(obstacle, adsk.fusion.Occurrence):
                try:
                    for child in obstacle.childOccurrences:
                        expanded.append(child)
                except Exception:
                    pass
        for target in expanded:
            if isinstance(target, adsk.fusion.Occurrence):
                placement, component = target.transform, target.component
            elif isinstance(target, adsk.fusion.BRepBody):
                context = target.assemblyContext
                placement = context.transform if context else None
                component = target.parentComponent
            else:
                continue
            local_start, local_direction = start, direction
            if placement is not None:
                inverse = placement.copy()
                inverse.invert()
                local_start, local_direction = start.copy(), direction.copy()
                local_start.transformBy(inverse)
                local_direction.transformBy(inverse)
            if component.findBRepUsingRay(local_start, local_direction, faces).count > 0:
                return False
        return True
    except Exception:
        return True


def _meets_material(centre, setup_z_axis, all_bodies):
    """Whether the line from just above `centre` up the setup's axis meets a
    face of the part's bodies, each where its assembly context places it."""
    start, direction = _ray_from(centre, setup_z_axis)
    faces = adsk.fusion.BRepEntityTypes.BRepFaceEntityType
    for body in all_bodies:
        local_start, local_direction = start, direction
        context = body.assemblyContext
        if context:
            inverse = context.transform.copy()
            inverse.invert()
            local_start, local_direction = start.copy(), direction.copy()
            local_start.transformBy(inverse)
            local_direction.transformBy(inverse)
        if body.parentComponent.findBRepUsingRay(local_start, local_direction, faces).count > 0:
            return True
    return False


def _bodies_of(models):
    bodies = []
    for model in models:
        if isinstance(model, adsk.fusion.BRepBody):
            bodies.append(model)
        elif isinstance(model, adsk.fusion.Occurrence):
            try:
                proxy = model.createForAssemblyContext(adsk.core.Matrix3D.create())
                if proxy:
                    bodies.extend(proxy.bRepBodies)
            except Exception:
                bodies.extend(model.bRepBodies)
    return bodies


def _circle_edges(face):
    circle = adsk.core.Curve3DTypes.Circle3DCurveType
    return [edge for edge in face.edges if edge.geometry.curveType == circle]


def _first_centre(face):
    edges = _circle_edges(face)
    return adsk.core.Circle3D.cast(edges[0].geometry).center if edges else None


def _is_hole_wall(face, cylinder):
    """Normal towards the axis, measured across it: a hole, not a boss."""
    point = face.pointOnFace
    origin = cylinder.origin
    radial = adsk.core.Vector3D.create(point.x - origin.x, point.y - origin.y, 0)
    radial.normalize()
    _, normal = face.evaluator.getNormalAtPoint(point)
    across = adsk.core.Vector3D.create(normal.x, normal.y, 0)
    across.normalize()
    return radial.dotProduct(across) <= 0


def _opens_towards(top, setup_z_axis):
    cylinder_type = adsk.core.SurfaceTypes.CylinderSurfaceType
    for edge in _circle_edges(top):
        for neighbour in edge.faces:
            if neighbour.entityToken == top.entityToken or neighbour.geometry.surfaceType == cylinder_type:
                continue
            _, normal = neighbour.evaluator.getNormalAtPoint(edge.pointOnEdge)
            if normal.dotProduct(setup_z_axis) > MOUTH_FACING:
                return True
    return False


def _record(faces, diameters):
    narrowest_mm = diameters[-1] * 10.0
    designation, row = "", None
    for name, candidate in get_thread_db().items():
        if candidate[0] - BAND_SLACK_MM <= narrowest_mm <= candidate[1] + BAND_SLACK_MM:
            designation, row = name, candidate
            break
    kind = "Simple Hole" if len(faces) == 1 else "Counterbore"
    if row is not None:
        kind += " (Thread Match: %s)" % designation
    tap_face = next(f for f, d in zip(faces, diameters) if abs(d - diameters[-1]) < TAP_FACE_CM)
    return {
        "all_faces": faces,
        "is_through_segments": [{"face": f, "is_through": i == len(faces) - 1} for i, f in enumerate(faces)],
        "actual_diameters_cm": diameters,
        "is_tapped": row is not None,
        "thread_data": row,
        "tap_face": tap_face,
        "thread_designation": designation,
        "report_type_str": kind,
        "report_diameters": sorted(diameters, reverse=True),
    }


def _helper_analyze_all_holes(setup, models, setup_z_axis, modelToWcsTransform, ui, obstacles=None):
    try:
        all_bodies = _bodies_of(models)
        cylinder_type = adsk.core.SurfaceTypes.CylinderSurfaceType
        cyl_by_center = {}
        for body in all_bodies:
            for face in body.faces:
                if face.geometry.surfaceType != cylinder_type:
                    continue
                cylinder = adsk.core.Cylinder.cast(face.geometry)
                if abs(cylinder.axis.dotProduct(setup_z_axis)) < AXIS_PARALLEL or not _is_hole_wall(face, cylinder):
                    continue
                centre = _first_centre(face)
                if centre is None:
                    continue
                in_wcs = centre.copy()
                in_wcs.transformBy(modelToWcsTransform)
                key = (round(in_wcs.x, 6), round(in_wcs.y, 6))
                cyl_by_center.setdefault(key, []).append((face, in_wcs.z))

        records = []
        for pairs in cyl_by_center.values():
            pairs = sorted(pairs, key=lambda pair: pair[1], reverse=True)
            top = pairs[0][0]
            if not _opens_towards(top, setup_z_axis):
                continue
            if not _is_hole_accessible(_first_centre(top), setup_z_axis, all_bodies, obstacles):
                continue
            # A face beyond material on the axis (a floor between) is a hole of its own.
            one_hole = next((i for i, (face, _z) in enumerate(pairs[1:], 1)
                             if _meets_material(_first_centre(face), setup_z_axis, all_bodies)), len(pairs))
            faces, diameters, previous = [], [], float("inf")
            for face, _z in pairs[:one_hole]:
                diameter = round(adsk.core.Cylinder.cast(face.geometry).radius * 2, 6)
                if diameters and abs(diameter - previous) < SAME_SEGMENT_CM:
                    continue
                if diameter > previous:
                    break
                faces.append(face)
                diameters.append(diameter)
                previous = diameter
            records.append(_record(faces, diameters))
        return records or None
    except Exception:
        ui.messageBox("Hole Analysis Failed:\n{}".format(traceback.format_exc()))
        return None
