"""The simulated host's commands, dialogs and progress dialog, and the driver
that plays the user. A small Python add-in stands in for the real one."""

import os

import pytest

import adsk
import adsk.core
import simhost
from simhost import UserActionError

CMD = "Test_Dialog_v1"
IMAGE = os.path.abspath(os.path.join(os.sep, "res", "logo.png"))


class Created(adsk.core.CommandCreatedEventHandler):
    def __init__(self, build, log):
        super().__init__()
        self.build, self.log = build, log

    def notify(self, args):
        self.log.append(("created", args.command))
        self.build(args.command)


class Changed(adsk.core.InputChangedEventHandler):
    def __init__(self, log):
        super().__init__()
        self.log = log

    def notify(self, args):
        args = adsk.core.InputChangedEventArgs.cast(args)
        changed = args.input
        self.log.append(("changed", changed.id, args.inputs is changed.parentCommand.commandInputs))


class Executed(adsk.core.CommandEventHandler):
    def __init__(self, log, action=None):
        super().__init__()
        self.log, self.action = log, action

    def notify(self, args):
        self.log.append(("execute", args.command.parentCommandDefinition.id))
        if self.action:
            self.action(args.command.commandInputs)


def sample_dialog(command, log):
    """Image, drop-down, two check boxes, a hidden string, a read-only box."""
    command.execute.add(Executed(log))
    command.inputChanged.add(Changed(log))
    inputs = command.commandInputs
    inputs.addImageCommandInput("logo", "", IMAGE)
    drop = inputs.addDropDownCommandInput("material", "Material", adsk.core.DropDownStyles.TextListDropDownStyle)
    for name in ("Brass", "Steel", "Wood"):
        drop.listItems.add(name, name == "Steel", "")
    inputs.addBoolValueInput("drill", "Drilling", True, "", False)
    inputs.addBoolValueInput("bore", "Bore", True)
    size = inputs.addStringValueInput("size", "Size (mm)", "15.0")
    size.isVisible = False
    inputs.addTextBoxCommandInput("note", "", "line 1<br>line 2", 2, True)


@pytest.fixture
def sess():
    return simhost.new_session()


@pytest.fixture
def log():
    return []


def install(sess, build, log, with_button=True):
    """Registers the command and, as an add-in does, puts its button on a panel."""
    ui = sess.app.userInterface
    definition = ui.commandDefinitions.addButtonDefinition(CMD, "Test", "tip")
    definition.commandCreated.add(Created(build, log))
    if with_button:
        panel = ui.workspaces.itemById(simhost.CAM_WORKSPACE_ID).toolbarPanels.add("TestPanel", "TEST")
        panel.controls.addCommand(definition)
    return definition


@pytest.fixture
def dialog(sess, log):
    install(sess, lambda command: sample_dialog(command, log), log)
    return sess.click(CMD)


# --- the dialog as the user sees it ---------------------------------------

def test_click_builds_the_dialog_the_add_in_made(dialog, log):
    assert [(i.id, i.kind, i.label, i.visible) for i in dialog.inputs()] == [
        ("logo", "image", "", True), ("material", "dropdown", "Material", True),
        ("drill", "checkbox", "Drilling", True), ("bore", "checkbox", "Bore", True),
        ("size", "string", "Size (mm)", False), ("note", "textbox", "", True)]
    assert dialog.ids(visible_only=True) == ["logo", "material", "drill", "bore", "note"]
    assert dialog.input("material").items == ("Brass", "Steel", "Wood")
    assert dialog.selected("material") == "Steel"
    assert dialog.value("logo") == IMAGE
    assert dialog.value("size") == "15.0"
    assert dialog.value("note") == "line 1\nline 2"
    assert (dialog.ok_text, dialog.cancel_text) == ("OK", "Cancel")
    assert dialog.describe() == ["logo: <image logo.png>", "Material: [Steel] of 3", "Drilling: [ ]",
                                 "Bore: [ ]", "note: 'line 1\\nline 2'", "[OK] [Cancel]"]
    assert log[0][0] == "created" and len(log) == 1


