import pytest

import adsk
import adsk.cam
import adsk.core
import simhost
from adsk import _host


@pytest.fixture
def sess():
    return simhost.new_session()


def definitions(sess):
    return sess.app.userInterface.commandDefinitions


@pytest.mark.parametrize("nth, times, failing_uses", [
    (1, 1, [1]),
    (2, 2, [2, 3]),
    (3, 1, [3]),
])
def test_fault_hits_exactly_the_chosen_uses(sess, nth, times, failing_uses):
    defs = definitions(sess)
    sess.fail("CommandDefinitions.itemById", nth=nth, times=times)
    failed = []
    for use in range(1, 5):
        try:
            defs.itemById("x")
        except _host.SimulatedFailure:
            failed.append(use)
    assert failed == failing_uses
    assert sess.uses("CommandDefinitions.itemById") == 4


def test_falsy_fault_gives_none_for_properties_and_methods(sess):
    sess.fail("Application.userInterface", mode="falsy")
    sess.fail("UserInterface.messageBox", mode="falsy")
    app = adsk.core.Application.get()
    assert app.userInterface is None
    ui = app.userInterface
    assert ui.messageBox("hello") is None
    assert sess.message_boxes == []


@pytest.mark.parametrize("member, call", [
    ("Application.get", lambda: adsk.core.Application.get()),
    ("adsk.doEvents", lambda: adsk.doEvents()),
    ("ObjectCollection.create", lambda: adsk.core.ObjectCollection.create()),
])
def test_static_members_count_and_fail(sess, member, call):
    assert call() is not None
    sess.fail(member, nth=2, mode="falsy")
    assert call() is None
    sess.fail(member, nth=3)
    with pytest.raises(_host.SimulatedFailure):
        call()
    assert sess.uses(member) == 3


def test_uses_count_under_the_objects_own_class(sess):
    doc = sess.new_document()
    op = sess.add_operation(sess.add_setup(doc, "Setup1"), "Drill")
    assert op.name == "Drill"
    setup = sess.cam(doc).setups.item(0)
    assert setup.name == "Setup1"
    assert sess.uses("Operation.name") == 1
    assert sess.uses("Setup.name") == 1
    assert sess.uses("OperationBase.name") == 0


def test_driver_reads_do_not_count(sess):
    definitions(sess).addButtonDefinition("a", "A", "tip", "res")
    before = dict(sess.host.calls)
    sess.definitions(), sess.created_handlers("a"), sess.panel("none"), sess.operation_names(sess.new_document())
    assert dict(sess.host.calls) == before


def test_unknown_members_raise_attribute_error(sess):
    app = adsk.core.Application.get()
    with pytest.raises(AttributeError):
        app.noSuchThing
    with pytest.raises(AttributeError):
        app.noSuchThing = 1
    with pytest.raises(AttributeError):
        app.userInterface = None


def test_deleted_definition_refuses_every_use_but_isValid(sess):
    defs = definitions(sess)
    definition = defs.addButtonDefinition("a", "A", "tip", "res")
    assert definition.deleteMe() is True
    assert defs.itemById("a") is None
    assert definition.isValid is False
    for use in (lambda: definition.id, lambda: definition.commandCreated,
                lambda: definition.deleteMe()):
        with pytest.raises(RuntimeError, match="no longer valid"):
            use()


def test_deleting_a_panel_invalidates_its_controls(sess):
    defs = definitions(sess)
    tab = sess.workspace().toolbarTabs.itemById("CAMMillingTab")
    panel = tab.toolbarPanels.add("P", "Panel")
    control = panel.controls.addCommand(defs.addButtonDefinition("a", "A", "tip", "res"))
    panel.deleteMe()
    assert tab.toolbarPanels.itemById("P") is None
    with pytest.raises(RuntimeError):
        control.isVisible = True


@pytest.mark.parametrize("make_twice", [
    lambda s: definitions(s).addButtonDefinition("a", "A", "tip", "res"),
    lambda s: s.workspace().toolbarPanels.add("P", "Panel"),
])
def test_duplicate_ids_are_refused(sess, make_twice):
    make_twice(sess)
    with pytest.raises(RuntimeError):
        make_twice(sess)


def test_controls_take_the_definition_id_and_report_where_the_panel_is(sess):
    defs = definitions(sess)
    panel = sess.workspace().toolbarPanels.add("P", "Panel")
    control = panel.controls.addCommand(defs.addButtonDefinition("a", "A", "tip", "res"))
    control.isVisible = False
    assert control.id == "a"
    assert panel.controls.itemById("a") is control
    assert panel.controls.itemById("b") is None
    assert sess.panel("P") == simhost.PanelInfo("workspace", "Panel", [("a", False)])


