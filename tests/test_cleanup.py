"""Deleting the operations whose toolpath failed."""

import pytest

UNREADABLE = "(ไม่สามารถดึง error message ได้)"


@pytest.fixture
def cleanup(session, addin_folder):
    addin_folder.lay_out()
    import op_cleanup
    return op_cleanup


@pytest.fixture
def doc(session):
    return session.new_document()


def operations(session, doc, layout):
    """Setups of operations: layout is [(setup name, [(op name, error or None), ...]), ...]."""
    made = {}
    for setup_name, ops in layout:
        setup = session.add_setup(doc, setup_name)
        for name, error in ops:
            made[(setup_name, name)] = session.add_operation(setup, name, has_error=error is not None,
                                                             error=error or "")
    return made


DOCUMENT = [("Setup1", [("Drill", None), ("Tap", "no tool"), ("Bore", "gouge")]),
        ("Setup2", [("Face", "stock missing"), ("Tap", "holder collision")])]


def test_deletes_every_failed_operation_in_document_order(session, doc, cleanup):
    operations(session, doc, DOCUMENT)
    removed = cleanup.check_and_clean(session.cam(doc))
    assert removed == [("Tap", "no tool"), ("Bore", "gouge"), ("Face", "stock missing"), ("Tap", "holder collision")]
    assert session.operation_names(doc) == ["Drill"] and session.log_lines == []


def test_nothing_failed_nothing_deleted(session, doc, cleanup):
    operations(session, doc, [("Setup1", [("Drill", None)])])
    assert cleanup.check_and_clean(session.cam(doc)) == []
    assert session.operation_names(doc) == ["Drill"] and session.log_lines == []


def test_only_the_runs_own_operations_when_given(session, doc, cleanup):
    made = operations(session, doc, DOCUMENT)
    import adsk.core
    created = adsk.core.ObjectCollection.create()
    # handed over in another order than the document's: the result follows the document
    for key in [("Setup2", "Tap"), ("Setup1", "Drill"), ("Setup1", "Tap")]:
        created.add(made[key])
    removed = cleanup.check_and_clean(session.cam(doc), created)
    assert removed == [("Tap", "no tool"), ("Tap", "holder collision")]
    assert session.operation_names(doc) == ["Drill", "Bore", "Face"]
    # the user's failed operations were not even asked for their error or name
    assert session.uses("Operation.error") == 2 and session.uses("Operation.name") == 2


@pytest.mark.parametrize("member, nth, mode, removed", [
    ("Operation.error", 1, "raise", [("Tap", UNREADABLE), ("Bore", "gouge")]),
    ("Operation.hasError", 2, "raise", [("Bore", "gouge")]),
    ("Operation.name", 1, "raise", [("Bore", "gouge")]),
    ("Operation.deleteMe", 1, "raise", [("Bore", "gouge")]),
    ("Operation.deleteMe", 1, "falsy", [("Tap", "no tool"), ("Bore", "gouge")]),
])
def test_one_unreadable_operation_does_not_stop_the_rest(session, doc, cleanup, member, nth, mode, removed):
    operations(session, doc, DOCUMENT[:1])
    session.fail(member, nth=nth, mode=mode)
    assert cleanup.check_and_clean(session.cam(doc)) == removed
    assert session.log_lines == []


def test_same_names_give_two_entries(session, doc, cleanup):
    operations(session, doc, [("Setup1", [("Tap", "a")]), ("Setup2", [("Tap", "b")])])
    assert cleanup.check_and_clean(session.cam(doc)) == [("Tap", "a"), ("Tap", "b")]


def test_a_failure_of_the_whole_walk_is_logged(session, cleanup):
    assert cleanup.check_and_clean(None) == []
    [line] = session.log_lines
    assert line.startswith("[op_cleanup] check_and_clean failed:\n") and "AttributeError" in line


def test_failure_without_application_is_not_logged(addin_folder):
    session = __import__("simhost").new_session(app=False)
    addin_folder.lay_out()
    import op_cleanup
    assert op_cleanup.check_and_clean(None) == [] and session.log_lines == []


def test_a_created_list_of_strangers_deletes_nothing(session, doc, cleanup):
    operations(session, doc, DOCUMENT[:1])
    created = ["not an operation"]
    assert cleanup.check_and_clean(session.cam(doc), created) == []
    assert session.operation_names(doc) == ["Drill", "Tap", "Bore"]


def test_interrupts_pass_through(cleanup):
    class Interrupted:
        @property
        def allOperations(self):
            raise KeyboardInterrupt

    with pytest.raises(KeyboardInterrupt):
        cleanup.check_and_clean(Interrupted())