def test_every_click_makes_a_fresh_command(sess, dialog, log):
    second = sess.click(CMD)
    assert dialog.result == "cancel" and not dialog.command.isValid
    assert second.command is not dialog.command and sess.dialog is second
    assert [entry[0] for entry in log] == ["created", "created"]


def test_a_command_without_a_visible_button_cannot_be_clicked(sess, log):
    definition = install(sess, lambda command: None, log, with_button=False)
    with pytest.raises(UserActionError, match="no visible button"):
        sess.click(CMD)
    with pytest.raises(UserActionError, match="no command"):
        sess.click("Nothing_v1")
    assert sess.click(CMD, require_button=False).result == "auto"
    assert definition.isValid


def test_inputs_collection_follows_the_reference(sess, log):
    seen = {}

    def build(command):
        inputs = command.commandInputs
        first = inputs.addBoolValueInput("a", "A", True)
        seen["dup"] = inputs.addStringValueInput("a", "again")
        seen["relative image"] = inputs.addImageCommandInput("i1", "", "logo.png")
        seen["jpeg"] = inputs.addImageCommandInput("i2", "", os.path.abspath("logo.jpg"))
        seen["style"] = inputs.addDropDownCommandInput("d", "D", 7)
        seen["missing"] = inputs.itemById("zzz")
        seen["count"], seen["item0"], seen["item9"] = inputs.count, inputs.item(0), inputs.item(9)
        seen["first"] = first
        seen["parent"] = first.parentCommand is command
        seen["value"], seen["checkbox"] = first.value, first.isCheckBox

    install(sess, build, log)
    sess.click(CMD)
    assert seen["dup"] is None and seen["relative image"] is None and seen["jpeg"] is None
    assert seen["style"] is None and seen["missing"] is None
    assert seen["count"] == 1 and seen["item0"] is seen["first"] and seen["item9"] is None
    assert seen["parent"] and seen["value"] is False and seen["checkbox"] is True


@pytest.mark.parametrize("call", [
    lambda inputs: inputs.addBoolValueInput("a", "A", 1),
    lambda inputs: inputs.addStringValueInput("a", "A", 15.0),
    lambda inputs: inputs.addTextBoxCommandInput("a", "A", "t", 2.0, True),
    lambda inputs: inputs.addDropDownCommandInput("a", "A", "TextListDropDownStyle"),
    lambda inputs: inputs.addStringValueInput(3, "A"),
])
def test_arguments_of_the_wrong_type_raise(sess, log, call):
    install(sess, lambda command: call(command.commandInputs), log)
    sess.click(CMD)
    [(event, error)] = sess.handler_errors
    assert event == "CommandCreatedEvent" and isinstance(error, TypeError)


def test_drop_down_style_values_are_the_references():
    styles = adsk.core.DropDownStyles
    assert (styles.LabeledIconDropDownStyle, styles.TextListDropDownStyle, styles.CheckBoxDropDownStyle) == (0, 1, 2)


def test_single_selection_keeps_the_last_item_added_selected(sess, log):
    seen = {}

    def build(command):
        drop = command.commandInputs.addDropDownCommandInput("t", "T", adsk.core.DropDownStyles.TextListDropDownStyle)
        seen["empty"] = drop.selectedItem
        for name in ("M12x1.75", "M12x1.5", "M16x2"):
            drop.listItems.add(name, "M12" in name, "")
        seen["after add"] = drop.selectedItem.name
        drop.listItems.item(2).isSelected = True
        seen["after select"] = [drop.listItems.item(i).isSelected for i in range(drop.listItems.count)]
        drop.listItems.item(2).isSelected = False
        seen["none"] = drop.selectedItem
        seen["no value"] = not hasattr(drop, "value")
        drop.listItems.add("first", True, "", 0)
        seen["inserted"] = (drop.listItems.item(0).name, drop.selectedItem.index)
        checks = command.commandInputs.addDropDownCommandInput("c", "C", adsk.core.DropDownStyles.CheckBoxDropDownStyle)
        checks.listItems.add("a", True, "")
        checks.listItems.add("b", True, "")
        seen["check style"] = checks.selectedItem

    install(sess, build, log)
    dialog = sess.click(CMD)
    assert seen["empty"] is None and seen["after add"] == "M12x1.5"
    assert seen["after select"] == [False, False, True] and seen["none"] is None
    assert seen["no value"] and seen["inserted"] == ("first", 0)
    assert seen["check style"] is None and dialog.selected("c") == ("a", "b")