@pytest.mark.parametrize("options, expect_app, expect_ui, tab", [
    (dict(app=False), False, False, None),
    (dict(ui=False), True, False, None),
    (dict(cam_workspace=False), True, True, None),
    (dict(milling_tab=False), True, True, False),
    (dict(), True, True, True),
])
def test_session_variants(options, expect_app, expect_ui, tab):
    sess = simhost.new_session(**options)
    app = adsk.core.Application.get()
    assert (app is not None) == expect_app
    if not expect_app:
        return
    ui = app.userInterface
    assert (ui is not None) == expect_ui
    if not expect_ui:
        return
    workspace = ui.workspaces.itemById("CAMEnvironment")
    assert (workspace is not None) == ("cam_workspace" not in options)
    if workspace is not None:
        assert (workspace.toolbarTabs.itemById("CAMMillingTab") is not None) == tab
    assert sess.host is _host.current


def test_events_accept_only_their_handler_type(sess):
    event = definitions(sess).addButtonDefinition("a", "A", "tip", "res").commandCreated

    class Created(adsk.core.CommandCreatedEventHandler):
        pass

    handler = Created()
    with pytest.raises(TypeError):
        event.add(adsk.core.CommandEventHandler())
    assert event.add(handler) is True
    assert sess.created_handlers("a") == [handler]
    assert event.remove(handler) is True
    assert sess.created_handlers("a") == []


def test_message_boxes_and_log_lines_are_recorded(sess):
    app = adsk.core.Application.get()
    assert app.userInterface.messageBox("one") == adsk.core.DialogResults.DialogOK
    app.userInterface.messageBox("two", "Title")
    app.log("line")
    assert sess.message_boxes == [("one", None), ("two", "Title")]
    assert sess.log_lines == ["line"]


def test_all_operations_run_setup_by_setup_and_follow_deletions(sess):
    doc = sess.new_document()
    first, second = sess.add_setup(doc, "S1"), sess.add_setup(doc, "S2", active=False)
    sess.add_operation(second, "c")
    a = sess.add_operation(first, "a", has_error=True, error="no tool")
    sess.add_operation(first, "b")
    product = adsk.core.Application.get().activeDocument.products.itemByProductType("CAMProductType")
    assert [op.name for op in product.allOperations] == ["a", "b", "c"]
    assert (a.hasError, a.error) == (True, "no tool")
    assert a.deleteMe() is True
    assert sess.operation_names(doc) == ["b", "c"]
    assert [s.isActive for s in product.setups] == [True, False]


def test_deleting_while_iterating_skips_the_next_item_as_in_the_host(sess):
    doc = sess.new_document()
    setup = sess.add_setup(doc, "S1")
    for name in "abc":
        sess.add_operation(setup, name)
    seen = []
    for op in sess.cam(doc).allOperations:
        seen.append(op.name)
        op.deleteMe()
    assert seen == ["a", "c"]


def test_units_follow_the_active_document(sess):
    app = adsk.core.Application.get()
    assert app.activeProduct is None
    doc = sess.new_document(units="in")
    assert app.activeProduct.unitsManager.defaultLengthUnits == "in"
    sess.set_units(doc, "cm")
    assert app.activeProduct.unitsManager.defaultLengthUnits == "cm"
    assert app.activeProduct.productType == "CAMProductType"
    assert doc.products.itemByProductType("DesignProductType") is None


def test_object_collection(sess):
    items = adsk.core.ObjectCollection.create()
    a, b = adsk.core.Point3D.create(), adsk.core.Point3D.create()
    assert items.add(a) and items.add(b)
    assert (items.count, items.item(1), items.item(2)) == (2, b, None)
    assert items.contains(b) and items.find(b) == 1 and items.find(adsk.core.Point3D.create()) == -1
    with pytest.raises(TypeError):
        items.add("not an API object")
    assert items.removeByIndex(0) and list(items) == [b]
    assert items.clear() and items.count == 0


@pytest.mark.parametrize("make, attribute, expected", [
    (lambda: adsk.core.ValueInput.createByString("5 mm"), "stringValue", "5 mm"),
    (lambda: adsk.core.ValueInput.createByReal(2), "realValue", 2.0),
    (lambda: adsk.core.ValueInput.createByBoolean(True), "booleanValue", True),
])
def test_value_inputs(sess, make, attribute, expected):
    assert getattr(make(), attribute) == expected


def test_cam_manager_is_one_per_session(sess):
    assert adsk.cam.CAMManager.get() is adsk.cam.CAMManager.get()


def test_recorded_uses_name_what_they_were_made_on_and_given(sess):
    setup = sess.add_setup(sess.new_document(), "Setup1")
    sess.record_uses()
    op_input = setup.operations.createInput("drill")
    op_input.displayName = "Drill"
    op_input.parameters.itemByName("cycleType").expression = "'deep-drilling'"
    assert sess.recorded_uses() == [
        _host.Use("Setup.operations", "Setup1", False, None),
        _host.Use("Operations.createInput", None, False, ("drill",)),
        _host.Use("OperationInput.displayName", None, True, "Drill"),
        _host.Use("OperationInput.parameters", None, False, None),
        _host.Use("CAMParameters.itemByName", None, False, ("cycleType",)),
        _host.Use("CAMParameter.expression", "cycleType", True, "'deep-drilling'"),
    ]