@pytest.mark.parametrize("setting, ok, cancel", [
    ({}, "OK", "Cancel"),
    ({"okButtonText": "Save Settings"}, "Save Settings", "Cancel"),
    ({"cancelButtonText": "Close"}, "OK", "Close"),
    ({"isCancelButtonDisplayed": False}, "CLOSE", None),
    ({"okButtonText": "Close", "isCancelButtonDisplayed": False}, "Close", None),
])
def test_button_texts(sess, log, setting, ok, cancel):
    def build(command):
        for name, value in setting.items():
            setattr(command, name, value)
        command.commandInputs.addBoolValueInput("a", "A", True)

    install(sess, build, log)
    dialog = sess.click(CMD)
    assert (dialog.ok_text, dialog.cancel_text) == (ok, cancel)


# --- the user's actions ------------------------------------------------------

def test_each_change_fires_input_changed_with_the_changed_input(dialog, log):
    dialog.tick("drill")
    dialog.tick("drill")                 # already ticked: no click
    dialog.choose("material", "Wood")
    dialog.choose("material", "Wood")    # already chosen
    dialog.untick("drill")
    assert log[1:] == [("changed", "drill", True), ("changed", "material", True), ("changed", "drill", True)]
    assert dialog.value("drill") is False and dialog.selected("material") == "Wood"


def test_the_user_reaches_only_what_is_shown_and_editable(dialog, log):
    with pytest.raises(UserActionError, match="hidden"):
        dialog.type("size", "12")
    dialog.command.commandInputs.itemById("size").isVisible = True   # as a handler would
    dialog.type("size", " 12 ")
    assert dialog.value("size") == " 12 "
    with pytest.raises(UserActionError, match="read-only"):
        dialog.type("note", "x")
    with pytest.raises(UserActionError, match="is a checkbox"):
        dialog.type("drill", "x")
    with pytest.raises(UserActionError, match="no item 'Gold'"):
        dialog.choose("material", "Gold")
    with pytest.raises(UserActionError, match="no input"):
        dialog.tick("nothing")
    dialog.command.commandInputs.itemById("bore").isEnabled = False
    with pytest.raises(UserActionError, match="disabled"):
        dialog.tick("bore")
    assert log[1:] == [("changed", "size", True)]


def test_ok_fires_execute_then_the_command_ends(sess, dialog, log):
    inputs = dialog.command.commandInputs
    dialog.ok()
    assert log[-1] == ("execute", CMD) and dialog.result == "ok" and sess.dialog is None
    with pytest.raises(RuntimeError, match="no longer valid"):
        inputs.itemById("drill")
    with pytest.raises(UserActionError, match="closed"):
        dialog.tick("drill")


def test_cancel_ends_the_command_without_execute(dialog, log):
    dialog.cancel()
    assert [entry[0] for entry in log] == ["created"] and dialog.result == "cancel"


def test_a_command_without_inputs_executes_at_once(sess, log):
    install(sess, lambda command: command.execute.add(Executed(log)), log)
    assert sess.click(CMD).result == "auto"
    assert [entry[0] for entry in log] == ["created", "execute"]


def test_errors_escaping_a_handler_reach_the_host_and_are_recorded(sess, log):
    def build(command):
        command.execute.add(Executed(log, action=lambda inputs: 1 / 0))
        command.commandInputs.addBoolValueInput("a", "A", True)

    install(sess, build, log)
    sess.click(CMD).ok()
    [(event, error)] = sess.handler_errors
    assert event == "CommandEvent" and isinstance(error, ZeroDivisionError)


def test_handler_uses_count_and_fail(sess, log):
    install(sess, lambda command: sample_dialog(command, log), log)
    sess.fail_next("CommandInputs.addBoolValueInput", mode="falsy")
    dialog = sess.click(CMD)
    assert not dialog.has("drill") and dialog.has("bore")
    dialog.tick("bore")
    assert sess.uses("InputChangedEventArgs.cast") == 1
    assert sess.uses("CommandInputs.addBoolValueInput") == 2


def test_hidden_members_reject_unknown_attributes(dialog):
    with pytest.raises(AttributeError):
        dialog.command.isCancelButtonVisible = False
    with pytest.raises(AttributeError):
        dialog.command.commandInputs.itemById("material").value


# --- progress dialog and generation -----------------------------------------

def wait_like_the_run(ui, future, cancel_button=True):
    """The wait loop of a run: the completion test first, then the cancel
    test, then the moving value and one turn for the host."""
    progress = ui.createProgressDialog()
    progress.isCancelButtonShown = cancel_button
    progress.show("Generating 3 Toolpaths", "Please wait...", 0, 100)
    value = 0
    while not future.isGenerationCompleted:
        if progress.wasCancelled:
            progress.hide()
            return "cancelled"
        value = (value + 2) % 100
        progress.progressValue = value
        adsk.doEvents()
    progress.hide()
    return "done"


@pytest.fixture
def generation(sess):
    doc = sess.new_document()
    setup = sess.add_setup(doc, "Setup1")
    for name in ("A", "B", "C"):
        sess.add_operation(setup, name)
    sess.set_generation_pace(doc, 2)
    cam = sess.cam(doc)
    return cam, cam.setups.item(0)


def test_progress_dialog_defaults_and_record(sess):
    progress = sess.app.userInterface.createProgressDialog()
    assert (progress.isCancelButtonShown, progress.wasCancelled, progress.isShowing) == (False, False, False)
    assert progress.cancelButtonText == "Cancel"
    assert progress.show("T", "M", 0, 100) is True and progress.progressValue == 0
    progress.progressValue = 2
    with pytest.raises(TypeError):
        progress.progressValue = 2.5
    assert progress.hide() is True
    [info] = sess.progress_dialogs()
    assert (info.title, info.message, info.minimum, info.maximum, info.values) == ("T", "M", 0, 100, [2])
    assert info.events == [("show", "T", "M", 0, 100), ("value", 2), ("hide",)]


def test_generation_completes_as_the_host_gets_turns(sess, generation):
    cam, setup = generation
    future = cam.generateToolpath(setup)
    assert wait_like_the_run(sess.app.userInterface, future) == "done"
    [info] = sess.progress_dialogs()
    assert info.values == [2, 4, 6, 8, 10, 12] and not info.showing
    assert future.isGenerationCompleted and sess.uses("adsk.doEvents") == 6


@pytest.mark.parametrize("turns, values", [(0, []), (1, [2]), (3, [2, 4, 6])])
def test_the_user_cancels_after_n_turns(sess, generation, turns, values):
    cam, setup = generation
    sess.cancel_progress_after(turns)
    assert wait_like_the_run(sess.app.userInterface, cam.generateToolpath(setup)) == "cancelled"
    [info] = sess.progress_dialogs()
    assert info.values == values and info.cancelled and info.events[-2:] == [("cancel",), ("hide",)]


def test_without_its_cancel_button_the_dialog_cannot_be_cancelled(sess, generation):
    cam, setup = generation
    sess.cancel_progress_after(1)
    assert wait_like_the_run(sess.app.userInterface, cam.generateToolpath(setup), cancel_button=False) == "done"
    [info] = sess.progress_dialogs()
    assert ("cancel unavailable",) in info.events and not info.cancelled


def test_a_new_show_clears_the_cancel(sess):
    progress = sess.app.userInterface.createProgressDialog()
    progress.isCancelButtonShown = True
    sess.cancel_progress_after(0)
    progress.show("T", "M", 0, 100)
    assert progress.wasCancelled
    progress.show("T", "M", 5, 10)
    assert not progress.wasCancelled and progress.progressValue == 5
